/*
 * Builds, combines, inverts and takes apart 4x4 float matrices. Elements are stored column by
 * column, so element (row, col) sits at m[col * 4 + row], and vectors are columns multiplied from
 * the right. In a product the right-hand matrix therefore acts first, and translation lives in the
 * last column. Inverse and determinant share the same expansion in double, while rotation and
 * lossyScale read the upper 3x3 part back as a pair.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <stdexcept>

namespace engine {

Matrix4x4::Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3) {
  SetColumn(0, c0);
  SetColumn(1, c1);
  SetColumn(2, c2);
  SetColumn(3, c3);
}

Matrix4x4 Matrix4x4::identity() {
  Matrix4x4 r;
  // Positions 0, 5, 10 and 15 are the diagonal; the other elements must already be zero from
  // default construction.
  r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
  return r;
}

float& Matrix4x4::operator[](int index) {
  if (index < 0 || index >= 16) throw std::out_of_range("Invalid Matrix4x4 index " + std::to_string(index));
  return m[index];
}

// Reuses the checked access above; the cast is only used to read.
float Matrix4x4::operator[](int index) const { return const_cast<Matrix4x4&>(*this)[index]; }

Vector4 Matrix4x4::GetColumn(int i) const {
  if (i < 0 || i >= 4) throw std::out_of_range("Invalid Matrix4x4 column " + std::to_string(i));
  return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]};
}

Vector4 Matrix4x4::GetRow(int i) const {
  if (i < 0 || i >= 4) throw std::out_of_range("Invalid Matrix4x4 row " + std::to_string(i));
  // One row is spread over the four columns, hence the step of 4.
  return {m[i], m[4 + i], m[8 + i], m[12 + i]};
}

void Matrix4x4::SetColumn(int i, const Vector4& c) {
  if (i < 0 || i >= 4) throw std::out_of_range("Invalid Matrix4x4 column " + std::to_string(i));
  m[i * 4] = c.x, m[i * 4 + 1] = c.y, m[i * 4 + 2] = c.z, m[i * 4 + 3] = c.w;
}

void Matrix4x4::SetRow(int i, const Vector4& r) {
  if (i < 0 || i >= 4) throw std::out_of_range("Invalid Matrix4x4 row " + std::to_string(i));
  m[i] = r.x, m[4 + i] = r.y, m[8 + i] = r.z, m[12 + i] = r.w;
}

// Scales first, then rotates, then translates, written out directly instead of multiplying three
// matrices.
Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& rotation, const Vector3& s) {
  // The formulas below give a pure rotation only for a unit quaternion; other lengths would leak
  // into the scale.
  Quaternion q = rotation.normalized();
  float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
  float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  Matrix4x4 r;
  // Each column is a rotated axis times its own scale. For 90 degrees about z, zz and wz are both
  // 1, so the first column is (0, s.x, 0): x turns into y.
  r(0, 0) = (1.0f - (yy + zz)) * s.x;
  r(1, 0) = (xy + wz) * s.x;
  r(2, 0) = (xz - wy) * s.x;
  r(0, 1) = (xy - wz) * s.y;
  r(1, 1) = (1.0f - (xx + zz)) * s.y;
  r(2, 1) = (yz + wx) * s.y;
  r(0, 2) = (xz + wy) * s.z;
  r(1, 2) = (yz - wx) * s.z;
  r(2, 2) = (1.0f - (xx + yy)) * s.z;
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  r(3, 3) = 1.0f;
  return r;
}

// Maps the box to -1..1 on each axis, looking down negative z: z = -zNear gives -1 and z = -zFar
// gives 1. With left 0 and right 800, x is scaled by 0.0025 and shifted by -1. Opposite bounds
// must differ, as they are divided by their difference.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r = identity();
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = -2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
  // The angle is the vertical field of view, and 90 degrees gives f = 1. Width follows by dividing
  // by aspect.
  float f = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // After the division by w, depth runs from -1 at the near plane to 1 at the far plane. With near
  // 1 and far 3 these terms are -2 and -3, so z = -3 gives (6 - 3) / 3 = 1.
  r(2, 2) = (zFar + zNear) / (zNear - zFar);
  r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
  // Puts -z into w, so points farther along negative z shrink when divided.
  r(3, 2) = -1.0f;
  return r;
}

Matrix4x4 Matrix4x4::inverse() const {
  // Cofactor expansion in double, through the 2x2 minors of the top and bottom row pairs.
  auto a = [this](int r, int c) { return static_cast<double>((*this)(r, c)); };
  // s0 to s5 come from rows 0 and 1, c0 to c5 from rows 2 and 3. Each determinant term pairs two
  // minors that use complementary columns, which is why s0 goes with c5.
  double s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
  double s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
  double s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
  double s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
  double s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
  double s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
  double c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
  double c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
  double c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
  double c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
  double c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
  double c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
  double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  // A singular matrix yields the zero matrix instead of infinities, so a caller can recognise the
  // failure. The test is for exactly zero; a tiny determinant is still inverted.
  if (det == 0.0 || !std::isfinite(det)) return zero();
  double inv = 1.0 / det;
  double r[4][4];
  // The first two columns of the result use the lower minors and the last two use the upper ones;
  // the signs alternate as in a checkerboard.
  r[0][0] = (a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3) * inv;
  r[0][1] = (-a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3) * inv;
  r[0][2] = (a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3) * inv;
  r[0][3] = (-a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3) * inv;
  r[1][0] = (-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1) * inv;
  r[1][1] = (a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1) * inv;
  r[1][2] = (-a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1) * inv;
  r[1][3] = (a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1) * inv;
  r[2][0] = (a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0) * inv;
  r[2][1] = (-a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0) * inv;
  r[2][2] = (a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0) * inv;
  r[2][3] = (-a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0) * inv;
  r[3][0] = (-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0) * inv;
  r[3][1] = (a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0) * inv;
  r[3][2] = (-a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0) * inv;
  r[3][3] = (a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0) * inv;
  Matrix4x4 out;
  // Narrowed to float only here, so all the cancelling subtractions above keep double precision.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) out(row, col) = static_cast<float>(r[row][col]);
  return out;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

float Matrix4x4::determinant() const {
  auto a = [this](int r, int c) { return static_cast<double>((*this)(r, c)); };
  double s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
  double s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
  double s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
  double s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
  double s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
  double s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
  double c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
  double c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
  double c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
  double c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
  double c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
  double c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
  // Must keep the same terms and signs as det in inverse().
  return static_cast<float>(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

// Exact comparison, so a matrix that has picked up rounding error is not an identity.
bool Matrix4x4::isIdentity() const { return *this == identity(); }

Quaternion Matrix4x4::rotation() const {
  // Uses only the z and y axes; the x axis is never read, so a mirrored x does not disturb the
  // result. lossyScale reports the mirroring instead.
  Vector3 forward{(*this)(0, 2), (*this)(1, 2), (*this)(2, 2)};
  Vector3 up{(*this)(0, 1), (*this)(1, 1), (*this)(2, 1)};
  return Quaternion::LookRotation(forward, up);
}

Vector3 Matrix4x4::lossyScale() const {
  Vector3 sx{(*this)(0, 0), (*this)(1, 0), (*this)(2, 0)};
  Vector3 sy{(*this)(0, 1), (*this)(1, 1), (*this)(2, 1)};
  Vector3 sz{(*this)(0, 2), (*this)(1, 2), (*this)(2, 2)};
  // A mirrored basis shows up as a negative x scale.
  float sign = determinant() < 0.0f ? -1.0f : 1.0f;
  // Column lengths are the scales as long as there is no shear. A single sign cannot tell which
  // axis was flipped: a scale of (1, -1, 1) comes back as (-1, 1, 1), and rotation() supplies the
  // matching half turn about z.
  return {sx.magnitude() * sign, sy.magnitude(), sz.magnitude()};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  const Matrix4x4& a = *this;
  Vector3 r{a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
  float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
  // An affine matrix has w = 1 and skips the division; w = 0 has no finite point, so the undivided
  // result is returned.
  if (w != 0.0f && w != 1.0f) r /= w;
  return r;
}

// Treats v as a direction: translation is ignored and nothing is divided by w.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

// The result is built in a separate matrix, so a = a * b works. (a * b) * v equals a * (b * v) up
// to rounding.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      r(row, col) =
          a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
  return r;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

// No tolerance, and a matrix containing NaN is not equal even to itself.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i)
    if (a.m[i] != b.m[i]) return false;
  return true;
}

// One line per row with tabs between elements; the last row also ends in a newline.
std::string Matrix4x4::ToString() const {
  std::string out;
  char buf[96];
  for (int row = 0; row < 4; ++row) {
    std::snprintf(buf, sizeof buf, "%.5f\t%.5f\t%.5f\t%.5f\n", static_cast<double>((*this)(row, 0)),
                  static_cast<double>((*this)(row, 1)), static_cast<double>((*this)(row, 2)),
                  static_cast<double>((*this)(row, 3)));
    out += buf;
  }
  return out;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) { return os << m.ToString(); }

}  // namespace engine
