/*
 * Four-component float vector with plain arithmetic, a dot product and a clamped Lerp, built from
 * the same operators it offers to callers. It accepts Vector2 and Vector3 implicitly and converts
 * back to both by dropping the trailing components.
 */
#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // w stays 0, which in homogeneous coordinates means a direction; set w to 1 yourself for a point
  // that a matrix should translate.
  constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
  constexpr Vector4(const Vector2& v) : x(v.x), y(v.y) {}
  // Drops w without dividing by it, so a projected point needs its perspective division done
  // beforehand.
  constexpr operator Vector3() const { return {x, y, z}; }
  constexpr operator Vector2() const { return {x, y}; }

  static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

  // Throws std::out_of_range for an index outside 0..3.
  float& operator[](int index);
  float operator[](int index) const;

  float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  static float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    // Overwrites the by-value parameter, so the caller's t is untouched. With t = -0.5 the result
    // is a.
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
  }

  friend Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
  friend Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
  friend Vector4 operator*(const Vector4& a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
  friend Vector4 operator*(float d, const Vector4& a) { return a * d; }
  friend Vector4 operator/(const Vector4& a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
  friend bool operator==(const Vector4& a, const Vector4& b) {
    // All four components count, w included. From 128 upwards neighbouring floats are at least
    // 1.5e-5 apart, so there only identical components pass.
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
  }
};

std::ostream& operator<<(std::ostream& os, const Vector4& v);

}  // namespace engine
