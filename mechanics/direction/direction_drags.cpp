/*
 * Runs two gestures on a held object: one moves an object toward a target while the finger goes in
 * a permitted direction, the other stretches an object by the finger's distance from it. Each run
 * hooks its handlers in a StepScope and waits; the handlers do the work and set the flag that ends
 * the wait. Members carry what one event leaves for the next, namely the last counted finger
 * position and the largest scale reached. Neither step clears its completion flag here.
 */
#include "mechanics/direction/direction_drags.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/input/touch.h"
#include "engine/runtime/time.h"
#include "mechanics/core/gesture_wait.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(MultipleDirectionDrag)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(selectable, moveObject, target, dragDirections, speed, dragSound));
ENGINE_REGISTER(DragToStretch)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(selectable, stretchObject, completeScaleY));

namespace {

// Zero depth keeps the distance between two such points purely two-dimensional.
engine::Vector3 ScreenPoint(const engine::Finger& finger) {
  return {finger.screenPosition.x, finger.screenPosition.y, 0.f};
}

}  // namespace

// ---- MultipleDirectionDrag

DragDirection MultipleDirectionDrag::GetDragDirection(const engine::Vector3& prevPos,
                                                      const engine::Vector3& currentPos) {
  // The larger axis decides. From (100, 100) to (130, 110) the change is 30 across and 10 up,
  // which gives Right. A tie falls to the vertical pair, so (0, 0) to (5, 5) gives Up.
  if (std::fabs(prevPos.x - currentPos.x) > std::fabs(prevPos.y - currentPos.y))
    return prevPos.x > currentPos.x ? DragDirection::Left : DragDirection::Right;
  return prevPos.y > currentPos.y ? DragDirection::Down : DragDirection::Up;
}

// An empty list permits no direction at all.
bool MultipleDirectionDrag::CheckDragDirection(DragDirection direction) const {
  return std::find(dragDirections.begin(), dragDirections.end(), direction) != dragDirections.end();
}

engine::Task<> MultipleDirectionDrag::OnExecuting(engine::CancellationToken token) {
  using engine::TouchInput;
  scripting::StepScope run(*this);
  run.Listen(TouchInput::OnFingerDown, this, &MultipleDirectionDrag::FingerDownHandler);
  run.Listen(TouchInput::OnFingerUpdate, this, &MultipleDirectionDrag::FingerUpdateHandler);
  run.Listen(TouchInput::OnFingerUp, this, &MultipleDirectionDrag::FingerUpHandler);
  co_await WaitForFlag(completed, *this, token);
}

void MultipleDirectionDrag::FingerDownHandler(engine::Finger* finger) {
  if (finger == nullptr || !Require(selectable, *this).isSelected()) return;
  // Starts the measuring afresh for each touch; otherwise the first update would be compared with
  // where the previous touch ended.
  previousFingerPosition = ScreenPoint(*finger);
}

void MultipleDirectionDrag::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr || !Require(selectable, *this).isSelected()) return;
  currentFingerPosition = ScreenPoint(*finger);
  engine::Transform& moved = Require(moveObject, *this);
  const engine::Transform& goal = Require(target, *this);
  // The limit is on the squared length, so it stands for a move of 0.00001. A finger stiller than
  // that moves nothing but still reaches the arrival test. With only Right permitted and a start
  // at x 100, going to 90 and back to 95 still reads as Left; the object moves again once the
  // finger passes 100.
  if ((currentFingerPosition - previousFingerPosition).sqrMagnitude() >= 1e-10f) {
    // A move the wrong way is not counted: the next update measures from the same place.
    if (!CheckDragDirection(GetDragDirection(previousFingerPosition, currentFingerPosition))) return;
    const engine::Vector3 toTarget = goal.position() - moved.position();
    // The finger only permits the step; its heading comes from the target. At speed 2 and a frame
    // of 0.02 seconds the step is 0.04 units. A target practically reached gives a zero heading,
    // which avoids normalising a vanishing vector.
    const engine::Vector3 heading =
        toTarget.magnitude() > 1e-5f ? toTarget.normalized() : engine::Vector3::zero();
    // In the object's own axes, whatever the finger's speed.
    moved.Translate(heading * (speed * engine::Time::deltaTime()), engine::Space::Self);
    scripting::PlayStepSound(*this, dragSound);
  }
  previousFingerPosition = ScreenPoint(*finger);
  if (engine::Vector3::Distance(goal.position(), moved.position()) < kArrived) completed = true;
}

void MultipleDirectionDrag::FingerUpHandler(engine::Finger*) {
  engine::SelectableObject& held = Require(selectable, *this);
  if (!held.isSelected()) return;
  held.Deselect();
  scripting::StopStepSound(*this, dragSound);
}

// ---- DragToStretch

engine::Task<> DragToStretch::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // The anchor is the object's world position at initialisation, and moving the object later does
  // not shift it.
  const engine::Vector3 p = Require(stretchObject, *this).position();
  startPos = {p.x, p.y};
}

engine::Task<> DragToStretch::OnExecuting(engine::CancellationToken token) {
  using engine::TouchInput;
  scripting::StepScope run(*this);
  run.Listen(TouchInput::OnFingerDown, this, &DragToStretch::FingerDownHandler);
  run.Listen(TouchInput::OnFingerUpdate, this, &DragToStretch::FingerUpdateHandler);
  run.Listen(TouchInput::OnFingerUp, this, &DragToStretch::FingerUpHandler);
  co_await WaitForFlag(isCompleted, *this, token);
}

void DragToStretch::FingerDownHandler(engine::Finger*) {}

void DragToStretch::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr || finger->isOverInterface || !Require(selectable, *this).isSelected()) return;
  const engine::Vector3 w3 = finger->GetWorldPosition(0.f);
  const engine::Vector2 w(w3.x, w3.y);
  // Only points above the anchor and not to its left count. Others leave the last scale standing
  // rather than resetting it.
  if (w.x < startPos.x || w.y <= startPos.y) return;
  engine::Transform& stretched = Require(stretchObject, *this);
  // The added 1 makes the scale grow from its natural size: a distance of one kUnitsPerScale gives
  // 2. The local x scale is kept and z is forced to 1.
  const float y = engine::Vector2::Distance(startPos, w) / kUnitsPerScale + 1.f;
  stretched.SetLocalScale({stretched.localScale().x, y, 1.f});
  // The peak is kept, not the current scale: stretching to 1.8 and easing back to 1.3 before
  // letting go still meets a completeScaleY of 1.5.
  reachedScaleY = std::max(reachedScaleY, y);
}

void DragToStretch::FingerUpHandler(engine::Finger*) {
  engine::SelectableObject& held = Require(selectable, *this);
  if (!held.isSelected()) return;
  held.Deselect();
  // The object springs back to scale one on each release, including the one that completes the
  // step.
  Require(stretchObject, *this).SetLocalScale(engine::Vector3::one());
  // A completeScaleY of zero or less means that no stretch completes the step.
  if (completeScaleY > 0.f && reachedScaleY >= completeScaleY) isCompleted = true;
  // Back to the unstretched scale, so each touch has to reach the goal by itself.
  reachedScaleY = 1.f;
}

}  // namespace mechanics
