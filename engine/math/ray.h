#pragma once

#include "engine/math/vector3.h"

namespace engine {

// A half-line: an origin and a unit direction (a zero direction stays zero).
struct Ray {
  Vector3 origin;
  Vector3 direction;

  Ray() = default;
  Ray(const Vector3& origin_, const Vector3& direction_)
      : origin(origin_), direction(direction_.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
