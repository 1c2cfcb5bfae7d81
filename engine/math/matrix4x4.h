#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine {

// 4x4 matrix acting on column vectors (p' = M * p), stored column-major.
struct Matrix4x4 {
  float m[16] = {};  // m[column * 4 + row]

  constexpr Matrix4x4() = default;
  // Columns.
  Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3);

  static Matrix4x4 identity();
  static Matrix4x4 zero() { return {}; }

  float& operator()(int row, int column) { return m[column * 4 + row]; }
  float operator()(int row, int column) const { return m[column * 4 + row]; }
  // Column-major index 0..15; throws std::out_of_range outside it.
  float& operator[](int index);
  float operator[](int index) const;

  Vector4 GetColumn(int index) const;
  Vector4 GetRow(int index) const;
  void SetColumn(int index, const Vector4& column);
  void SetRow(int index, const Vector4& row);
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

  // Translation * Rotation * Scale.
  static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  void SetTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    *this = TRS(position, rotation, scale);
  }
  static Matrix4x4 Translate(const Vector3& v) { return TRS(v, Quaternion::identity(), Vector3::one()); }
  static Matrix4x4 Rotate(const Quaternion& q) { return TRS(Vector3::zero(), q, Vector3::one()); }
  static Matrix4x4 Scale(const Vector3& v) { return TRS(Vector3::zero(), Quaternion::identity(), v); }
  // Maps the box to the -1..1 cube, looking down -z (near and far are distances in front of the eye).
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);

  // A singular matrix has no inverse; its inverse() is the zero matrix.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;
  bool isIdentity() const;
  // Rotation of the upper 3x3 with scale removed.
  Quaternion rotation() const;
  Vector3 lossyScale() const;

  // With the projective divide (skipped when w is 0).
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Affine: ignores the bottom row.
  Vector3 MultiplyPoint3x4(const Vector3& p) const {
    // Inline: a child's world position write runs it once per write.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Direction: ignores translation.
  Vector3 MultiplyVector(const Vector3& v) const;

  std::string ToString() const;

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend Vector4 operator*(const Matrix4x4& a, const Vector4& v);
  // Exact element-wise comparison.
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

}  // namespace engine
