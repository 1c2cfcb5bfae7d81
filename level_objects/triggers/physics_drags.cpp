/*
 * Gives two ways for a held object to follow the finger: one steers a rigid body by its velocity,
 * the other eases a transform along one axis and refuses to go backwards. Both turn the finger
 * into a world point through the main camera, and do nothing when there is none.
 */
#include "level_objects/triggers/physics_drags.h"

#include <limits>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "scripting/presentation/step_audio.h"

namespace level_objects {

ENGINE_REGISTER(DraggableObjectByPhysics).Base<mechanics::DraggableObject>().Fields(ENGINE_FIELDS(speed));
ENGINE_REGISTER(DraggableObjectMoveAxis).Base<mechanics::DraggableObject>().Fields(ENGINE_FIELDS(axisMove));

namespace {

// The finger's screen point at the camera's own depth.
bool FingerPoint(const engine::Finger& finger, engine::Vector3& point) {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return false;
  point = camera->ScreenToWorldPoint({finger.screenPosition.x, finger.screenPosition.y, 0.f});
  return true;
}

}  // namespace

// ---- DraggableObjectByPhysics

void DraggableObjectByPhysics::Awake() {
  // Looked up once and kept; the handlers test it again, so an object without a body simply does
  // not move.
  rb = gameObject()->GetComponent<engine::Rigidbody2D>();
  if (rb.get() == nullptr)
    engine::Log::Error(GetType().name() + " on \"" + gameObject()->name() +
                       "\": no Rigidbody2D, it does not move");
}

void DraggableObjectByPhysics::FingerUpdateHandler(engine::Finger* finger) {
  engine::Rigidbody2D* body = rb.get();
  engine::Vector3 point;
  if (!IsHeld() || body == nullptr || !FingerPoint(*finger, point)) return;
  const engine::Vector3 d = point - transform()->position();
  const float length = d.magnitude();
  // An offset of (3, 4, 0) has length 5 and unit (0.6, 0.8), so a speed of 10 gives a velocity of
  // (6, 8). Within kStopDistance the zero vector halts the body and avoids dividing by a length
  // near 0.
  const engine::Vector3 unit = length > kStopDistance ? d / length : engine::Vector3();
  body->SetVelocity({unit.x * speed, unit.y * speed});
}

void DraggableObjectByPhysics::FingerUpHandler(engine::Finger*) {
  if (!IsHeld()) return;
  selectable->Deselect();
  // No further update will change the velocity after the release, so it is zeroed here to keep the
  // body from drifting on.
  if (engine::Rigidbody2D* body = rb.get()) body->SetVelocity({0.f, 0.f});
}

// ---- DraggableObjectMoveAxis

bool DraggableObjectMoveAxis::CheckLock(const engine::Finger& finger) const {
  engine::Vector3 point;
  // Without a camera the move counts as locked.
  if (!FingerPoint(finger, point)) return true;
  // True means the move is refused. For Right, an object at x 2 with a goal at 1.5 gives -0.5 and
  // is locked, while a goal at 2.5 is free.
  const engine::Vector3 d = point + offset - transform()->position();
  switch (axisMove) {
    case EDirection::Left:
      return d.x > 0.f;
    case EDirection::Right:
      return d.x < 0.f;
    case EDirection::Up:
      return d.y < 0.f;
    case EDirection::Down:
      return d.y > 0.f;
  }
  return true;
}

void DraggableObjectMoveAxis::FingerUpdateHandler(engine::Finger* finger) {
  engine::Transform* moved = go.get();
  engine::Vector3 point;
  if (!IsHeld() || moved == nullptr || CheckLock(*finger) || !FingerPoint(*finger, point)) return;
  const engine::Vector3 at = moved->position();
  const bool horizontal = axisMove == EDirection::Left || axisMove == EDirection::Right;
  // The coordinate off the axis keeps its present value: from (2, 3), a finger at x 5 with an
  // offset of 0.5 gives (5.5, 3, 0).
  const engine::Vector3 goal = horizontal ? engine::Vector3(point.x + offset.x, at.y, 0.f)
                                          : engine::Vector3(at.x, point.y + offset.y, 0.f);
  // velocity is kept between updates because SmoothDamp reads and rewrites it; the infinite limit
  // means no cap on speed.
  moved->SetPosition(engine::Vector3::SmoothDamp(
      at, goal, velocity, smoothTime, std::numeric_limits<float>::infinity(), engine::Time::deltaTime()));
  scripting::PlayStepSound(*this, dragSound);
}

}  // namespace level_objects
