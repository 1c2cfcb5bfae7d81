/*
 * Checks that matrices built from a position, rotation and scale, or from a projection, move
 * points as the separate operations would. Expected points are computed with quaternion and vector
 * arithmetic, which keeps them independent of the matrix product. Inverses are checked both as
 * matrices and by sending a point there and back.
 */
#include "engine/math/matrix4x4.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-4f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance) << expected << " vs " << actual;
  EXPECT_NEAR(expected.y, actual.y, tolerance) << expected << " vs " << actual;
  EXPECT_NEAR(expected.z, actual.z, tolerance) << expected << " vs " << actual;
}

TEST(Matrix4x4, TrsAppliesScaleThenRotationThenTranslation) {
  Vector3 pos(1, 2, 3), scale(2, 3, 4);
  Quaternion rot = Quaternion::Euler(30, 60, 90);
  Matrix4x4 m = Matrix4x4::TRS(pos, rot, scale);
  Vector3 p(0.5f, -1, 2);
  ExpectNear(pos + rot * Vector3::Scale(p, scale), m.MultiplyPoint3x4(p));
  ExpectNear(pos + rot * Vector3::Scale(p, scale), m.MultiplyPoint(p));
  // A vector is a direction, so it takes scale and rotation but no translation.
  ExpectNear(rot * Vector3::Scale(p, scale), m.MultiplyVector(p));
  ExpectNear(pos, m.GetPosition());
  // Row 0, column 3 is element 12 because storage runs column by column: 3 * 4 + 0.
  EXPECT_EQ(pos.x, m(0, 3));
  EXPECT_EQ(pos.x, m[12]);
  ExpectNear(scale, m.lossyScale());
  EXPECT_TRUE(rot == m.rotation());
  // A rotation has determinant 1, which leaves the product of the scales, 24.
  EXPECT_NEAR(2 * 3 * 4, m.determinant(), 1e-4f);
  // In a product the right matrix acts first.
  ExpectNear(m.MultiplyPoint3x4(Matrix4x4::TRS(pos, rot, scale).MultiplyPoint3x4(p)),
             (m * Matrix4x4::TRS(pos, rot, scale)).MultiplyPoint3x4(p));
}

TEST(Matrix4x4, InverseRoundTripsAndSingularGivesZero) {
  // The second case mirrors x through a negative scale, and the last two are projections.
  const Matrix4x4 cases[] = {
      Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(30, 60, 90), {2, 3, 4}),
      Matrix4x4::TRS({-5, 0, 9}, Quaternion::Euler(270, 10, 200), {-1, 0.5f, 1}),
      Matrix4x4::Ortho(-2, 6, -1, 3, 0.3f, 100),
      Matrix4x4::Perspective(60, 1.5f, 0.1f, 50),
  };
  for (const Matrix4x4& m : cases) {
    Matrix4x4 product = m * m.inverse();
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(r == c ? 1.0f : 0.0f, product(r, c), 1e-5f) << m;
    Vector3 p(0.25f, -0.5f, 0.75f);
    // The perspective case comes back only if MultiplyPoint divides by w on both trips.
    ExpectNear(p, m.inverse().MultiplyPoint(m.MultiplyPoint(p)));
  }
  // A scale of 0 on y flattens space, so no inverse exists and the zero matrix stands for that.
  EXPECT_EQ(Matrix4x4::zero(), Matrix4x4::Scale({1, 0, 1}).inverse());
  EXPECT_TRUE(Matrix4x4::identity().inverse().isIdentity());
}

TEST(Matrix4x4, OrthoMapsTheBoxToTheUnitCube) {
  Matrix4x4 m = Matrix4x4::Ortho(-4, 4, -2, 6, 1, 11);
  // The near distance 1 is z = -1 here, as the view looks along negative z.
  ExpectNear({-1, -1, -1}, m.MultiplyPoint({-4, -2, -1}));
  ExpectNear({1, 1, 1}, m.MultiplyPoint({4, 6, -11}));
  ExpectNear({0, 0, 0}, m.MultiplyPoint({0, 2, -6}));
}

}  // namespace
}  // namespace engine
