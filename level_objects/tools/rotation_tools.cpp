/*
 * Turns finger movement, or plain frame time, into rotation about one axis, and measures a
 * player's effort as accumulated seconds. The finger-driven components attach their handlers in
 * OnEnable through the whileEnabled scope, and each handler compares the finger's present place
 * with its previous one. A dial may also push its turning time into a meter, so the meter's total
 * can come from two sources: its own area test and the dial.
 */
#include "level_objects/tools/rotation_tools.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/runtime/time.h"
#include "level_objects/core/required_fields.h"
#include "level_objects/core/selection.h"
#include "scripting/presentation/step_audio.h"

namespace level_objects {

ENGINE_REGISTER(GetTimeInsideArea)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(targetArea, insideObject, moveInsideArea, soundFx));
ENGINE_REGISTER(DragToRotate)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectArea, rotationSpeed, rotatedTransform, timeProgress));
ENGINE_REGISTER(RotateAccordingToFinger)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(_selectable, target, rotationSpeed, minZ, maxZ))
    .Method("SetMinZ", &RotateAccordingToFinger::SetMinZ)
    .Method("SetMaxZ", &RotateAccordingToFinger::SetMaxZ);
ENGINE_REGISTER(RotateUpdate)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(speedRotate, target))
    .Method("SetIsRotate", &RotateUpdate::SetIsRotate);

namespace {

// Depth is fixed at 0, so the difference of two such points is purely on-screen movement, and two
// points converted to world space are taken at the same depth.
engine::Vector3 ScreenPoint(const engine::Finger& finger) {
  return {finger.screenPosition.x, finger.screenPosition.y, 0.f};
}

}  // namespace

// ---- GetTimeInsideArea

void GetTimeInsideArea::OnEnable() {
  // The result is not used: the handlers are attached even when a reference is absent, so
  // FingerUpdate has to test both references itself.
  CheckRequired(*this, targetArea, insideObject);
  engine::LifetimeScope& hooks = whileEnabled();
  hooks.Listen(engine::TouchInput::OnFingerUpdate, this, &GetTimeInsideArea::FingerUpdate);
  hooks.Listen(engine::TouchInput::OnFingerDown, this, &GetTimeInsideArea::FingerDown);
}

// Seeds the previous position at the press. Without it the first update would be measured against
// the end of the last press, and that jump would count as movement.
void GetTimeInsideArea::FingerDown(engine::Finger* finger) { prevFingerPos = ScreenPoint(*finger); }

void GetTimeInsideArea::FingerUpdate(engine::Finger* finger) {
  currentFingerPos = ScreenPoint(*finger);
  scripting::BaseArea* area = targetArea.get();
  const engine::GameObject* object = insideObject.get();
  if (area != nullptr && object != nullptr) {
    const engine::Vector3 at = object->transform()->position();
    const bool inside = area->ContainsWorldSpace({at.x, at.y});
    // Compared squared, which saves a root: the limit of 1e-10 stands for a shift of 0.00001
    // pixel, so a move of one pixel (squared 1) counts.
    const bool moved = (currentFingerPos - prevFingerPos).sqrMagnitude() >= kStillSquared;
    if (inside && (!moveInsideArea || moved)) {
      scripting::PlayStepSound(*this, soundFx);
      insideTime += engine::Time::deltaTime();
    }
  }
  // Stored on updates outside the area too, so that movement is measured from one update to the
  // next and not from the last counted one.
  prevFingerPos = currentFingerPos;
}

// ---- DragToRotate

float DragToRotate::SignedAngle(const engine::Vector2& from, const engine::Vector2& to) {
  // From (1, 0) to (0, 1) the cosine is 0, which gives 90 degrees, and the cross product is 1, so
  // the result is +90; swapping the vectors makes the cross product -1 and the result -90.
  const double fx = from.x, fy = from.y, tx = to.x, ty = to.y;
  const double lengths = std::sqrt((fx * fx + fy * fy) * (tx * tx + ty * ty));
  if (lengths < 1e-15) return 0.f;
  // Rounding can push the quotient slightly past 1 for parallel vectors, and acos would then
  // return NaN; the clamp prevents that.
  const double cosine = std::clamp((fx * tx + fy * ty) / lengths, -1.0, 1.0);
  const double degrees = std::acos(cosine) * 180.0 / std::numbers::pi;
  return static_cast<float>(fx * ty - fy * tx >= 0.0 ? degrees : -degrees);
}

void DragToRotate::OnEnable() {
  CheckRequired(*this, selectArea, rotatedTransform);
  engine::LifetimeScope& hooks = whileEnabled();
  hooks.Listen(engine::TouchInput::OnFingerDown, this, &DragToRotate::FingerDown);
  hooks.Listen(engine::TouchInput::OnFingerUpdate, this, &DragToRotate::FingerUpdate);
  hooks.Listen(engine::TouchInput::OnFingerUp, this, &DragToRotate::FingerUp);
}

bool DragToRotate::FingerDirection(const engine::Finger& finger, engine::Vector2& direction) const {
  const engine::Camera* camera = engine::Camera::main();
  const engine::Transform* dial = rotatedTransform.get();
  // On false, direction is left unwritten, so callers must return without reading it.
  if (camera == nullptr || dial == nullptr) return false;
  const engine::Vector3 centre = camera->WorldToScreenPoint(dial->position());
  direction = {finger.screenPosition.x - centre.x, finger.screenPosition.y - centre.y};
  return true;
}

void DragToRotate::FingerDown(engine::Finger* finger) {
  scripting::BoxArea* area = selectArea.get();
  engine::Camera* camera = engine::Camera::main();
  if (area == nullptr || camera == nullptr) return;
  if (!area->ContainsScreenPosition(finger->screenPosition, camera)) return;
  engine::Vector2 direction;
  if (!FingerDirection(*finger, direction)) return;
  touchedInside = true;
  // The direction at the press is the base for the first update, which then sees only the turn
  // made since.
  prevFingerDirection = direction;
}

void DragToRotate::FingerUpdate(engine::Finger* finger) {
  if (!touchedInside) return;
  engine::Vector2 current;
  if (!FingerDirection(*finger, current)) return;
  const float angle = SignedAngle(prevFingerDirection, current);
  // Stored before the zero test, so that the next angle starts from the latest direction even when
  // this update turns nothing.
  prevFingerDirection = current;
  if (angle == 0.f) return;
  // Only the sense of the circling counts: the dial turns at its own pace.
  engine::Transform* dial = rotatedTransform.get();
  // The dial needs no null test here, because FingerDirection has already failed without one. At a
  // rotationSpeed of 90 and a frame of 0.02 s the step is 1.8 degrees, however far the finger
  // went.
  const float step = rotationSpeed * engine::Time::deltaTime();
  dial->RotateAround(dial->position(), dial->forward(), angle > 0.f ? step : -step);
  if (GetTimeInsideArea* meter = timeProgress.get()) meter->IncreaseTime(engine::Time::deltaTime());
}

void DragToRotate::FingerUp(engine::Finger*) { touchedInside = false; }

// ---- RotateAccordingToFinger

void RotateAccordingToFinger::OnEnable() {
  CheckRequired(*this, _selectable, target);
  engine::LifetimeScope& hooks = whileEnabled();
  hooks.Listen(engine::TouchInput::OnFingerUpdate, this, &RotateAccordingToFinger::FingerUpdate);
  hooks.Listen(engine::TouchInput::OnFingerUp, this, &RotateAccordingToFinger::FingerUp);
}

void RotateAccordingToFinger::FingerUpdate(engine::Finger* finger) {
  engine::Transform* tilted = target.get();
  const engine::Camera* camera = engine::Camera::main();
  if (!IsHeld(_selectable) || tilted == nullptr || camera == nullptr) return;
  const float now = camera->ScreenToWorldPoint(ScreenPoint(*finger)).x;
  const float before =
      camera->ScreenToWorldPoint({finger->lastScreenPosition.x, finger->lastScreenPosition.y, 0.f}).x;
  // With rotationSpeed 100, a slide of 0.2 world units to the right takes 20 degrees off: a tilt
  // of 10 becomes -10.
  float z = tilted->eulerAngles().z - (now - before) * rotationSpeed;
  // On the -180..180 scale, so that a lever just below 0 reads as a small negative tilt.
  if (z > 180.f) z -= 360.f;
  // A reading of 350 arrives here as -10 and stays there under limits of -30 and 0; unshifted it
  // would have been clamped to 0. std::clamp needs minZ to be no greater than maxZ. The new
  // rotation has x and y angles of 0, whatever they were before.
  tilted->SetRotation(engine::Quaternion::Euler(0.f, 0.f, std::clamp(z, minZ, maxZ)));
}

void RotateAccordingToFinger::FingerUp(engine::Finger*) {
  if (IsHeld(_selectable)) _selectable->Deselect();
}

// ---- RotateUpdate

void RotateUpdate::OnEnable() { CheckRequired(*this, target); }

void RotateUpdate::Update() {
  // While off, the target keeps the angle it has reached, and turning resumes from there.
  if (!isRotate) return;
  if (engine::Transform* spun = target.get())
    spun->Rotate(engine::Vector3(0.f, 0.f, 1.f), speedRotate * engine::Time::deltaTime(),
                 engine::Space::Self);
}

}  // namespace level_objects
