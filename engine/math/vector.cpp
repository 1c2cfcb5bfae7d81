/*
 * Implements checked indexing, movement, angles, projection, interpolation and text output for
 * vectors of two to four floats. Vector2 and Vector3 repeat the same formulas for MoveTowards,
 * Angle and ClampMagnitude, so a change to one leaves them inconsistent unless the other follows.
 * Their SmoothDamp methods copy components into arrays, run one shared spring template and write
 * the new velocity back to the caller, who passes it in again on the next step.
 */
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine {

namespace {

std::string Format(std::initializer_list<float> values) {
  std::string out = "(";
  char buf[32];
  bool first = true;
  for (float v : values) {
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    if (!first) out += ", ";
    out += buf;
    first = false;
  }
  return out + ")";
}

// Being noreturn lets each operator[] end in this call without returning a reference.
[[noreturn]] void BadIndex(const char* type, int index) {
  throw std::out_of_range(std::string("Invalid ") + type + " index " + std::to_string(index));
}

// The shared overshoot-free spring of SmoothDamp, for N components.
template <int N>
void SmoothDampN(const float* current, float* target, float* velocity, float smoothTime, float maxSpeed,
                 float deltaTime, float* output) {
  // Keeps omega finite: a smoothTime of zero or less becomes 0.0001.
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates e^-x and stays between 0 and 1 for positive x, so a long step cannot blow up. At
  // x = 1 it is 1 / 2.715, about 0.368.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float originalTo[N];
  float change[N];
  float sqr = 0.0f;
  for (int i = 0; i < N; ++i) {
    // target is overwritten below, but the overshoot test needs the real goal.
    originalTo[i] = target[i];
    change[i] = current[i] - target[i];
    sqr += change[i] * change[i];
  }
  // Caps the gap the spring sees, scaling all components together to keep the direction. With
  // maxSpeed 10 and smoothTime 0.5, a gap of 20 acts as 5.
  float maxChange = maxSpeed * smoothTime;
  if (sqr > maxChange * maxChange) {
    float mag = std::sqrt(sqr);
    for (int i = 0; i < N; ++i) change[i] = change[i] / mag * maxChange;
  }
  float overshoot = 0.0f;
  for (int i = 0; i < N; ++i) {
    target[i] = current[i] - change[i];
    // From 0 to 10 at rest, with omega 2, deltaTime 0.5 and no cap: change and temp are both -10,
    // velocity becomes 7.37 and output 2.63.
    float temp = (velocity[i] + omega * change[i]) * deltaTime;
    velocity[i] = (velocity[i] - omega * temp) * exp;
    output[i] = target[i] + (change[i] + temp) * exp;
    overshoot += (originalTo[i] - current[i]) * (output[i] - originalTo[i]);
  }
  // A positive sum means the output lies beyond the goal as seen from the start, so the whole
  // vector snaps to the goal and stops.
  if (overshoot > 0.0f) {
    for (int i = 0; i < N; ++i) {
      output[i] = originalTo[i];
      velocity[i] = 0.0f;
    }
  }
}

}  // namespace

// --- Vector2 ---

float& Vector2::operator[](int index) {
  switch (index) {
    case 0:
      return x;
    case 1:
      return y;
  }
  BadIndex("Vector2", index);
}

// The cast only shares the switch above; the element is read and returned by value, so the const
// object is not changed.
float Vector2::operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
  Vector2 d = target - current;
  float sqDist = d.sqrMagnitude();
  // Equal points return here, which also keeps the division below from seeing zero. A negative
  // delta skips arrival and moves away from the target.
  if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
    return target;
  return current + d / std::sqrt(sqDist) * maxDistanceDelta;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
  float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would return NaN.
  float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
  // The sign comes from the 2D cross product: (1, 0) to (0, 1) gives 1, so +90.
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
  float sqr = v.sqrMagnitude();
  // (3, 4) with maxLength 2 has sqr 25 > 4 and becomes (1.2, 1.6).
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  // Written as a negation so that NaN is caught along with zero and negative steps;
  // currentVelocity stays as it was.
  if (!(deltaTime > 0.0f)) return current;
  float c[2] = {current.x, current.y}, t[2] = {target.x, target.y},
        v[2] = {currentVelocity.x, currentVelocity.y};
  float out[2];
  SmoothDampN<2>(c, t, v, smoothTime, maxSpeed, deltaTime, out);
  currentVelocity = {v[0], v[1]};
  return {out[0], out[1]};
}

std::string Vector2::ToString() const { return Format({x, y}); }
std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << v.ToString(); }

// --- Vector3 ---

float& Vector3::operator[](int index) {
  switch (index) {
    case 0:
      return x;
    case 1:
      return y;
    case 2:
      return z;
  }
  BadIndex("Vector3", index);
}

float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  Vector3 d = target - current;
  float sqDist = d.sqrMagnitude();
  // Without the sign check, squaring would make a delta of -5 pass for 5 and snap to the target.
  if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
    return target;
  return current + d / std::sqrt(sqDist) * maxDistanceDelta;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  // Only the sign of the dot product matters, so axis need not be unit length.
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  float sqr = v.sqrMagnitude();
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  float sqr = onNormal.sqrMagnitude();
  if (sqr < Mathf::Epsilon) return zero();
  // Dividing by the squared length allows a normal of any length: (3, 4, 0) on (2, 0, 0) gives 6 /
  // 4 = 1.5, so (3, 0, 0).
  return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  // A near-zero normal projects to zero, so v comes back unchanged.
  return v - Project(v, planeNormal);
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
  t = Mathf::Clamp01(t);
  float lenA = a.magnitude(), lenB = b.magnitude();
  // A near-zero vector has no direction to turn from, so blend in a straight line.
  if (lenA < 1e-6f || lenB < 1e-6f) return LerpUnclamped(a, b, t);
  Vector3 da = a / lenA, db = b / lenB;
  float length = lenA + (lenB - lenA) * t;
  float dot = Mathf::Clamp(Dot(da, db), -1.0f, 1.0f);
  float theta = std::acos(dot);
  // For nearly parallel directions ortho would be mostly rounding error, so blend and restore the
  // length.
  if (theta < 1e-5f) return LerpUnclamped(da, db, t).normalized() * length;
  // Removing the part of db along da leaves the perpendicular that spans the arc's plane with da.
  Vector3 ortho = db - da * dot;
  if (ortho.sqrMagnitude() < 1e-12f) {
    // Opposite directions: any perpendicular will do.
    ortho = Cross(da, std::fabs(da.x) < 0.9f ? right() : up());
  }
  ortho.Normalize();
  // (1, 0, 0) to (0, 3, 0) at t = 0.5 turns 45 degrees with length 2, giving about (1.41, 1.41,
  // 0).
  return (da * std::cos(theta * t) + ortho * std::sin(theta * t)) * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  float c[3] = {current.x, current.y, current.z}, t[3] = {target.x, target.y, target.z};
  float v[3] = {currentVelocity.x, currentVelocity.y, currentVelocity.z};
  float out[3];
  SmoothDampN<3>(c, t, v, smoothTime, maxSpeed, deltaTime, out);
  currentVelocity = {v[0], v[1], v[2]};
  return {out[0], out[1], out[2]};
}

std::string Vector3::ToString() const { return Format({x, y, z}); }
std::ostream& operator<<(std::ostream& os, const Vector3& v) { return os << v.ToString(); }

// --- Vector4 ---

float& Vector4::operator[](int index) {
  switch (index) {
    case 0:
      return x;
    case 1:
      return y;
    case 2:
      return z;
    case 3:
      return w;
  }
  BadIndex("Vector4", index);
}

float Vector4::operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

// Shares Format with the smaller vectors, so (0, 0, 0, 1) prints as "(0.00, 0.00, 0.00, 1.00)".
std::ostream& operator<<(std::ostream& os, const Vector4& v) { return os << Format({v.x, v.y, v.z, v.w}); }

}  // namespace engine
