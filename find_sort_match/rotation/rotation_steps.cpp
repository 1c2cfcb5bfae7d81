/*
 * Turns or swaps pieces in answer to taps, twists and holds. The script steps subscribe to finger
 * events and then wait on a flag or condition, while their handlers do the visible work;
 * RotateAfterSelect does the same kind of work as a behaviour, with no wait. State passes between
 * handlers in member fields: a press records what the later updates need, and a release settles
 * the result.
 */
#include "find_sort_match/rotation/rotation_steps.h"

#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/slots/drop_slots.h"
#include "mechanics/tap/tap_support.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace find_sort_match {

using scripting::Require;
using scripting::VisualAction;

ENGINE_REGISTER(TapToRotate)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(tapArea, ease, rotateObject, tweenDuration, rotateSound, completedTrigger));
ENGINE_REGISTER(RotateDetect)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(col, rotateObject, startAngle, endAngle));
ENGINE_REGISTER(RotateAfterSelect)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(targetArea, isMultiTarget, ease, duration, layerMask));
ENGINE_REGISTER(TapToTransform).Base<VisualAction>().Fields(ENGINE_FIELDS(target, before, after, tapSound));

namespace {

// The finger's world point at depth 0 through the main camera; false without a camera.
bool FingerWorldPoint(const engine::Finger& finger, engine::Vector2& point) {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return false;
  const engine::Vector3 p =
      camera->ScreenToWorldPoint({finger.screenPosition.x, finger.screenPosition.y, 0.f});
  point = {p.x, p.y};
  return true;
}

}  // namespace

// ---- TapToRotate

engine::Task<> TapToRotate::OnExecuting(engine::CancellationToken token) {
  // Cleared at the start so that an earlier value cannot end this run. completedTrigger is left
  // alone, so if it is already set the wait's condition holds from the outset.
  complete = false;
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerTap, this, &TapToRotate::FingerTapHandler);
  co_await mechanics::WaitForCondition([this] { return complete || completedTrigger; }, *this, token);
}

void TapToRotate::FingerTapHandler(engine::Finger* finger) {
  // isRotate stays set for the length of a turn, so a tap in that time is dropped rather than
  // queued.
  if (finger == nullptr || finger->isOverInterface || isRotate) return;
  if (!mechanics::AreaHoldsFinger(tapArea, *finger, nullptr, *this)) return;
  StartCoroutine(Turn());
}

engine::Routine TapToRotate::Turn() {
  isRotate = true;
  engine::Transform& turned = Require(rotateObject, *this);
  // The target is worked out from the current angle: a piece at 90 goes to 0, and one at 0 goes to
  // -90. The x and y angles are driven to 0 as well.
  const float z = turned.eulerAngles().z;
  engine::Tweens::Rotate(&turned, engine::Vector3(0.f, 0.f, z - 90.f), tweenDuration).SetEase(ease);
  scripting::PlayStepSound(*this, rotateSound);
  // Waits as long as the tween runs before taps count again. A tap accepted earlier would read a
  // half-finished angle and take its quarter turn from there, leaving the piece off the right
  // angles.
  co_yield engine::WaitForSeconds{tweenDuration};
  isRotate = false;
  platform::Haptics::Medium();
}

// ---- RotateDetect

engine::Task<> RotateDetect::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &RotateDetect::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &RotateDetect::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &RotateDetect::FingerUpHandler);
  co_await mechanics::WaitForFlag(completedTrigger, *this, token);
}

bool RotateDetect::FingerOnGrip(const engine::Finger& finger) const {
  engine::Vector2 p;
  if (!FingerWorldPoint(finger, p)) return false;
  const engine::Collider2D* grip = col.get();
  // The grip counts only if it is the very collider OverlapPoint returns; another collider
  // returned for the same point hides it.
  return grip != nullptr && engine::Physics2D::OverlapPoint(p) == grip;
}

float RotateDetect::PointerAngle() const {
  const engine::Vector3 m = engine::Input::mousePosition();
  // Measured about screenPos, which FingerDownHandler must have set from the object's position.
  // The result lies between -180 and 180.
  return std::atan2(m.y - screenPos.y, m.x - screenPos.x) * kRadToDeg;
}

void RotateDetect::FingerDownHandler(engine::Finger* finger) {
  isFingerDown = true;
  if (finger == nullptr || !FingerOnGrip(*finger)) return;
  const engine::Camera* camera = engine::Camera::main();
  engine::Transform& turned = Require(rotateObject, *this);
  // The camera needs no null test here, because FingerOnGrip has already returned false if there
  // is none.
  screenPos = camera->WorldToScreenPoint(turned.position());
  const engine::Vector3 r = turned.right();
  // Stores the gap between the object's angle and the pointer's, so the object does not jump when
  // grabbed. With the object at 30 and the pointer at 50 the offset is -20; moving the pointer to
  // 80 then gives 60.
  angleOffset = std::atan2(r.y, r.x) * kRadToDeg - PointerAngle();
}

void RotateDetect::FingerUpdateHandler(engine::Finger* finger) {
  // The grip is tested on every update, so turning pauses while the finger is off col and resumes
  // from the pointer's angle once it is back.
  if (finger == nullptr || !isFingerDown || !FingerOnGrip(*finger)) return;
  Require(rotateObject, *this).SetEulerAngles({0.f, 0.f, PointerAngle() + angleOffset});
}

void RotateDetect::FingerUpHandler(engine::Finger*) {
  isFingerDown = false;
  engine::Transform& turned = Require(rotateObject, *this);
  const float z = turned.localRotation().z;
  // The range is compared with a quaternion component, not degrees: for a turn about z alone, -0.1
  // to 0.1 accepts about 11 degrees either way. Outside it the piece stays as it was left.
  if (startAngle < z && z < endAngle) turned.SetLocalEulerAngles({0.f, 0.f, 0.f});
}

// ---- RotateAfterSelect

void RotateAfterSelect::OnEnable() {
  // Read anew at each enabling, so a piece enabled while already turned goes back to that turn.
  startRotation = transform()->eulerAngles();
  selectable = gameObject()->GetComponent<engine::SelectableObject>();
  whileEnabled().Listen(engine::TouchInput::OnFingerUpdate, this, &RotateAfterSelect::FingerUpdateHandler);
  whileEnabled().Listen(engine::TouchInput::OnFingerUp, this, &RotateAfterSelect::FingerUpHandler);
}

void RotateAfterSelect::Dispose() {
  engine::TouchInput::OnFingerUpdate.Remove(this, &RotateAfterSelect::FingerUpdateHandler);
  engine::TouchInput::OnFingerUp.Remove(this, &RotateAfterSelect::FingerUpHandler);
}

bool RotateAfterSelect::Held() const {
  const engine::SelectableObject* s = selectable.get();
  return s != nullptr && s->isSelected();
}

void RotateAfterSelect::FingerUpdateHandler(engine::Finger*) {
  // Updates keep coming during a hold, and isRotating lets only the first of them start the tween.
  // It is cleared at the release, not when the tween ends.
  if (!Held() || isRotating) return;
  isRotating = true;
  // KillWith ties the tween to this component's life, since it drives the component's own
  // transform.
  engine::Tweens::Rotate(transform(), {0.f, 0.f, 0.f}, duration).SetEase(ease).KillWith(untilDestroyed());
}

void RotateAfterSelect::FingerUpHandler(engine::Finger*) {
  if (!Held()) return;
  // Cleared before the drop is judged, so the next hold straightens the piece again whichever way
  // this one ends.
  isRotating = false;
  const engine::Vector3 p = transform()->position();
  bool inPlace = false;
  if (isMultiTarget) {
    // The piece's own position is tested, not the finger's. In this mode anything the ray finds on
    // layerMask within kSlotRayLength counts as a slot, and targetArea is not consulted, so it may
    // stay empty.
    inPlace = static_cast<bool>(mechanics::CastAlongForward(*this, {p.x, p.y}, kSlotRayLength, layerMask));
  } else {
    inPlace = Require(targetArea, *this).ContainsWorldSpace({p.x, p.y});
  }
  if (inPlace) return;
  engine::Tweens::Rotate(transform(), startRotation, duration).SetEase(ease).KillWith(untilDestroyed());
}

// ---- TapToTransform

engine::Task<> TapToTransform::OnExecuting(engine::CancellationToken token) {
  complete = false;
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerTap, this, &TapToTransform::FingerTapHandler);
  co_await mechanics::WaitForFlag(complete, *this, token);
}

void TapToTransform::FingerTapHandler(engine::Finger* finger) {
  if (finger == nullptr || !mechanics::AreaHoldsFinger(target, *finger, nullptr, *this)) return;
  scripting::PlayStepSound(*this, tapSound);
  platform::Haptics::Medium();
  Require(before, *this).SetActive(false);
  Require(after, *this).SetActive(true);
  // Raised last, so the step ends with the swap already made.
  complete = true;
}

}  // namespace find_sort_match
