/*
 * Starts clips on a legacy animation component or states on an animator, and optionally holds the
 * step until the clip's time has run. The two legacy steps prepare their clip during
 * initialization and look its state up again at each run, so a missing clip fails in either phase.
 * Their waiting form polls a stopwatch, while the animator step works out a single delay from the
 * clip length.
 */
#include "scripting/presentation/animation_steps.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/tasks/tasks.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(PlayLegacyAnimation)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(legacyAnimation, animName, loop));
ENGINE_REGISTER(WaitLegacyAnimation)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(legacyAnimation, animName, loop));
ENGINE_REGISTER(PlayUnityAnimation)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(animator, animationStateName, isWaitAnimationFinish));
namespace {

std::runtime_error NoClip(const engine::Object& owner, const std::string& clip) {
  return std::runtime_error(owner.GetType().name() + " on \"" + owner.name() +
                            "\": legacyAnimation has no clip \"" + clip + "\"");
}

// Rejects a state without a clip as well as a missing state, so callers may dereference clip
// unchecked. The reference is to the component's own state, so a write to wrapMode takes effect
// there.
engine::AnimationClipState& RequireClipState(engine::Animation& animation, const std::string& clip,
                                             const engine::Object& owner) {
  engine::AnimationClipState* found = animation.GetState(clip);
  if (found == nullptr || found->clip == nullptr) throw NoClip(owner, clip);
  return *found;
}

// Clips are shared assets: marking one marks it for every component that plays it.
void MarkLegacy(engine::Animation& animation, const std::string& clip, const engine::Object& owner) {
  RequireClipState(animation, clip, owner).clip->legacy = true;
}

}  // namespace

engine::Task<> PlayLegacyAnimation::OnInitializing() {
  co_await VisualAction::OnInitializing();
  MarkLegacy(Require(legacyAnimation, *this), animName, *this);
}

engine::Task<> PlayLegacyAnimation::OnExecuting(engine::CancellationToken) {
  engine::Animation& animation = Require(legacyAnimation, *this);
  // Written on every run, since the state would otherwise keep the mode left by an earlier run or
  // another step.
  RequireClipState(animation, animName, *this).wrapMode =
      loop ? engine::WrapMode::Loop : engine::WrapMode::Default;
  animation.Play(animName);
  return engine::Task<>::CompletedTask();
}

engine::Task<> WaitLegacyAnimation::OnInitializing() {
  co_await VisualAction::OnInitializing();
  MarkLegacy(Require(legacyAnimation, *this), animName, *this);
}

engine::Task<> WaitLegacyAnimation::OnExecuting(engine::CancellationToken token) {
  // Kept by this run: a second run replaces the field, not the stopwatch this wait reads.
  auto watch = std::make_shared<Stopwatch>();
  stopWatch = watch;
  watch->Start();
  engine::Animation& animation = Require(legacyAnimation, *this);
  RequireClipState(animation, animName, *this).wrapMode =
      loop ? engine::WrapMode::Loop : engine::WrapMode::Once;
  animation.Play(animName);
  if (loop) co_return;
  // A raw pointer is enough because the coroutine frame keeps watch alive for the whole wait.
  Stopwatch* clock = watch.get();
  // Looks the component and state up afresh at each test, as either may vanish during the wait. A
  // lost state counts as length 0 and ends it; a 1.5 s clip ends it once 1500 ms have elapsed.
  std::function<bool()> played = [this, clock] {
    engine::Animation* playing = legacyAnimation.get();
    if (playing == nullptr) return true;
    const engine::AnimationClipState* state = playing->GetState(animName);
    const float length = state != nullptr ? state->length() : 0.f;
    return length <= static_cast<float>(clock->ElapsedMilliseconds()) / 1000.f;
  };
  try {
    co_await engine::Tasks::WaitUntil(played, token);
  } catch (const engine::OperationCanceledException&) {
    co_return;  // the stopwatch is left running, as nobody reads it any more
  }
  watch->Stop();
}

float PlayUnityAnimation::GetStateLength() const {
  const engine::Animator& target = Require(animator, *this);
  const engine::RuntimeAnimatorController* controller = target.runtimeAnimatorController();
  if (controller == nullptr) return 0.f;
  // Matches on clip name, not on the state's own motion, so a state whose clip is named
  // differently yields 0 and the caller waits 0 ms.
  for (const auto& clip : controller->animationClips())
    if (clip && clip->name() == animationStateName) return clip->length();
  return 0.f;
}

engine::Task<> PlayUnityAnimation::OnExecuting(engine::CancellationToken token) {
  Require(animator, *this).Play(animationStateName);
  // For example, 0.0625 s gives 62.5, which becomes 62 ms.
  if (!isWaitAnimationFinish) co_return;
  // Halves go to the even neighbour (the default rounding mode).
  const int ms = static_cast<int>(std::nearbyint(static_cast<double>(GetStateLength() * 1000.f)));
  co_await engine::Tasks::Delay(ms, engine::DelayType::Scaled, token);
}

}  // namespace scripting
