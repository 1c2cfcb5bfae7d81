#pragma once

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "framework/utilities/math/bound2d.h"
#include "framework/utilities/math/rounding.h"

namespace framework {

struct Vector3Extension {
  // The tolerance bounds the squared distance, not the distance.
  static bool Compare(const engine::Vector3& v1, const engine::Vector3& v2, double epsilon) {
    return static_cast<double>((v1 - v2).sqrMagnitude()) <= epsilon;
  }
  // A random x, then y, inside the bound (limits included); v's z.
  static engine::Vector3 RandomInBound2D(const engine::Vector3& v, const Bound2D& bound);
  // All three axes count.
  static bool InsideCircle(const engine::Vector3& v, const engine::Vector3& center, float radius) {
    return (v - center).sqrMagnitude() <= radius * radius;
  }
  // Each component to `digit` places (0..15); other digit counts log an error and return the vector as it is.
  static engine::Vector3 Round(const engine::Vector3& vector3, int digit,
                               MidpointRounding rounding = MidpointRounding::ToEven);
  static engine::Vector2 Round(const engine::Vector2& vector2, int digit,
                               MidpointRounding rounding = MidpointRounding::ToEven);
};

}  // namespace framework
