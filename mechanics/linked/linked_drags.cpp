/*
 * Moves objects that are tied to one another when a finger drags one of them. In both steps a
 * press marks what was picked and stores the finger's position, updates turn the change since then
 * into a capped move, and a lift clears the marks and tests for the win. DragToMoveLinkedObjects
 * shifts a list along one axis, members of the other group going the opposite way. DragToMoveGroup
 * handles two vertical ends that mirror each other about centerHeight, which OnEnter sets up
 * before the first drag.
 */
#include "mechanics/linked/linked_drags.h"

#include <cmath>
#include <limits>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/input/touch.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "mechanics/core/gesture_wait.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(LinkedObject)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectArea, moveTransform, reverseGroup, winPosX, winPosY, upperLimit, lowerLimit,
                          rightLimit, leftLimit));
ENGINE_REGISTER(DragToMoveLinkedObjects)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(linkedObjects, vertical, moveSpeed, delta, dragSound));
ENGINE_REGISTER(DragToMoveGroup)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(selectArea1, moveTransform1, selectArea2, moveTransform2, centerHeight, lowerLimit,
                          delta, dragSound, moveSpeed));

namespace {

// "Did not move at all": below the smallest positive float, which only an exact zero is.
constexpr float kNoMove = std::numeric_limits<float>::denorm_min();

bool Selects(const engine::Ref<scripting::BoxArea>& area, const engine::Finger& finger,
             const engine::Object& owner) {
  return Require(area, owner).IsSelectedByScreenPosition(finger.screenPosition, engine::Camera::main());
}

}  // namespace

// Moves by offset along one axis, but at most moveSpeed * kLinkedMoveCap in one call. If that
// product is 0.3, an offset of 12 moves the object 0.3 and an offset of 0.1 moves it 0.1; the goal
// is not overshot.
void MoveAlongAxis(engine::Transform& moved, bool vertical, float offset, float moveSpeed) {
  const engine::Vector3 p = moved.position();
  engine::Vector3 goal = p;
  (vertical ? goal.y : goal.x) += offset;
  moved.SetPosition(engine::Vector3::MoveTowards(p, goal, moveSpeed * kLinkedMoveCap));
}

// ---- DragToMoveLinkedObjects

engine::Task<> DragToMoveLinkedObjects::OnEnter(engine::CancellationToken token) {
  co_await VisualAction::OnEnter(token);
  completed = false;
}

engine::Task<> DragToMoveLinkedObjects::OnExecuting(engine::CancellationToken token) {
  using engine::TouchInput;
  scripting::StepScope run(*this);
  run.Listen(TouchInput::OnFingerDown, this, &DragToMoveLinkedObjects::FingerDownHandler);
  run.Listen(TouchInput::OnFingerUpdate, this, &DragToMoveLinkedObjects::FingerUpdateHandler);
  run.Listen(TouchInput::OnFingerUp, this, &DragToMoveLinkedObjects::FingerUpHandler);
  co_await WaitForFlag(completed, *this, token);
}

void DragToMoveLinkedObjects::FingerDownHandler(engine::Finger* finger) {
  if (finger == nullptr) return;
  // The loop does not stop at the first hit, so one press can select several overlapping objects.
  for (const engine::Ref<LinkedObject>& ref : linkedObjects) {
    LinkedObject& obj = Require(ref, *this);
    if (!Selects(obj.selectArea, *finger, obj)) continue;
    obj.selected = true;
    prevFingerScreenPosition = finger->screenPosition;
  }
}

void DragToMoveLinkedObjects::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr) return;
  for (const engine::Ref<LinkedObject>& ref : linkedObjects) {
    LinkedObject& obj = Require(ref, *this);
    if (!obj.selected) continue;
    // Move compares the other objects' groups with this one, so it has to be set first.
    reverseGroup = obj.reverseGroup;
    const engine::Vector2 d = finger->screenPosition - prevFingerScreenPosition;
    if (d.x * d.x + d.y * d.y < kNoMove) continue;
    // Pixels taken as world units; Move caps them per update.
    float offset = 0.f;
    if (vertical) {
      offset = d.y;
      // Only the way into the limit is blocked: at the upper limit a d.y of 5 becomes 0, while -5
      // still passes and lets the object leave.
      if ((d.y > 0.f && TouchUpperLimit(obj)) || (d.y < 0.f && TouchLowerLimit(obj))) offset = 0.f;
    } else {
      offset = d.x;
      if ((d.x > 0.f && TouchRightLimit(obj)) || (d.x < 0.f && TouchLeftLimit(obj))) offset = 0.f;
    }
    Move(offset);
  }
  // Stored after the loop so that all selected objects see the same change. Pixels cut off by the
  // cap or a limit are dropped, not saved for the next update.
  prevFingerScreenPosition = finger->screenPosition;
}

void DragToMoveLinkedObjects::Move(float offset) {
  scripting::PlayStepSound(*this, dragSound);
  for (const engine::Ref<LinkedObject>& ref : linkedObjects) {
    LinkedObject& obj = Require(ref, *this);
    // If the dragged object has reverseGroup true and offset is 4, objects with true get 4 and
    // those with false get -4.
    const float own = obj.reverseGroup == reverseGroup ? offset : -offset;
    MoveAlongAxis(Require(obj.moveTransform, obj), vertical, own, moveSpeed);
  }
}

bool DragToMoveLinkedObjects::TouchUpperLimit(const LinkedObject& obj) const {
  return std::fabs(Require(obj.moveTransform, obj).position().y - obj.upperLimit) < kLinkedLimitReach;
}
bool DragToMoveLinkedObjects::TouchLowerLimit(const LinkedObject& obj) const {
  return std::fabs(Require(obj.moveTransform, obj).position().y - obj.lowerLimit) < kLinkedLimitReach;
}
bool DragToMoveLinkedObjects::TouchRightLimit(const LinkedObject& obj) const {
  return std::fabs(Require(obj.moveTransform, obj).position().x - obj.rightLimit) < kLinkedLimitReach;
}
bool DragToMoveLinkedObjects::TouchLeftLimit(const LinkedObject& obj) const {
  return std::fabs(Require(obj.moveTransform, obj).position().x - obj.leftLimit) < kLinkedLimitReach;
}

void DragToMoveLinkedObjects::FingerUpHandler(engine::Finger*) {
  for (const engine::Ref<LinkedObject>& ref : linkedObjects) {
    LinkedObject& obj = Require(ref, *this);
    if (!obj.selected) continue;
    // Tested at the lift, so passing through the winning position during a drag does not complete
    // the step.
    CheckWinCondition(obj);
    obj.selected = false;
  }
}

void DragToMoveLinkedObjects::CheckWinCondition(const LinkedObject& obj) {
  const engine::Vector3 p = Require(obj.moveTransform, obj).position();
  // The two axes differ at exactly delta on purpose: levels are tuned to it.
  if (vertical ? std::fabs(p.y - obj.winPosY) <= delta : std::fabs(p.x - obj.winPosX) < delta)
    completed = true;
}

// ---- DragToMoveGroup

engine::Task<> DragToMoveGroup::OnEnter(engine::CancellationToken token) {
  co_await VisualAction::OnEnter(token);
  completed = dragging = selected1 = touchLimit1 = selected2 = touchLimit2 = false;
  const float y1 = Require(moveTransform1, *this).position().y;
  engine::Transform& second = Require(moveTransform2, *this);
  engine::Vector3 p2 = second.position();
  // Mirrors the first end about the centre: with centerHeight 2 and y1 3, the second end goes to
  // 1. Move keeps the sum of the two heights by using opposite offsets.
  p2.y = centerHeight + (centerHeight - y1);
  second.SetPosition(p2);
}

engine::Task<> DragToMoveGroup::OnExecuting(engine::CancellationToken token) {
  using engine::TouchInput;
  scripting::StepScope run(*this);
  run.Listen(TouchInput::OnFingerDown, this, &DragToMoveGroup::FingerDownHandler);
  run.Listen(TouchInput::OnFingerUpdate, this, &DragToMoveGroup::FingerUpdateHandler);
  run.Listen(TouchInput::OnFingerUp, this, &DragToMoveGroup::FingerUpHandler);
  co_await WaitForFlag(completed, *this, token);
}

void DragToMoveGroup::FingerDownHandler(engine::Finger* finger) {
  if (finger == nullptr) return;
  if (Selects(selectArea1, *finger, *this)) {
    selected1 = true;
  } else if (Selects(selectArea2, *finger, *this)) {
    selected2 = true;
  } else {
    return;
  }
  prevFingerScreenPosition = finger->screenPosition;
}

void DragToMoveGroup::FingerUpdateHandler(engine::Finger* finger) {
  // Equal flags mean that neither end is held or that both are, and then nothing moves.
  if (finger == nullptr || selected1 == selected2) return;
  const engine::Vector2 d = finger->screenPosition - prevFingerScreenPosition;
  dragging = d.x * d.x + d.y * d.y >= kNoMove;
  dragDirection = d.y > 0.f ? DragDir::Up : DragDir::Down;
  engine::Transform& end1 = Require(moveTransform1, *this);
  engine::Transform& end2 = Require(moveTransform2, *this);
  touchLimit1 = TouchLimit(end1);
  touchLimit2 = TouchLimit(end2);
  if (dragging) {
    const bool up = dragDirection == DragDir::Up;
    // The end going down stops at the lower limit, and the pair with it.
    if (selected1 && ((up && !touchLimit2) || (!up && !touchLimit1))) Move(end1, end2, d.y);
    // Raising the second end lowers the first, so here it is touchLimit1 that blocks the way up.
    if (selected2 && ((up && !touchLimit1) || (!up && !touchLimit2))) Move(end2, end1, d.y);
  }
  prevFingerScreenPosition = finger->screenPosition;
}

bool DragToMoveGroup::TouchLimit(const engine::Transform& moveObj) const {
  return std::fabs(moveObj.position().y - lowerLimit) < kLinkedLimitReach;
}

void DragToMoveGroup::Move(engine::Transform& move1, engine::Transform& move2, float offSetY) {
  scripting::PlayStepSound(*this, dragSound);
  MoveAlongAxis(move1, true, offSetY, moveSpeed);
  MoveAlongAxis(move2, true, -offSetY, moveSpeed);
}

void DragToMoveGroup::FingerUpHandler(engine::Finger*) {
  dragging = selected1 = selected2 = false;
  // Runs at any lift, even without a drag, so a pair already level completes then.
  CheckWinCondition();
}

void DragToMoveGroup::CheckWinCondition() {
  const float y1 = Require(moveTransform1, *this).position().y;
  const float y2 = Require(moveTransform2, *this).position().y;
  // As the ends mirror each other, this means each is less than delta / 2 from centerHeight: with
  // delta 0.1, heights 2.04 and 1.96 pass around a centre of 2.
  if (std::fabs(y2 - y1) < delta) completed = true;
}

}  // namespace mechanics
