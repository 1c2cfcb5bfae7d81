/*
 * Moves a target up or down in fixed steps as the finger strokes vertically, and completes once
 * the target is found at or below the win height. A press on the selected object sets the position
 * strokes are measured from, and each counted update picks a speed from the target's height,
 * applies the limits, steps and moves that position on. The speed field is overwritten as the
 * target moves, while tempSpeed keeps the configured value, so initialisation must run first.
 */
#include "mechanics/path/drag_to_push.h"

#include "engine/core/type_registry.h"
#include "mechanics/core/gesture_wait.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(DragToPush)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(selectable, dragTarget, pushBackObjRb, pushBackObj, maxPushUp, maxYPosition,
                          winYPosition, speed, touchYPosition, pushSFX, completePushSFX));

engine::Task<> DragToPush::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // This copy must be taken before an update lowers speed, or the resistance would be subtracted
  // from a reduced value.
  tempSpeed = speed;
}

engine::Task<> DragToPush::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &DragToPush::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &DragToPush::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &DragToPush::FingerUpHandler);
  co_await WaitForFlag(completed, *this, token);
}

void DragToPush::FingerDownHandler(engine::Finger* finger) {
  if (finger == nullptr) return;
  if (Require(selectable, *this).isSelected()) prevScreenPosition = finger->screenPosition;
}

void DragToPush::PushBack() {
  engine::Rigidbody2D& body = Require(pushBackObjRb, *this);
  if (Require(pushBackObj, *this).position().y <= maxPushUp) {
    body.AddForce(engine::Vector2(0.f, kPushBackImpulse), engine::ForceMode2D::Impulse);
  } else {
    // Without this the body would coast on upwards from the impulses it has already had.
    body.SetVelocity(engine::Vector2(0.f, 0.f));
  }
}

void DragToPush::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr) return;
  PushBack();
  const engine::Vector2 at = finger->screenPosition;
  // The threshold is a squared length, so a stroke counts from about 0.32 pixels on.
  dragging = (at - prevScreenPosition).sqrMagnitude() >= kMinStroke;
  // Small moves add up: the last counted position stays until a move counts.
  if (!Require(selectable, *this).isSelected() || !dragging) return;

  engine::Transform& target = Require(dragTarget, *this);
  const float y = target.position().y;
  if (winYPosition < y && y < touchYPosition) {
    // Taken from tempSpeed so that resistance does not pile up: a configured 2 gives 0.5 at each
    // update in the zone, a step of 0.05 instead of 0.2.
    speed = tempSpeed - kResistance;
    platform::Haptics::Play(platform::HapticStrength::Medium);
    scripting::PlayStepSound(*this, pushSFX);
  } else {
    speed = tempSpeed;
  }
  // This is the height before this update's step, so a step that crosses the line is noticed at
  // the next counted update, which also removes the overshoot.
  if (y <= winYPosition) {
    completed = true;
    scripting::PlayStepSound(*this, completePushSFX);
    engine::Vector3 p = target.position();
    p.y = winYPosition;
    target.SetPosition(p);
  }
  if (target.position().y >= maxYPosition) {
    engine::Vector3 p = target.position();
    p.y = maxYPosition;
    target.SetPosition(p);
  }
  const float step = kStepFactor * speed;
  // Only the sign of the vertical move matters; a longer stroke gives no longer step, and a purely
  // horizontal one moves nothing.
  if (!completed && at.y < prevScreenPosition.y) target.Translate(engine::Vector3(0.f, -step, 0.f));
  if (!completed && at.y > prevScreenPosition.y) target.Translate(engine::Vector3(0.f, step, 0.f));
  prevScreenPosition = at;
}

void DragToPush::FingerUpHandler(engine::Finger*) {
  engine::SelectableObject& s = Require(selectable, *this);
  if (s.isSelected()) s.Deselect();
}

}  // namespace mechanics
