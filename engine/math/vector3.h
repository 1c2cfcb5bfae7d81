/*
 * Three-component float vector with the same split as Vector2: void instance methods edit in
 * place, static and const ones return new values. It converts implicitly to and from Vector2, so
 * 2D code can pass either type where the other is expected. Length, distance, normalising and
 * equality rest on sqrMagnitude(), and both Reflect and the projections take their plane or line
 * from a normal argument. The smoothing call keeps its state in a velocity that the caller owns
 * and hands in by reference.
 */
#pragma once

#include <cmath>
#include <iosfwd>
#include <string>

#include "engine/math/mathf.h"
#include "engine/math/vector2.h"

namespace engine {

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // z is left at its member default of 0.
  constexpr Vector3(float x_, float y_) : x(x_), y(y_) {}
  // Both directions convert implicitly: a Vector2 gets z = 0, a Vector3 drops z.
  constexpr Vector3(const Vector2& v) : x(v.x), y(v.y) {}
  // Because both types convert to each other, mixing them in one sum is ambiguous to the compiler:
  // for a Vector3 plus a Vector2, convert one side first.
  constexpr operator Vector2() const { return {x, y}; }

  static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
  static constexpr Vector3 positiveInfinity() { return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}; }
  static constexpr Vector3 negativeInfinity() {
    return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
  }

  // Throws std::out_of_range for an index other than 0, 1 or 2.
  float& operator[](int index);
  float operator[](int index) const;

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Vectors too short to have a direction normalise to zero.
  Vector3 normalized() const {
    // The root is taken once. For (0, 3, 4) it is 5, giving (0, 0.6, 0.8); at or below the
    // threshold the division is skipped, so a zero vector never divides by zero.
    float m = magnitude();
    return m > 1e-5f ? Vector3(x / m, y / m, z / m) : zero();
  }
  // Changes this vector. The static overload that takes an argument leaves its input alone and
  // returns the result.
  void Normalize() { *this = normalized(); }
  void Set(float newX, float newY, float newZ) {
    x = newX;
    y = newY;
    z = newZ;
  }
  // Safe to call with the vector itself as the argument, since each component reads only its own
  // counterpart.
  void Scale(const Vector3& s) {
    x *= s.x;
    y *= s.y;
    z *= s.z;
  }

  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(const Vector3& a, const Vector3& b) {
    // Order matters: right() crossed with up() gives (0, 0, 1), which is forward(), and swapping
    // the two gives back(). Parallel inputs give zero.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static float Magnitude(const Vector3& v) { return v.magnitude(); }
  static float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
  static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
  static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    // t is limited to 0..1 here, so the result cannot run past either end; call LerpUnclamped to
    // extrapolate.
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
  // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
  static float Angle(const Vector3& from, const Vector3& to);
  // Sign from the side of `axis` that Cross(from, to) points to.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  static Vector3 Reflect(const Vector3& inDirection, const Vector3& normal) {
    // Removes the part along the normal twice, which flips it. Direction (0, -2, 3) on normal (0,
    // 1, 0) has dot product -2, so f is 4 and the result is (0, 2, 3). The normal has to be of
    // unit length.
    float f = -2.0f * Dot(normal, inDirection);
    return {f * normal.x + inDirection.x, f * normal.y + inDirection.y, f * normal.z + inDirection.z};
  }
  // Zero onto a zero normal.
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  static Vector3 Min(const Vector3& a, const Vector3& b) {
    // Taken per component, so the result may be neither input: (1, 5, 2) and (3, 4, 2) give (1, 4,
    // 2). That makes Min and Max fit for growing the corners of a box.
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static Vector3 Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  // Spherical interpolation of direction with linear interpolation of length.
  static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
  // deltaTime is explicit: the caller passes the frame's delta.
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);

  // "(1.00, 2.00, 3.00)"
  std::string ToString() const;

  friend Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
  friend Vector3 operator*(const Vector3& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
  friend Vector3 operator*(float d, const Vector3& a) { return {a.x * d, a.y * d, a.z * d}; }
  friend Vector3 operator/(const Vector3& a, float d) { return {a.x / d, a.y / d, a.z / d}; }
  // The sum is built in a temporary before it is assigned, so adding a vector to itself works.
  Vector3& operator+=(const Vector3& b) { return *this = *this + b; }
  Vector3& operator-=(const Vector3& b) { return *this = *this - b; }
  Vector3& operator*=(float d) { return *this = *this * d; }
  Vector3& operator/=(float d) { return *this = *this / d; }
  // Approximate: equal when closer than 1e-5.
  friend bool operator==(const Vector3& a, const Vector3& b) {
    // The constant is about 1e-5 squared, matched to the squared length. Since nearby values
    // compare equal without being identical, do not pair this operator with a hash of the raw
    // components.
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
  }
};

std::ostream& operator<<(std::ostream& os, const Vector3& v);

}  // namespace engine
