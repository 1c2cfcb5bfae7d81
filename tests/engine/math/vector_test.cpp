/*
 * Checks the vector types of two, three and four components on equality, conversion, length, angle
 * and interpolation. Equality comes first because it tolerates small differences, and the later
 * tests rely on that when they compare computed vectors with round literals. Zero and very short
 * vectors recur, since a direction or an angle cannot be computed from them by plain division.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine {
namespace {

TEST(Vector, EqualityIsApproximate) {
  // A difference of about 1e-6 counts as equal and one of 1e-4 does not.
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
  EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.0001f));
  EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.0001f));
  EXPECT_TRUE(Vector2(1, 2) == Vector2(1.000001f, 2));
}

TEST(Vector, ConversionsBetweenSizes) {
  // The conversions are implicit: going up fills the new component with 0, going down drops the
  // last one.
  Vector3 from2 = Vector2(1, 2);
  EXPECT_EQ(0.0f, from2.z);
  Vector2 from3 = Vector3(1, 2, 3);
  EXPECT_EQ(Vector2(1, 2), from3);
  Vector4 from3to4 = Vector3(1, 2, 3);
  EXPECT_EQ(0.0f, from3to4.w);
  Vector3 v(5, 6, 7);
  v[2] = 9;
  EXPECT_EQ(9.0f, v.z);
  // An index past either end throws instead of touching memory beside the components.
  EXPECT_THROW(v[3], std::out_of_range);
  EXPECT_THROW(Vector2()[-1], std::out_of_range);
}

TEST(Vector, LengthsAndDirections) {
  EXPECT_EQ(5.0f, Vector2(3, 4).magnitude());
  // Dividing by so small a length would give (1, 0, 0); below a minimum length the result is zero
  // instead.
  EXPECT_EQ(Vector3::zero(), Vector3(1e-6f, 0, 0).normalized());
  EXPECT_EQ(Vector3(0, 0.6f, 0.8f), Vector3(0, 3, 4).normalized());
  // A length of 5 is scaled down to 1, while the vector of length 0.5 below is left alone and not
  // stretched.
  EXPECT_EQ(Vector2(0.6f, 0.8f), Vector2::ClampMagnitude({3, 4}, 1));
  EXPECT_EQ(Vector2(0.3f, 0.4f), Vector2::ClampMagnitude({0.3f, 0.4f}, 1));
  EXPECT_EQ(Vector3::forward(), Vector3::Cross(Vector3::right(), Vector3::up()));
  EXPECT_EQ(Vector2(-2, 1), Vector2::Perpendicular({1, 2}));
  // The dot product with the normal is -1, so y becomes -1 + 2 = 1.
  EXPECT_EQ(Vector2(1, 1), Vector2::Reflect({1, -1}, Vector2::up()));
  // The length of the second vector cancels out: 10 / 25 * 5 = 2.
  EXPECT_EQ(Vector3(0, 2, 0), Vector3::Project({3, 2, 1}, {0, 5, 0}));
  EXPECT_EQ(Vector3(3, 0, 1), Vector3::ProjectOnPlane({3, 2, 1}, {0, 5, 0}));
  EXPECT_EQ(Vector3::zero(), Vector3::Project({3, 2, 1}, Vector3::zero()));
}

TEST(Vector, Angles) {
  EXPECT_FLOAT_EQ(90.0f, Vector2::Angle(Vector2::right(), Vector2::up()));
  EXPECT_FLOAT_EQ(90.0f, Vector2::SignedAngle(Vector2::right(), Vector2::up()));
  // Swapping the arguments flips the sign; anticlockwise is positive in 2D.
  EXPECT_FLOAT_EQ(-90.0f, Vector2::SignedAngle(Vector2::up(), Vector2::right()));
  EXPECT_FLOAT_EQ(180.0f, Vector3::Angle(Vector3::left(), Vector3::right()));
  // No angle is defined for a zero vector, and the answer is 0 rather than NaN.
  EXPECT_EQ(0.0f, Vector3::Angle(Vector3::zero(), Vector3::right()));
  EXPECT_FLOAT_EQ(-90.0f, Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()));
  EXPECT_FLOAT_EQ(90.0f, Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()));
}

TEST(Vector, InterpolationAndMoveTowards) {
  EXPECT_EQ(Vector3(5, 0, 0), Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 0.5f));
  EXPECT_EQ(Vector3(10, 0, 0), Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f));
  EXPECT_EQ(Vector3(15, 0, 0), Vector3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 1.5f));
  EXPECT_EQ(Vector2(3, 0), Vector2::MoveTowards({0, 0}, {10, 0}, 3));
  // Only 1 unit is left and the step allows 3, so the move ends on the target.
  EXPECT_EQ(Vector2(10, 0), Vector2::MoveTowards({9, 0}, {10, 0}, 3));
  EXPECT_EQ(Vector3(0, 0, 3), Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3));
  Vector3 mid = Vector3::Slerp(Vector3::right() * 2, Vector3::forward() * 4, 0.5f);
  // Length and direction are blended separately: halfway between 2 and 4 is 3. A straight blend
  // would give (1, 0, 2), with length about 2.24.
  EXPECT_NEAR(3.0f, mid.magnitude(), 1e-5f);
  EXPECT_NEAR(45.0f, Vector3::Angle(mid, Vector3::right()), 1e-3f);
  // The minimum is taken per component, so the result can be a vector that is neither input.
  EXPECT_EQ(Vector3(1, 2, 0), Vector3::Min({1, 5, 0}, {3, 2, 4}));
}

}  // namespace
}  // namespace engine
