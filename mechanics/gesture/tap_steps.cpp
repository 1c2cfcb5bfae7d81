/*
 * Runs three steps driven by finger taps. Their handlers are hooked up for the length of a run and
 * set the flag that OnExecuting waits on. TapArea and TapToReleaseObject filter taps by finger and
 * by area first; TapScreen takes them all. TapToReleaseObject also walks through a list: OnEnter
 * hides the objects and resets the index, and later taps use that index to pick what Release shows
 * and sends to the goal.
 */
#include "mechanics/gesture/tap_steps.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/gesture/gesture_support.h"
#include "scripting/areas/box_area.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(TapArea).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(target, supportMultiTouch,
                                                                              notCompleteActionWhenTap,
                                                                              tapAction, tapSound));
ENGINE_REGISTER(TapScreen).Base<scripting::VisualAction>();
ENGINE_REGISTER(TapToReleaseObject)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(targetArea, supportMultiTouch, objectsToRemove, goalMove, moveEase, duration,
                          tapSound, OnTap))
    .Method("SetDuration", &TapToReleaseObject::SetDuration);

namespace {

bool AreaHoldsTap(scripting::BaseArea& area, const engine::Finger& finger) {
  return area.ContainsScreenPosition(finger.screenPosition, engine::Camera::main());
}

}  // namespace

// ---- TapArea

engine::Task<> TapArea::OnInitializing() {
  co_await VisualAction::OnInitializing();
  path_ = {Require(target, *this).Center()};
}

engine::Task<> TapArea::OnExecuting(engine::CancellationToken cancellationToken) {
  complete = false;
  // Kept for FingerTapHandler, which receives nothing but the finger and starts the sub-step under
  // this run's cancellation.
  token = cancellationToken;
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerTap, this, &TapArea::FingerTapHandler);
  co_await WaitForFlag(complete, *this, cancellationToken, OnCancel::Exit);
}

void TapArea::FingerTapHandler(engine::Finger* finger) {
  if (finger == nullptr || !CountsAsTap(*finger, supportMultiTouch)) return;
  if (!AreaHoldsTap(Require(target, *this), *finger)) return;
  if (!OnTriggered.IsEmpty()) OnTriggered.Invoke(this, true);
  scripting::PlayStepSound(*this, tapSound);
  if (!notCompleteActionWhenTap) complete = true;
  // Not awaited: the sub-step plays alongside, and its failure is its own.
  if (scripting::VisualAction* sub = tapAction.get(); sub != nullptr && !sub->IsExecuting())
    sub->Execute(token).Forget();
}

std::string TapArea::GetEventName() const {
  const scripting::BaseArea* area = target.get();
  const scripting::VisualAction* sub = tapAction.get();
  // A target object named Door with no sub-step gives "Tap Door/"; with neither set, the result is
  // "Tap /".
  return "Tap " + (area != nullptr ? area->gameObject()->name() : std::string()) + "/" +
         (sub != nullptr ? sub->gameObject()->name() : std::string());
}

// ---- TapScreen

engine::Task<> TapScreen::OnExecuting(engine::CancellationToken token) {
  complete = false;
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerTap, this, &TapScreen::FingerTapHandler);
  co_await WaitForFlag(complete, *this, token, OnCancel::Exit);
}

void TapScreen::FingerTapHandler(engine::Finger*) { complete = true; }

// ---- TapToReleaseObject

void TapToReleaseObject::SetSizeArea(engine::Vector2 size) {
  // The cast yields null for an unset area or one of another kind, and the call then does nothing.
  if (auto* box = dynamic_cast<scripting::BoxArea*>(targetArea.get())) box->SetSize(size);
}

void TapToReleaseObject::SetBoxPosition(engine::Vector2 position) {
  Require(targetArea, *this).transform()->SetPosition({position.x, position.y, 0.f});
}

engine::Task<> TapToReleaseObject::OnEnter(engine::CancellationToken token) {
  // The index, the hidden objects and the flag are reset together: a leftover index would skip
  // objects, and a leftover flag would end the new run at once.
  currentIndexRemove = 0;
  for (const auto& object : objectsToRemove) Require(object, *this).gameObject()->SetActive(false);
  isComplete = false;
  co_await VisualAction::OnEnter(token);
}

engine::Task<> TapToReleaseObject::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerTap, this, &TapToReleaseObject::FingerTapHandler);
  co_await WaitForFlag(isComplete, *this, token, OnCancel::Exit);
}

void TapToReleaseObject::FingerTapHandler(engine::Finger* finger) {
  if (finger == nullptr || !CountsAsTap(*finger, supportMultiTouch)) return;
  if (!AreaHoldsTap(Require(targetArea, *this), *finger)) return;
  // The sound answers a counted tap even when no object is left; OnTap below does not.
  scripting::PlayStepSound(*this, tapSound);
  const int count = static_cast<int>(objectsToRemove.size());
  // Catches taps that arrive after the last release but before the run has ended. With an empty
  // list it turns back every tap, so the step waits until cancelled.
  if (currentIndexRemove >= count) return;
  OnTap.Invoke();
  Release(Require(objectsToRemove[currentIndexRemove], *this));
  // With three objects the index goes 0, 1, 2, 3, and the third tap completes the step. The last
  // object may still be in flight then.
  if (++currentIndexRemove == count) isComplete = true;
}

void TapToReleaseObject::Release(engine::Transform& released) {
  // Moved before it is shown, so it does not appear at its old place first.
  released.SetPosition(Require(targetArea, *this).transform()->position());
  released.gameObject()->SetActive(true);
  // Not pickable while it flies; a flight cut short by the object's end leaves nothing to enable.
  engine::Ref<engine::BoxCollider> box = released.gameObject()->GetComponent<engine::BoxCollider>();
  if (engine::BoxCollider* b = box.get()) b->SetEnabled(false);
  engine::Tweens::Move(&released, Require(goalMove, *this).position(), duration)
      .SetEase(moveEase)
      .OnComplete([box] {
        if (engine::BoxCollider* b = box.get()) b->SetEnabled(true);
      });
}

}  // namespace mechanics
