#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {

// Axes a 3D body may not move or turn along.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// A 3D body. The game never collides 3D bodies (its 3D physics is ray casts against box
// colliders), so a body only moves by its velocity and gravity, each fixed step, along the axes
// its constraints leave free.
class Rigidbody : public Behaviour {
 public:
  float mass = 1.f;
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  Vector3 velocity = Vector3::zero();

  void FixedUpdate() override;
  // A force acting for one fixed step.
  void AddForce(const Vector3& force);

  // Gravity of 3D bodies (default (0, -9.81, 0)).
  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
};

}  // namespace engine
