/*
 * Turns an object while a selected finger circles it, and ends the step when a lift finds the
 * angle inside the win window. A press in the area arms the turn, each update compares the
 * finger's angle about the pivot with the one before, and a lift tests the window and sets the
 * flag that the run waits for. The pivot's screen position is stored at initialisation, so that
 * has to come before the first update. The soundOn_ flag is shared by the handlers, the end of the
 * run and Dispose, and tells whether a sound is still to be stopped.
 */
#include "mechanics/path/drag_rotate.h"

#include <cmath>
#include <limits>

#include "engine/core/type_registry.h"
#include "engine/math/mathf.h"
#include "engine/runtime/time.h"
#include "engine/tween/tweens.h"
#include "mechanics/core/gesture_wait.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(DragRotate)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(selectArea, rotatedTransform, rotateSpeed, winAngle, startAngle, delta, dragSound));

namespace {

const engine::Vector2 kScreenUp(0.f, 1.f);

engine::Vector2 ScreenXY(const engine::Camera* camera, const engine::Vector3& world) {
  // With no camera the origin stands in for the position, so callers need no null test of their
  // own.
  if (camera == nullptr) return engine::Vector2(0.f, 0.f);
  const engine::Vector3 p = camera->WorldToScreenPoint(world);
  return engine::Vector2(p.x, p.y);
}

}  // namespace

engine::Task<> DragRotate::OnInitializing() {
  co_await VisualAction::OnInitializing();
  mainCamera = engine::Camera::main();
  pivotScreenPosition = ScreenXY(mainCamera.get(), Require(rotatedTransform, *this).position());
}

engine::Task<> DragRotate::OnEnter(engine::CancellationToken token) {
  co_await VisualAction::OnEnter(token);
  completed = false;
  dragging = false;
  selected = false;
  engine::Transform& turned = Require(rotatedTransform, *this);
  const engine::Vector3 e = turned.eulerAngles();
  // Only z is replaced; the tilt about x and y stays as the scene has it.
  turned.SetEulerAngles(engine::Vector3(e.x, e.y, startAngle));
}

engine::Task<> DragRotate::OnExecuting(engine::CancellationToken token) {
  bool turned = false;  // outlives the scope, which reads it as it ends
  scripting::StepScope run(*this);
  // Ended last: a turn cut short by the level going would leave its sound playing.
  run.OnEnd([this, &turned] {
    // A run that ends normally has had its sound stopped by the lift that set completed, so only a
    // run cut short has something to do here.
    if (!turned && soundOn_) StopDragSound();
  });
  run.Listen(engine::TouchInput::OnFingerDown, this, &DragRotate::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &DragRotate::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &DragRotate::FingerUpHandler);
  co_await WaitForFlag(completed, *this, token);
  turned = true;
}

void DragRotate::FingerDownHandler(engine::Finger* finger) {
  if (finger == nullptr) return;
  if (Require(selectArea, *this).IsSelectedByScreenPosition(finger->screenPosition, mainCamera.get())) {
    selected = true;
    prevFingerScreenPosition = finger->screenPosition;
  }
}

void DragRotate::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr) return;
  const engine::Vector2 at = finger->screenPosition;
  // The bound is the smallest positive float, so this is true for a squared distance above zero,
  // however small.
  dragging = (at - prevFingerScreenPosition).sqrMagnitude() >= std::numeric_limits<float>::denorm_min();
  if (dragging && selected) {
    scripting::PlayStepSound(*this, dragSound);
    soundOn_ = true;
    platform::Haptics::Play(platform::HapticStrength::Light);
    const float a = engine::Vector2::SignedAngle(kScreenUp, prevFingerScreenPosition - pivotScreenPosition);
    const float b = engine::Vector2::SignedAngle(kScreenUp, at - pivotScreenPosition);
    engine::Transform& turned = Require(rotatedTransform, *this);
    // Only the order of the two angles counts, not their difference. A finger going from the right
    // of the pivot (-90) to above it (0) gives a < b, so at 30 degrees a second and a frame of
    // 0.02 s the object turns by +0.6 degrees.
    const float turn = (a < b ? rotateSpeed : -rotateSpeed) * engine::Time::deltaTime();
    // The centre of the turn is the object's own position, so it spins in place.
    turned.RotateAround(turned.position(), turned.forward(), turn);
  }
  prevFingerScreenPosition = at;
}

void DragRotate::FingerUpHandler(engine::Finger*) {
  dragging = false;
  selected = false;
  StopDragSound();
  // The test does not ask whether the lifted finger had selected the object.
  completed = CheckWinCondition();
  if (completed) StartCoroutine(WinRotate());
}

void DragRotate::StopDragSound() {
  scripting::StopStepSound(*this, dragSound);
  soundOn_ = false;
}

bool DragRotate::InWinWindow(float a, float winAngle, float delta) {
  const float wrapped = std::fmod(a, 360.f);
  // Angles are read back from 0 up to 360, so a negative target is moved up by a full turn: -30
  // with delta 5 becomes the window 325 to 335, and a reading of 330 passes.
  if (winAngle < 0.f) return winAngle + 360.f - delta < wrapped && wrapped < winAngle + 360.f + delta;
  // A window about zero is cut in two by the wrap: with delta 5, readings of 3 and 357 both pass.
  if (winAngle == 0.f)
    return (0.f <= wrapped && wrapped < delta) || (360.f - delta < wrapped && wrapped <= 360.f);
  // Both ends are excluded, so a delta of 0 lets no angle through.
  return winAngle - delta < a && a < winAngle + delta;
}

bool DragRotate::CheckWinCondition() const {
  return InWinWindow(Require(rotatedTransform, *this).eulerAngles().z, winAngle, delta);
}

engine::Vector2 DragRotate::GetFingerDirectionFromTargetPivot(
    const engine::Vector2& fingerScreenPosition) const {
  // The pivot is projected anew at each call, whereas FingerUpdateHandler works with the stored
  // one.
  return fingerScreenPosition - ScreenXY(mainCamera.get(), Require(rotatedTransform, *this).position());
}

float DragRotate::GetRotationAngle(const engine::Vector2& fingerScreenPosition) const {
  return engine::Vector2::SignedAngle(kScreenUp, GetFingerDirectionFromTargetPivot(fingerScreenPosition));
}

engine::Routine DragRotate::WinRotate() {
  engine::Transform* turned = rotatedTransform.get();
  if (turned == nullptr) co_return;
  const engine::Vector3 e = turned->eulerAngles();
  engine::Tweens::Rotate(turned, engine::Vector3(e.x, e.y, winAngle), kSnapDuration);
  co_yield engine::WaitForSeconds{kSnapDuration};
}

void DragRotate::Dispose() {
  VisualAction::Dispose();
  if (soundOn_) StopDragSound();
}

}  // namespace mechanics
