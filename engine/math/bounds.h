/*
 * Stores a box as its centre and half-size, and derives the corners from them whenever a test or a
 * change needs them.
 */
#pragma once

#include "engine/math/vector3.h"

namespace engine {

// Axis-aligned box. All tests include the faces.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  // Takes the full size, not the half-size: a size of 4 gives extents of 2.
  Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.0f; }
  void SetSize(const Vector3& size) { extents = size * 0.5f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  // The opposite face stays put, so both centre and size change: a box from 0 to 4 with its
  // minimum set to 2 gets centre 3 and extents 1.
  void SetMin(const Vector3& min) { SetMinMax(min, max()); }
  void SetMax(const Vector3& max) { SetMinMax(min(), max); }
  // A minimum above the maximum is not swapped; the extents turn negative and Contains then fails
  // for every point.
  void SetMinMax(const Vector3& min, const Vector3& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
  }

  bool Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  void Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  // Two opposite corners are enough for an axis-aligned box.
  void Encapsulate(const Bounds& b) {
    Encapsulate(b.center - b.extents);
    Encapsulate(b.center + b.extents);
  }
  // Grows the size (not the extents) by amount on each axis.
  void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
  void Expand(const Vector3& amount) { extents += amount * 0.5f; }
  bool Intersects(const Bounds& b) const {
    Vector3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
    return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z;
  }
  // The point itself when inside.
  Vector3 ClosestPoint(const Vector3& p) const { return Vector3::Min(Vector3::Max(p, min()), max()); }
  // Zero for a point inside or on a face.
  float SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

  friend bool operator==(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
  }
};

}  // namespace engine
