/*
 * Decides from finger events whether an object lies in an area, and completes a step or toggles
 * another object on the answer. Each run hooks its handlers in a StepScope, then waits on the
 * completed flag; the handlers do the testing and set that flag, so the wait itself never looks at
 * an area. The inside and outside steps clear their flags on entry, while the toggling step sets
 * its state when it initialises. The tool variant only puts a gate in front of the inherited test
 * and relies on its handler being reached through the virtual call.
 */
#include "mechanics/areas/object_in_area.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "framework/services/service.h"
#include "framework/services/service_locator.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(CompleteWhenObjectInsideArea)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(target, targetArea))
    .Method("SetTarget", &CompleteWhenObjectInsideArea::SetTarget);
ENGINE_REGISTER(CompleteWhenObjectOutsideArea)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(target, targetArea, checkFingerUp, completeSound));
ENGINE_REGISTER(CollideToSwitchObjectState)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(interactor, interactTarget, activateTarget, targetDefaultState, targetState,
                          haveTargetState, isVibrateOnCompleted, pickSound, completeSound));
// Lists only the added field, since target and targetArea are registered with the base type.
ENGINE_REGISTER(CompleteWhenToolInsideArea)
    .Base<CompleteWhenObjectInsideArea>()
    .Fields(ENGINE_FIELDS(toolSelectable));

namespace {

// A null object gives an empty name before the slash, so an unset reference still yields a label;
// SpriteNameBelow is then called with null as well.
std::string NameAndSprite(const engine::GameObject* object) {
  return (object != nullptr ? object->name() : std::string()) + "/" + SpriteNameBelow(object);
}

const engine::GameObject* ObjectOf(const engine::Component* component) {
  return component != nullptr ? component->gameObject() : nullptr;
}

}  // namespace

// ---- CompleteWhenObjectInsideArea

engine::Task<> CompleteWhenObjectInsideArea::OnEnter(engine::CancellationToken token) {
  // Cleared on each entry, or a step entered a second time would end at once on the flag of its
  // previous run.
  completed = false;
  inside = false;
  co_await VisualAction::OnEnter(token);
}

engine::Task<> CompleteWhenObjectInsideArea::OnExit(engine::CancellationToken token) {
  // Only the live reading is dropped here. The completed flag stays set, so IsComplete() still
  // answers true after the exit and until the next entry.
  inside = false;
  co_await VisualAction::OnExit(token);
}

engine::Task<> CompleteWhenObjectInsideArea::OnExecuting(engine::CancellationToken token) {
  isTrackingStart = false;
  // Through the virtual slots, so a subclass's handlers are the ones hooked.
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, [this](engine::Finger* f) { FingerDownHandler(f); });
  run.Listen(engine::TouchInput::OnFingerUpdate, [this](engine::Finger* f) { FingerUpdateHandler(f); });
  run.OnEnd([this] { ReportRunEnd(); });
  co_await WaitForFlag(completed, *this, token);
}

void CompleteWhenObjectInsideArea::FingerDownHandler(engine::Finger*) {}

void CompleteWhenObjectInsideArea::FingerUpdateHandler(engine::Finger*) {
  // The reading follows the object both ways, but completed is only ever raised here: an object
  // that slips out again before the wait polls the flag still completes the step.
  inside = AreaHoldsObject(targetArea, target, *this);
  if (inside) completed = true;
}

std::string CompleteWhenObjectInsideArea::GetEventName() const {
  return "Complete when object inside " + NameAndSprite(ObjectOf(target.get()));
}

// ---- CompleteWhenToolInsideArea

void CompleteWhenToolInsideArea::FingerUpdateHandler(engine::Finger* finger) {
  const engine::SelectableObject* tool = toolSelectable.get();
  // The qualified call runs the base test directly; an unqualified one would call this override
  // again without end. While the tool is not held, inside keeps its last reading.
  if (tool != nullptr && tool->isSelected()) CompleteWhenObjectInsideArea::FingerUpdateHandler(finger);
}

// ---- CompleteWhenObjectOutsideArea

engine::Task<> CompleteWhenObjectOutsideArea::OnEnter(engine::CancellationToken token) {
  completed = false;
  inside = false;
  co_await VisualAction::OnEnter(token);
}

engine::Task<> CompleteWhenObjectOutsideArea::OnExecuting(engine::CancellationToken token) {
  isTrackingStart = false;
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &CompleteWhenObjectOutsideArea::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &CompleteWhenObjectOutsideArea::FingerUpHandler);
  run.OnEnd([this] { ReportRunEnd(); });
  co_await WaitForFlag(completed, *this, token);
}

void CompleteWhenObjectOutsideArea::FingerUpdateHandler(engine::Finger*) {
  // Both handlers are hooked in every run and checkFingerUp is read at each event, so exactly one
  // of them tests, and a change of the flag during a run counts from the next event.
  if (!checkFingerUp) Test();
}

void CompleteWhenObjectOutsideArea::FingerUpHandler(engine::Finger*) {
  if (checkFingerUp) Test();
}

void CompleteWhenObjectOutsideArea::Test() {
  inside = AreaHoldsObject(targetArea, target, *this);
  // Being inside leaves completed alone, so a finding of outside is not taken back if the object
  // returns before the run ends.
  if (inside) return;
  completed = true;
  scripting::PlayStepSound(*this, completeSound);
}

std::string CompleteWhenObjectOutsideArea::GetEventName() const {
  return "complete when object outside " + NameAndSprite(ObjectOf(target.get()));
}

// Without this a step destroyed mid-run would leave its handlers on the fingers.
// ---- CollideToSwitchObjectState

engine::Task<> CollideToSwitchObjectState::OnInitializing() {
  co_await VisualAction::OnInitializing();
  switched = false;
  // Only the remembered state is set; activateTarget itself is not touched. The first switch
  // therefore sets it to the opposite of targetDefaultState, whatever its actual state in the
  // scene was.
  currentState = targetDefaultState;
}

engine::Task<> CollideToSwitchObjectState::OnExecuting(engine::CancellationToken token) {
  isTrackingStart = false;
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &CollideToSwitchObjectState::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &CollideToSwitchObjectState::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &CollideToSwitchObjectState::FingerUpHandler);
  run.OnEnd([this] { ReportRunEnd(); });
  co_await WaitForFlag(completed, *this, token);
}

void CollideToSwitchObjectState::FingerDownHandler(engine::Finger*) {
  scripting::PlayStepSound(*this, pickSound);
}

void CollideToSwitchObjectState::FingerUpdateHandler(engine::Finger*) {
  if (switched) return;
  // The test uses the interactor's own transform as the point. A miss returns before switched is
  // set, so the same touch can still switch later when the point arrives.
  if (!AreaHoldsObject(Require(interactTarget, *this), *Require(interactor, *this).transform())) return;
  currentState = !currentState;
  Require(activateTarget, *this).SetActive(currentState);
  // With targetDefaultState false and targetState true, the first switch gives true and completes.
  // With both false, the first switch gives true and does not; a second touch gives false and
  // completes.
  if (haveTargetState && currentState == targetState) {
    completed = true;
    if (isVibrateOnCompleted)
      if (auto* vibration = framework::ServiceLocator::GetService<framework::IVibrationService>())
        vibration->PlayLoopDefault();
  }
  // One switch a touch, whatever the point does until a finger lifts.
  switched = true;
  // Plays on each switch, not only on the completing one.
  scripting::PlayStepSound(*this, completeSound);
}

void CollideToSwitchObjectState::FingerUpHandler(engine::Finger*) {
  // Any finger lifting re-arms the switch and cuts the sound, since the finger argument is not
  // looked at.
  switched = false;
  scripting::StopStepSound(*this, completeSound);
}

std::string CollideToSwitchObjectState::GetEventName() const {
  const engine::GameObject* mover = ObjectOf(interactor.get());
  // The label names the parent of the interactor's object; with no interactor or no parent, the
  // name part is empty.
  const engine::Transform* parent = mover != nullptr ? mover->transform()->parent() : nullptr;
  return "collide to switch " + NameAndSprite(ObjectOf(parent));
}

// Without this a step destroyed mid-run would leave its handlers on the fingers.
}  // namespace mechanics
