/*
 * Checks quaternions against Euler angles, vectors and rotation matrices. Rotations are mostly
 * compared by what they do to points and axes, because q and -q are the same rotation and several
 * angle triples can describe it. Exact angles are demanded only where the round trip has one
 * defined answer. The rotation order and handedness fixed by the earlier tests underlie the
 * expected values in the construction and interpolation tests.
 */
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include "engine/math/matrix4x4.h"

namespace engine {
namespace {

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-5f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance) << expected << " vs " << actual;
  EXPECT_NEAR(expected.y, actual.y, tolerance) << expected << " vs " << actual;
  EXPECT_NEAR(expected.z, actual.z, tolerance) << expected << " vs " << actual;
}

// Two rotations are the same when they move every axis to the same place.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tolerance = 1e-5f) {
  // Three axes settle a rotation completely, and this comparison gives the same verdict for q and
  // -q.
  for (Vector3 axis : {Vector3::right(), Vector3::up(), Vector3::forward()})
    ExpectNear(a * axis, b * axis, tolerance);
}

TEST(QuaternionEuler, SingleAxisWholeDegreesReadBackExactly) {
  // x only reaches [0, 90] and [270, 360); other x angles are tested as combined rotations below.
  struct Case {
    int axis;
    float in;
    float out;
  };
  // Read-back angles lie in [0, 360): -90 returns as 270, 450 as 90, and 360 and -360 as 0.
  const Case cases[] = {
      {0, 1, 1},     {0, 45, 45},   {0, 89, 89},   {0, 90, 90},    {0, 270, 270}, {0, 359, 359},
      {0, -90, 270}, {0, -1, 359},  {0, 360, 0},   {1, 1, 1},      {1, 45, 45},   {1, 90, 90},
      {1, 179, 179}, {1, 180, 180}, {1, 181, 181}, {1, 270, 270},  {1, 359, 359}, {1, -90, 270},
      {1, 450, 90},  {2, 1, 1},     {2, 45, 45},   {2, 90, 90},    {2, 135, 135}, {2, 180, 180},
      {2, 270, 270}, {2, 359, 359}, {2, -90, 270}, {2, -180, 180}, {2, -360, 0},  {2, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    Vector3 in, expected;
    // One component is set and the other two stay 0, so an angle leaking into another axis fails
    // the checks below.
    in[c.axis] = c.in;
    expected[c.axis] = c.out;
    Vector3 out = Quaternion::Euler(in).eulerAngles();
    // Exact equality on purpose: 89.99999 for 90 is the fault under test.
    EXPECT_EQ(expected.x, out.x) << "axis " << c.axis << " angle " << c.in;
    EXPECT_EQ(expected.y, out.y) << "axis " << c.axis << " angle " << c.in;
    EXPECT_EQ(expected.z, out.z) << "axis " << c.axis << " angle " << c.in;
    // Negative zero compares equal to zero, so the equality checks above would let it through;
    // only the sign bit shows it.
    EXPECT_FALSE(std::signbit(out.x) || std::signbit(out.y) || std::signbit(out.z)) << "negative zero";
  }
}

TEST(QuaternionEuler, CombinedRotationsRoundTrip) {
  // The rows with x at 90 or 270 are in gimbal lock, where y and z turn about the same line and
  // only their combination is defined. Rows with x at 120, 135 or 180 have to come back as a
  // different triple.
  const Vector3 cases[] = {
      {30, 45, 60},  {10, 200, 300},  {45, 45, 45},           {89, 1, 1},  {300, 120, 45},
      {90, 30, 0},   {90, 0, 30},     {270, 10, 20},          {180, 0, 0}, {120, 0, 0},
      {135, 90, 45}, {-30, -60, -90}, {0.25f, 359.5f, 12.75f}};
  for (const Vector3& e : cases) {
    Quaternion q = Quaternion::Euler(e);
    Vector3 back = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      // The range is half open: 0 may come back, 360 may not.
      EXPECT_GE(back[i], 0.0f) << e;
      EXPECT_LT(back[i], 360.0f) << e;
    }
    // Compares rotations instead of angles, since the triple read back may differ from the one put
    // in. The wider tolerance covers two conversions.
    ExpectSameRotation(q, Quaternion::Euler(back), 2e-5f);
  }
  // Outside gimbal lock, angles already in range come back as they went in.
  EXPECT_EQ(Vector3(30, 45, 60), Quaternion::Euler(30, 45, 60).eulerAngles());
  // An x of 300 is already inside the upper part of its range, so the triple keeps its form.
  EXPECT_EQ(Vector3(300, 120, 45), Quaternion::Euler(300, 120, 45).eulerAngles());
  // x = 180 is expressed through y and z, as the range of x demands.
  EXPECT_EQ(Vector3(0, 180, 180), Quaternion::Euler(180, 0, 0).eulerAngles());
}

TEST(QuaternionEuler, AppliesZThenXThenY) {
  Quaternion q = Quaternion::Euler(90, 90, 90);
  // The rightmost factor acts first, so this product applies z, then x, then y.
  Quaternion composed =
      Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 0, 90);
  ExpectSameRotation(composed, q);
  // z first turns right to up, x then turns up to forward, y then turns forward to right.
  ExpectNear(Vector3::right(), q * Vector3::right());
}

TEST(QuaternionRotation, RotatesPointsLeftHandedYUp) {
  struct Case {
    Quaternion q;
    Vector3 in, out;
  };
  // The axis (0, 0, 2) is not of unit length and must still give a plain half turn about z, which
  // negates x and y. The row with 30, 45 and 60 builds its expected point one axis at a time,
  // innermost z first.
  const Case cases[] = {
      {Quaternion::Euler(0, 90, 0), Vector3::forward(), Vector3::right()},
      {Quaternion::Euler(0, 0, 90), Vector3::right(), Vector3::up()},
      {Quaternion::Euler(90, 0, 0), Vector3::up(), Vector3::forward()},
      {Quaternion::AngleAxis(90, Vector3::up()), Vector3::forward(), Vector3::right()},
      {Quaternion::AngleAxis(180, Vector3(0, 0, 2)), Vector3(1, 2, 3), Vector3(-1, -2, 3)},
      {Quaternion::Euler(30, 45, 60), Vector3(1, 2, 3),
       Quaternion::Euler(0, 45, 0) *
           (Quaternion::Euler(30, 0, 0) * (Quaternion::Euler(0, 0, 60) * Vector3(1, 2, 3)))},
      {Quaternion::identity(), Vector3(4, 5, 6), Vector3(4, 5, 6)},
  };
  for (const Case& c : cases) ExpectNear(c.out, c.q * c.in, 1e-5f);
}

TEST(QuaternionRotation, InverseUndoesAndMatrixAgrees) {
  Quaternion q = Quaternion::Euler(20, 130, 250);
  Vector3 p(3, -2, 7);
  // The inverse goes on the left, so it acts after q and takes the point back to its start.
  ExpectNear(p, Quaternion::Inverse(q) * (q * p), 1e-5f);
  ExpectNear(q * p, Matrix4x4::Rotate(q).MultiplyPoint3x4(p), 1e-5f);
}

TEST(QuaternionConstruction, LookRotationFromToAndZeroInputs) {
  // The forward argument need not be of unit length; (1, 0, 1) has length 1.414 and lies 45
  // degrees from forward towards right, hence the yaw of 45 below.
  Quaternion look = Quaternion::LookRotation(Vector3(1, 0, 1), Vector3::up());
  ExpectNear(Vector3(1, 0, 1).normalized(), look * Vector3::forward());
  ExpectNear(Vector3::up(), look * Vector3::up());
  EXPECT_EQ(Vector3(0, 45, 0), look.eulerAngles());

  // Up parallel to forward still looks along forward.
  ExpectNear(Vector3::up(), Quaternion::LookRotation(Vector3::up(), Vector3::up()) * Vector3::forward());
  // A zero vector gives no direction or axis to work with, so both constructors answer with the
  // identity.
  EXPECT_EQ(Quaternion::identity(), Quaternion::LookRotation(Vector3::zero()));
  EXPECT_EQ(Quaternion::identity(), Quaternion::AngleAxis(30, Vector3::zero()));

  // The last two pairs are opposite directions. Their cross product is zero and gives no axis, so
  // any perpendicular axis will do, and the check looks only at where the first vector lands.
  const Vector3 pairs[][2] = {
      {{1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {-3, 0, 1}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-1, 0, 0}}};
  for (const auto& p : pairs)
    ExpectNear(p[1].normalized(), Quaternion::FromToRotation(p[0], p[1]) * p[0].normalized());
}

TEST(QuaternionInterpolation, AngleSlerpAndRotateTowards) {
  // The two yaws are 90 degrees apart, so halfway is 10 + 45 = 55.
  Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 100, 0);
  EXPECT_NEAR(90.0f, Quaternion::Angle(a, b), 1e-3f);
  EXPECT_EQ(0.0f, Quaternion::Angle(a, a));
  // q and -q are one rotation.
  EXPECT_TRUE(a == Quaternion(-a.x, -a.y, -a.z, -a.w));
  // Taken literally, the four numbers are as far apart as they can be; the angle has to ignore the
  // overall sign to give 0.
  EXPECT_NEAR(0.0f, Quaternion::Angle(a, Quaternion(-a.x, -a.y, -a.z, -a.w)), 1e-3f);

  ExpectSameRotation(Quaternion::Euler(0, 55, 0), Quaternion::Slerp(a, b, 0.5f));
  ExpectSameRotation(b, Quaternion::Slerp(a, b, 2.0f));  // clamped
  ExpectSameRotation(Quaternion::Euler(0, 55, 0), Quaternion::Lerp(a, b, 0.5f));
  // The short way round: 350 -> 10 passes 0, not 180.
  ExpectSameRotation(Quaternion::identity(),
                     Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f));

  // Here the last argument is a limit in degrees, not a fraction: 10 + 30 = 40. A limit beyond the
  // remaining 90 stops at b.
  ExpectSameRotation(Quaternion::Euler(0, 40, 0), Quaternion::RotateTowards(a, b, 30.0f));
  ExpectSameRotation(b, Quaternion::RotateTowards(a, b, 500.0f));
}

}  // namespace
}  // namespace engine
