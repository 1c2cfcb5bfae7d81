/*
 * Three script steps that react to named events fired by a skeleton's animation. Two hook their
 * handler when the script runs them and complete at once, so the reaction comes later, from the
 * animation and not from the awaiting script; the third hooks in Start. Each handler compares the
 * event's name with eventName before it plays a sound or starts a timeline. Subscriptions go
 * through untilDestroyed(), which ties them to the step, because the lambdas capture this.
 */
#include "scripting/skeletal/spine_event_steps.h"

#include "engine/audio/audio_manager.h"
#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "scripting/core/step_errors.h"
#include "scripting/presentation/step_audio.h"
#include "scripting/skeletal/skeletal_steps.h"

namespace scripting {

ENGINE_REGISTER(PlaySoundSpine)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(skeletonAnimation, eventName, nameMusic, track, noLoop, logDebugMessage));
ENGINE_REGISTER(ShowTextSpine)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(skeletonAnimation, eventName, showText));
ENGINE_REGISTER(ShowBoxTextSpine)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(skeletonAnimation, eventName, nameMusic, track, loop, logDebugMessage));
namespace {

void LogFired(const engine::SkeletonEvent& e) { engine::Log::Info("Event fired! " + e.name()); }

}  // namespace

engine::Task<> PlaySoundSpine::OnExecuting(engine::CancellationToken) {
  engine::AnimationState& state = RequireState(skeletonAnimation, *this);
  // The track entry is dropped, so a matching event counts on whichever track it fires.
  untilDestroyed().Listen(state.Event,
                          [this](engine::TrackEntry*, const engine::SkeletonEvent& e) { OnSpineEvent(e); });
  return engine::Task<>::CompletedTask();
}

void PlaySoundSpine::OnSpineEvent(const engine::SkeletonEvent& e) {
  if (logDebugMessage) LogFired(e);
  if (e.name() != eventName) return;
  if (noLoop) {
    // The flag belongs to the step, not to one subscription, so handlers hooked by further runs
    // stop here too.
    if (outPlaysound) return;
    PlayStepSound(*this, nameMusic);
    outPlaysound = true;
    return;
  }
  PlayStepSound(*this, nameMusic);
}

void PlaySoundSpine::OnDisable() { StopStepSound(*this, nameMusic); }

std::vector<std::string> ShowTextSpine::GetSoundGroups() { return engine::AudioManager::GroupNames(); }

engine::Task<> ShowTextSpine::OnExecuting(engine::CancellationToken) {
  engine::AnimationState& state = RequireState(skeletonAnimation, *this);
  untilDestroyed().Listen(state.Event,
                          [this](engine::TrackEntry*, const engine::SkeletonEvent& e) { OnSpineEvent(e); });
  return engine::Task<>::CompletedTask();
}

void ShowTextSpine::OnSpineEvent(const engine::SkeletonEvent& e) {
  if (e.name() != eventName || !noLoop) return;
  engine::Log::Info("show text --> " + eventName);
  // Disarmed before Play, so an event raised while the timeline starts can't start it again. This
  // happens even when showText is empty.
  noLoop = false;
  if (Timeline* timeline = showText.get()) timeline->Play().Forget();
}

void ShowBoxTextSpine::Start() {
  engine::BaseSkeletonAnimation* target = skeletonAnimation.get();
  if (target == nullptr || target->state() == nullptr) {
    engine::Log::Error(GetType().name() + " on \"" + name() +
                       "\": skeletonAnimation is not set or has no skeleton data; its sound will never play");
    return;
  }
  // The handler is only ever called from inside this event, which is then alive to unhook it.
  auto* events = &target->state()->Event;
  // hook_ is read through this when the event fires; it can't be captured by value because the
  // token exists only once Listen returns.
  hook_ =
      untilDestroyed().Listen(*events, [this, events](engine::TrackEntry*, const engine::SkeletonEvent& e) {
        if (OnSpineEvent(e)) events->Remove(hook_);
      });
}

bool ShowBoxTextSpine::OnSpineEvent(const engine::SkeletonEvent& e) {
  if (logDebugMessage) LogFired(e);
  // False keeps the hook, so events with other names leave the step waiting.
  if (e.name() != eventName) return false;
  PlayStepSound(*this, nameMusic);
  return true;
}

engine::Task<> ShowBoxTextSpine::OnExecuting(engine::CancellationToken) {
  return engine::Task<>::CompletedTask();
}

}  // namespace scripting
