/*
 * Steps that end on the result of an area test, plus one that uses an area's state to choose a
 * sub-step. The waiting steps reset their state for the run, then either poll a test or listen for
 * finger events that set a flag. The polled tests store what they found before they return true,
 * so the result is in place when the step completes.
 */
#include "mechanics/areas/area_completion.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/tap/tap_support.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(CompleteWhenAnyObjectCollide)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(objectCanCollide, _area));
ENGINE_REGISTER(CompleteWhenFingerInsideArea)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(targetArea));
ENGINE_REGISTER(CompleteWhenAnyPointInsideArea)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(pointsCanCollide, baseArea, isReleaseToComplete, outputGameObjectData));
ENGINE_REGISTER(CheckCorrectArea)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(correctArea, executedAction, completedAction));

// ---- CompleteWhenAnyObjectCollide

engine::Task<> CompleteWhenAnyObjectCollide::OnExecuting(engine::CancellationToken token) {
  isTrackingStart = false;
  // Forgets the last run's find, so ObjectCollide() is null until this run finds something.
  objectCollide = nullptr;
  // Built before the co_await: g++ 12 mis-destroys temporaries inside its operand.
  engine::Task<> wait = WaitForCondition([this] { return CollisionTest(); }, *this, token, OnCancel::Exit);
  co_await wait;
}

bool CompleteWhenAnyObjectCollide::CollisionTest() {
  // The references are required again at each poll. An unset entry matters only when the loop
  // reaches it, so one listed behind the match goes unnoticed.
  scripting::BaseArea& area = Require(_area, *this);
  for (const engine::Ref<engine::GameObject>& listed : objectCanCollide) {
    engine::GameObject& object = Require(listed, *this);
    // An inactive object counts too: only its position is looked at.
    if (!AreaHoldsObject(area, *object.transform())) continue;
    // Stored before the event is raised, so a listener that calls ObjectCollide() gets the same
    // object.
    objectCollide = &object;
    OnObjectCollide.Invoke(&object);
    return true;
  }
  // An empty list also ends here on every poll, so the step then waits until it is cancelled.
  return false;
}

std::string CompleteWhenAnyObjectCollide::GetEventName() const {
  // Names are built without Require, so a step with unset fields can still be named.
  const engine::GameObject* first = objectCanCollide.empty() ? nullptr : objectCanCollide.front().get();
  if (first == nullptr) return "Check any collide /";
  std::string sprite;
  if (const auto* r = first->GetComponent<engine::SpriteRenderer>())
    if (const engine::Sprite* picture = r->sprite()) sprite = picture->name();
  return "Check any collide " + first->name() + "/" + sprite;
}

// ---- CompleteWhenFingerInsideArea

engine::Task<> CompleteWhenFingerInsideArea::OnExecuting(engine::CancellationToken token) {
  // Cleared before listening and waiting, since a true left from an earlier run would end this one
  // at once.
  complete = false;
  isTrackingStart = false;
  // The scope lives in the coroutine's frame, so it lasts as long as the run, including the wait
  // below.
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &CompleteWhenFingerInsideArea::FingerUpdateHandler);
  co_await WaitForFlag(complete, *this, token, OnCancel::Exit);
}

void CompleteWhenFingerInsideArea::FingerUpdateHandler(engine::Finger* finger) {
  // The flag is only ever raised here, so a finger that leaves the area again before the wait
  // looks at it still completes the step.
  if (finger != nullptr && AreaHoldsFinger(targetArea, *finger, nullptr, *this)) complete = true;
}

std::string CompleteWhenFingerInsideArea::GetEventName() const {
  const scripting::BaseArea* area = targetArea.get();
  return "finger inside " + (area != nullptr ? area->gameObject()->name() : std::string());
}

// ---- CompleteWhenAnyPointInsideArea

engine::Task<> CompleteWhenAnyPointInsideArea::OnEnter(engine::CancellationToken token) {
  // Starts as not released, so a finger lifted before the listeners below are attached does not
  // count and the step waits for another release.
  isFingerUp = false;
  co_await VisualAction::OnEnter(token);
}

engine::Task<> CompleteWhenAnyPointInsideArea::OnExecuting(engine::CancellationToken token) {
  isTrackingStart = false;
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, [this](engine::Finger*) { isFingerUp = false; });
  // One flag serves all fingers: after down, down, up it is true although one finger is still on
  // the screen.
  run.Listen(engine::TouchInput::OnFingerUp, [this](engine::Finger*) { isFingerUp = true; });
  // The point test first: it stores what it finds also while a release is awaited.
  engine::Task<> wait =
      WaitForCondition([this] { return PointTest() && (!isReleaseToComplete || isFingerUp); }, *this, token);
  co_await wait;
}

bool CompleteWhenAnyPointInsideArea::PointTest() {
  scripting::BaseArea& area = Require(baseArea, *this);
  for (const engine::Ref<engine::Transform>& listed : pointsCanCollide) {
    engine::Transform& point = Require(listed, *this);
    if (!AreaHoldsObject(area, point)) continue;
    // The output is optional. When no point is inside, it is not cleared and keeps the last object
    // stored.
    if (scripting::GameObjectData* data = outputGameObjectData.get()) data->SetGameObject(point.gameObject());
    return true;
  }
  return false;
}

std::string CompleteWhenAnyPointInsideArea::GetEventName() const {
  const engine::Transform* first = pointsCanCollide.empty() ? nullptr : pointsCanCollide.front().get();
  if (first == nullptr) return "Check collide /";
  std::string renderer;
  // The flag includes inactive children, and the name taken is that of the renderer's object, not
  // of its sprite.
  if (const auto* r = first->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true))
    renderer = r->gameObject()->name();
  return "Check collide " + first->gameObject()->name() + "/" + renderer;
}

// ---- CheckCorrectArea

engine::Task<> CheckCorrectArea::OnExecuting(engine::CancellationToken token) {
  // The area's state is read once, so a change while the chosen step runs does not switch to the
  // other.
  scripting::VisualAction* chosen =
      Require(correctArea, *this).Active() ? executedAction.get() : completedAction.get();
  if (chosen == nullptr) co_return;
  // The sub-step gets the same token, so a cancellation of this step reaches it too.
  engine::Task<> run = chosen->Execute(token);
  co_await run;
}

}  // namespace mechanics
