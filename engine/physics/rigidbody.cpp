/*
 * Moves 3D bodies by simple integration under one gravity vector that they share. AddForce changes
 * only the velocity; FixedUpdate then adds gravity, clears the frozen axes and shifts the
 * transform, so a force along a frozen axis is discarded there.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

Vector3& Gravity() {
  static Vector3 g{0.f, -9.81f, 0.f};
  return g;
}

const bool kReset = [] {
  Runtime::AddReset(engine::ResetStage::Services, [] { Gravity() = Vector3(0.f, -9.81f, 0.f); });
  return true;
}();

}  // namespace
ENGINE_REGISTER(Rigidbody).Base<Behaviour>().Fields(ENGINE_FIELDS(mass, useGravity, isKinematic,
                                                                  constraints));

Vector3 Rigidbody::gravity() { return Gravity(); }
void Rigidbody::SetGravity(const Vector3& g) { Gravity() = g; }

void Rigidbody::AddForce(const Vector3& force) {
  // A zero mass would divide by zero below.
  if (isKinematic || mass <= 0.f) return;
  velocity = velocity + force * (Time::fixedDeltaTime() / mass);
}

void Rigidbody::FixedUpdate() {
  if (isKinematic) return;
  const float dt = Time::fixedDeltaTime();
  if (useGravity) velocity = velocity + Gravity() * dt;
  if (HasFlag(constraints, RigidbodyConstraints::FreezePositionX)) velocity.x = 0.f;
  if (HasFlag(constraints, RigidbodyConstraints::FreezePositionY)) velocity.y = 0.f;
  if (HasFlag(constraints, RigidbodyConstraints::FreezePositionZ)) velocity.z = 0.f;
  if (velocity.sqrMagnitude() == 0.f) return;
  transform()->SetPosition(transform()->position() + velocity * dt);
}

}  // namespace engine
