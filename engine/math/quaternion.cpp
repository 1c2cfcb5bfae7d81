#include "engine/math/quaternion.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kDotEqual = 1.0f - 0.000001f;

// Sine and cosine of an angle in degrees, exact at multiples of 90 (and balanced at odd multiples of 45) so
// that quarter and half turns stay exact.
void SinCosDeg(double deg, double& s, double& c) {
  // The untouched axes of a turn about one axis: no reduction needed.
  if (deg == 0.0) {
    s = 0.0, c = 1.0;
    return;
  }
  double r = std::fabs(deg) < 360.0 ? deg : std::fmod(deg, 360.0);  // fmod returns such a deg as it is
  if (r < 0) r += 360.0;
  if (r == 0.0) {
    s = 0.0, c = 1.0;
  } else if (r == 90.0) {
    s = 1.0, c = 0.0;
  } else if (r == 180.0) {
    s = 0.0, c = -1.0;
  } else if (r == 270.0) {
    s = -1.0, c = 0.0;
  } else if (r == 45.0 || r == 135.0 || r == 225.0 || r == 315.0) {  // fmod(r, 90) == 45, without the call
    // Equal magnitudes, so that a quarter turn's half angle gives x == w exactly.
    const double h = std::sqrt(0.5);
    s = r < 180.0 ? h : -h;
    c = (r < 90.0 || r > 270.0) ? h : -h;
  } else {
    s = std::sin(r * kPi / 180.0);
    c = std::cos(r * kPi / 180.0);
  }
}

// Radians to degrees in [0, 360), snapped to a whole degree within 1e-3, never -0 or 360.
float ToReadableDegrees(double rad) {
  double d = std::fmod(rad * 180.0 / kPi, 360.0);
  if (d < 0.0) d += 360.0;
  double whole = std::round(d);
  if (std::fabs(d - whole) < 1e-3) d = whole;
  float f = static_cast<float>(d);
  if (f >= 360.0f || f == 0.0f) f = 0.0f;
  return f;
}

Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
  // Columns are the rotated axes; m[row][col].
  double m00 = right.x, m01 = up.x, m02 = forward.x;
  double m10 = right.y, m11 = up.y, m12 = forward.y;
  double m20 = right.z, m21 = up.z, m22 = forward.z;
  double trace = m00 + m11 + m22;
  double qx, qy, qz, qw;
  if (trace > 0.0) {
    double s = std::sqrt(trace + 1.0) * 2.0;
    qw = 0.25 * s;
    qx = (m21 - m12) / s;
    qy = (m02 - m20) / s;
    qz = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    qw = (m21 - m12) / s;
    qx = 0.25 * s;
    qy = (m01 + m10) / s;
    qz = (m02 + m20) / s;
  } else if (m11 > m22) {
    double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    qw = (m02 - m20) / s;
    qx = (m01 + m10) / s;
    qy = 0.25 * s;
    qz = (m12 + m21) / s;
  } else {
    double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    qw = (m10 - m01) / s;
    qx = (m02 + m20) / s;
    qy = (m12 + m21) / s;
    qz = 0.25 * s;
  }
  return Quaternion::Normalize(
      {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)});
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  double sx, cx, sy, cy, sz, cz;
  SinCosDeg(xDeg * 0.5, sx, cx);
  SinCosDeg(yDeg * 0.5, sy, cy);
  SinCosDeg(zDeg * 0.5, sz, cz);
  // qy * qx * qz expanded.
  return {static_cast<float>(sx * cy * cz + cx * sy * sz), static_cast<float>(cx * sy * cz - sx * cy * sz),
          static_cast<float>(cx * cy * sz - sx * sy * cz), static_cast<float>(cx * cy * cz + sx * sy * sz)};
}

Vector3 Quaternion::eulerAngles() const {
  // With half angles a, b, c of x, y, z and q = qy * qx * qz:
  //   w - x = (cos a - sin a) cos(b + c)    y + z = (cos a - sin a) sin(b + c)
  //   w + x = (cos a + sin a) cos(b - c)    y - z = (cos a + sin a) sin(b - c)
  // which stays well conditioned everywhere except exactly at the poles of x.
  double qx = x, qy = y, qz = z, qw = w;
  double p = (qw - qx) * (qw - qx) + (qy + qz) * (qy + qz);  // ~ 1 - sin(x)
  double m = (qw + qx) * (qw + qx) + (qy - qz) * (qy - qz);  // ~ 1 + sin(x)
  double n = p + m;
  if (n == 0.0) return Vector3::zero();
  double ex = std::atan2(m - p, 2.0 * std::sqrt(p * m));
  double ey, ez;
  constexpr double kPole = 1e-10;
  if (p <= kPole * n) {
    // x = +90: only y - z is defined; put it all in y.
    ey = 2.0 * std::atan2(qy - qz, qw + qx);
    ez = 0.0;
  } else if (m <= kPole * n) {
    // x = -90: only y + z is defined.
    ey = 2.0 * std::atan2(qy + qz, qw - qx);
    ez = 0.0;
  } else {
    double sum = std::atan2(qy + qz, qw - qx);
    double diff = std::atan2(qy - qz, qw + qx);
    ey = sum + diff;
    ez = sum - diff;
  }
  return {ToReadableDegrees(ex), ToReadableDegrees(ey), ToReadableDegrees(ez)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
  double len = std::sqrt(static_cast<double>(axis.x) * axis.x + static_cast<double>(axis.y) * axis.y +
                         static_cast<double>(axis.z) * axis.z);
  if (len < 1e-12) return identity();
  double s, c;
  SinCosDeg(angleDeg * 0.5, s, c);
  s /= len;
  return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s), static_cast<float>(axis.z * s),
          static_cast<float>(c)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  Quaternion q = normalized();
  double w = Mathf::Clamp(q.w, -1.0f, 1.0f);
  double s = std::sqrt(1.0 - w * w);
  angleDeg = static_cast<float>(2.0 * std::acos(w) * 180.0 / kPi);
  if (s < 1e-6) {
    axis = Vector3::right();
  } else {
    axis = {static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s)};
  }
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
  r.Normalize();
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  float d = Vector3::Dot(a, b);
  if (d < -0.999999f) {
    // Opposite: half a turn about any axis perpendicular to from.
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  float n = Dot(q, q);
  if (n <= 0.0f) return identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
  return d > kDotEqual ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b0, float t) {
  Quaternion b = b0;
  double d = Dot(a, b);
  if (d < 0.0) {
    // Take the short way.
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  double wa, wb;
  if (d > 0.9995) {
    wa = 1.0 - t;
    wb = t;
  } else {
    double theta = std::acos(d);
    double s = std::sin(theta);
    wa = std::sin((1.0 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Normalize({static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                    static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  float u = 1.0f - t;
  return Normalize({u * a.x + sign * t * b.x, u * a.y + sign * t * b.y, u * a.z + sign * t * b.z,
                    u * a.w + sign * t * b.w});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  double n = std::sqrt(static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                       static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w);
  if (n < 1e-12) return identity();
  return {static_cast<float>(q.x / n), static_cast<float>(q.y / n), static_cast<float>(q.z / n),
          static_cast<float>(q.w / n)};
}

bool operator==(const Quaternion& a, const Quaternion& b) {
  return std::fabs(Quaternion::Dot(a, b)) > kDotEqual;
}

std::string Quaternion::ToString() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.5f, %.5f, %.5f, %.5f)", static_cast<double>(x), static_cast<double>(y),
                static_cast<double>(z), static_cast<double>(w));
  return buf;
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) { return os << q.ToString(); }

}  // namespace engine
