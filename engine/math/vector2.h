/*
 * Two-component float vector whose small operations are defined inline so that other math and
 * physics code can use them by value. The instance methods that return void change the vector in
 * place, while the static ones, the const ones and the binary operators return a new value. Length
 * work runs through one chain: Distance and normalized() call magnitude(), which takes the root of
 * sqrMagnitude(). Equality is approximate, built on the same squared length.
 */
#pragma once

#include <cmath>
#include <iosfwd>
#include <string>

#include "engine/math/mathf.h"

namespace engine {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  // Being non-explicit, this lets a braced pair such as {1.0f, 2.0f} become a Vector2, which the
  // return statements below rely on.
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  static constexpr Vector2 up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 right() { return {1.0f, 0.0f}; }

  // Throws std::out_of_range for an index other than 0 or 1.
  float& operator[](int index);
  float operator[](int index) const;

  // Skips the square root, so it is the cheaper one for comparing lengths; compare it with the
  // square of the limit, for example 25 for a length of 5.
  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Vectors too short to have a direction normalise to zero.
  Vector2 normalized() const {
    // Measured once and reused for both divisions. For (3, 4) this is 5 and the result is (0.6,
    // 0.8). A NaN length fails the comparison and also gives zero.
    float m = magnitude();
    return m > 1e-5f ? Vector2(x / m, y / m) : zero();
  }
  void Normalize() { *this = normalized(); }
  void Set(float newX, float newY) {
    x = newX;
    y = newY;
  }
  void Scale(const Vector2& s) {
    x *= s.x;
    y *= s.y;
  }

  static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
  static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    // Clamping keeps the result between a and b: from 0 to 10 with t = 1.5 this gives 10, where
    // LerpUnclamped gives 15.
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
  // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
  static float Angle(const Vector2& from, const Vector2& to);
  // Positive when `to` is counter-clockwise from `from`.
  static float SignedAngle(const Vector2& from, const Vector2& to);
  static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
  // Rotated 90 degrees counter-clockwise.
  static Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
  static Vector2 Reflect(const Vector2& inDirection, const Vector2& normal) {
    // The normal must have unit length. With direction (1, -1) and normal (0, 1) the dot product
    // is -1, f is 2 and the result is (1, 1); a normal of (0, 2) would give (1, 7).
    float f = -2.0f * Dot(normal, inDirection);
    return {f * normal.x + inDirection.x, f * normal.y + inDirection.y};
  }
  static Vector2 Min(const Vector2& a, const Vector2& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  static Vector2 Max(const Vector2& a, const Vector2& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  // deltaTime is explicit: the caller passes the frame's delta.
  static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);

  // "(1.00, 2.00)"
  std::string ToString() const;

  friend Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
  // Component by component, the same as the static Scale; use Dot for the scalar product.
  friend Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  friend Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
  friend Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
  friend Vector2 operator*(const Vector2& a, float d) { return {a.x * d, a.y * d}; }
  friend Vector2 operator*(float d, const Vector2& a) { return {a.x * d, a.y * d}; }
  // There is no check for zero: dividing by 0 gives infinities or NaN under IEEE arithmetic.
  friend Vector2 operator/(const Vector2& a, float d) { return {a.x / d, a.y / d}; }
  Vector2& operator+=(const Vector2& b) { return *this = *this + b; }
  Vector2& operator-=(const Vector2& b) { return *this = *this - b; }
  Vector2& operator*=(float d) { return *this = *this * d; }
  Vector2& operator/=(float d) { return *this = *this / d; }
  // Approximate: equal when closer than 1e-5.
  friend bool operator==(const Vector2& a, const Vector2& b) {
    // Compares squared lengths to save the root. The test is not transitive: steps of 0.8e-5 along
    // x make neighbours equal, but the first and third points, 1.6e-5 apart, differ.
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
  }
};

std::ostream& operator<<(std::ostream& os, const Vector2& v);

}  // namespace engine
