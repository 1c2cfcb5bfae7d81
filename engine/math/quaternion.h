#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/vector3.h"

namespace engine {

// Rotation as a unit quaternion. Euler angles are in degrees and apply z first, then x, then y
// (q = y * x * z); eulerAngles() reads each back in [0, 360).
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
  // Whole degrees within 1e-3 are snapped, so a rotation built from whole degrees reads back exactly.
  // x is kept in [0, 90] or [270, 360); at x = 90 or 270 (gimbal lock) z reads 0.
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& euler) { *this = Euler(euler); }

  // A zero axis gives identity.
  static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
  void ToAngleAxis(float& angleDeg, Vector3& axis) const;
  // Rotation whose +z looks along forward and whose +y is as close to up as possible. A zero forward
  // gives identity; an up parallel to forward turns +z onto forward the shortest way.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

  static Quaternion Inverse(const Quaternion& q);
  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Degrees between two rotations, 0..180.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
  static Quaternion Normalize(const Quaternion& q);
  Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }

  // "(0.00000, 0.00000, 0.00000, 1.00000)"
  std::string ToString() const;

  friend Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vector3 operator*(const Quaternion& q, const Vector3& p) {
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
  }
  Quaternion& operator*=(const Quaternion& b) { return *this = *this * b; }
  // The same rotation: q and -q compare equal. Tolerance is about 0.16 degrees.
  friend bool operator==(const Quaternion& a, const Quaternion& b);
};

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace engine
