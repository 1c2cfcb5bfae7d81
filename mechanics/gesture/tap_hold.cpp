/*
 * Turns finger updates over an area into a hold that a subclass measures. The base handler filters
 * each update, reports the start of a hold once and then passes updates on to OnHold, where the
 * subclass counts time and calls InvokeComplete. That sets the flag OnExecuting is waiting on. One
 * subclass counts a single hold from zero; the other adds up time over holds and turns it into an
 * animation pose.
 */
#include "mechanics/gesture/tap_hold.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/gesture/gesture_support.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/skeletal/skeletal_steps.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(BaseTapHold)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(targetArea, selectable, offset, onStartHold, onHold, dragFxTrans));
ENGINE_REGISTER(HoldToGivenTimeInterval).Base<BaseTapHold>().Fields(ENGINE_FIELDS(timeInterval));
ENGINE_REGISTER(HoldToPlaySpineAnimation)
    .Base<BaseTapHold>()
    .Fields(ENGINE_FIELDS(skeletonAnimation, animation, track, completeAnimDuration));

// ---- BaseTapHold

engine::Task<> BaseTapHold::OnInitializing() {
  co_await VisualAction::OnInitializing();
  currentCamera = engine::Camera::main();
}

engine::Task<> BaseTapHold::OnExecuting(engine::CancellationToken token) {
  complete = false;
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &BaseTapHold::FingerUpdateHandler);
  run.OnEnd([this] { HideFx(); });
  // Nothing suspends between the hook and this call, so the subclass resets its run state before a
  // finger update can use it.
  OnStartExecuting();
  co_await WaitForFlag(complete, *this, token);
}

void BaseTapHold::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr) return;
  // A deselected object pauses the hold: inside keeps its value, so selecting it again goes on
  // without a second onStartHold.
  if (const engine::SelectableObject* s = selectable.get(); s != nullptr && !s->isSelected()) return;
  scripting::BaseArea& area = Require(targetArea, *this);
  // Once complete is set, a further update takes the else branch, so it cannot complete the run
  // twice.
  if (area.Active() && !complete &&
      area.ContainsScreenPosition(finger->screenPosition + offset, currentCamera.get())) {
    if (!inside) {
      inside = true;
      onStartHold.Invoke();
      OnStartHold();
      platform::Haptics::Medium();
    }
    onHold.Invoke();
    OnHold(finger);
  } else {
    inside = false;
  }
}

void BaseTapHold::InvokeComplete() {
  platform::Haptics::Medium();
  complete = true;
}

void BaseTapHold::HideFx() {
  if (engine::Transform* fx = dragFxTrans.get()) fx->gameObject()->SetActive(false);
}

void BaseTapHold::Dispose() {
  VisualAction::Dispose();
  HideFx();
}

// ---- HoldToGivenTimeInterval

void HoldToGivenTimeInterval::OnStartHold() { currentTime = 0.f; }

void HoldToGivenTimeInterval::OnHold(engine::Finger*) {
  currentTime += engine::Time::deltaTime();
  // The update that starts a hold counts too: with an interval of 0.5 and frames of 0.25 s, the
  // second update completes.
  if (timeInterval <= currentTime) InvokeComplete();
}

// ---- HoldToPlaySpineAnimation

engine::Task<> HoldToPlaySpineAnimation::OnInitializing() {
  co_await BaseTapHold::OnInitializing();
  const engine::Vector3 centre = Require(targetArea, *this).Center();
  path_ = {centre, centre};
}

void HoldToPlaySpineAnimation::OnStartExecuting() {
  currentLerpTime = 0.f;
  reportedMissing_ = false;
}

void HoldToPlaySpineAnimation::OnHold(engine::Finger*) {
  engine::AnimationState& state = scripting::RequireState(skeletonAnimation, *this);
  std::shared_ptr<engine::TrackEntry> entry;
  try {
    // Set again every frame: the entry is frozen below, so this only picks the pose.
    entry = state.SetAnimation(track, animation, false);
  } catch (const std::invalid_argument& e) {
    if (!reportedMissing_) engine::Log::Error(GetType().name() + " on \"" + name() + "\": " + e.what());
    reportedMissing_ = true;
    return;
  }
  // The cap makes share exactly 1 at the end, so t reaches length and the test below holds.
  // Example: 0.5 s held of 2 s gives share 0.25, which in a 3 s animation is the pose at 0.75 s.
  currentLerpTime = std::min(currentLerpTime + engine::Time::deltaTime(), completeAnimDuration);
  const float length = entry->animation().duration;
  const float share =
      completeAnimDuration > 0.f ? std::clamp(currentLerpTime / completeAnimDuration, 0.f, 1.f) : 1.f;
  const float t = share * length;
  entry->timeScale = 0.f;
  entry->mixDuration = 0.f;
  // The entry's own time stands still, so animationStart picks the pose; animationLast set to
  // match keeps earlier event keys from firing.
  entry->animationStart = t;
  entry->animationLast = t;
  if (t >= length) InvokeComplete();
}

}  // namespace mechanics
