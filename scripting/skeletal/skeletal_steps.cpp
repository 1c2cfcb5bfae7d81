/*
 * Drives skeletons from sequence steps: it sets animations on tracks, pauses or resumes, and
 * changes skins. Steps that use an animation state get it through RequireState, which fails the
 * run before anything is changed on that skeleton. The two waiting steps set their animation first
 * and then share WaitTrackEnd; with loop set they skip the wait. The mixer steps only forward a
 * skin name to SpineSkinMixer, which owns the mixing.
 */
#include "scripting/skeletal/skeletal_steps.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>

#include "engine/core/type_registry.h"
#include "engine/tasks/tasks.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(PlaySpineAnim)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(skeletonAnimation, animation, track, loop));
ENGINE_REGISTER(WaitSpineAnim)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(skeletonAnimation, animation, track, loop));
ENGINE_REGISTER(PlayMultipleSpineAnimation)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(skeletonAnimations, animation, track, loop));
ENGINE_REGISTER(SetTimeScale).Base<VisualAction>().Fields(ENGINE_FIELDS(skeletonAnimation, timeScale));
ENGINE_REGISTER(CheckTimeAnim)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(skeletonAnimationStart, skeletonAnimationNextStep));
ENGINE_REGISTER(SetSkin).Base<VisualAction>().Fields(ENGINE_FIELDS(skeletonAnimation, skin));
ENGINE_REGISTER(MixSkinAdditive)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(skinMixer, skeletonAnimation, skinName));
ENGINE_REGISTER(RemoveSkin).Base<VisualAction>().Fields(ENGINE_FIELDS(skinMixer, skeletonAnimation, skin));

engine::AnimationState& RequireState(const engine::Ref<engine::BaseSkeletonAnimation>& ref,
                                     const engine::Object& owner) {
  engine::BaseSkeletonAnimation& target = Require(ref, owner);
  // The component can exist without a state, so this is tested apart from the reference itself.
  if (target.state() == nullptr)
    throw std::invalid_argument(owner.GetType().name() + " on \"" + owner.name() +
                                "\": " + engine::FieldNameOf(owner, &ref) + " (\"" + target.name() +
                                "\") has no skeleton data");
  return *target.state();
}

namespace {

// Waits until the track's current entry is gone or complete, following whatever plays there at
// each test. A destroyed skeleton counts as ended; a cancelled wait too.
engine::Task<> WaitTrackEnd(engine::Ref<engine::BaseSkeletonAnimation> skeleton, int track,
                            engine::CancellationToken token) {
  // Built outside the co_await: g++ 12 destroys a non-trivial temporary of the operand twice.
  std::function<bool()> ended = [skeleton, track] {
    // Resolved again at each test, because the skeleton can be destroyed or lose its state between
    // frames.
    engine::BaseSkeletonAnimation* target = skeleton.get();
    if (target == nullptr || target->state() == nullptr) return true;
    // If "open" is replaced by "idle" halfway through, the wait goes on until "idle" is complete.
    std::shared_ptr<engine::TrackEntry> entry = target->state()->GetCurrent(track);
    return entry == nullptr || entry->IsComplete();
  };
  try {
    co_await engine::Tasks::WaitUntil(ended, token);
  } catch (const engine::OperationCanceledException&) {
    // The end of a cancelled run counts as the animation's end.
  }
}

}  // namespace

engine::Task<> PlaySpineAnim::OnExecuting(engine::CancellationToken) {
  // Stands outside the try: a missing skeleton fails the step, while a failing SetAnimation only
  // clears the track.
  engine::AnimationState& state = RequireState(skeletonAnimation, *this);
  try {
    state.SetAnimation(track, animation, loop);
  } catch (const std::exception&) {
    // Clearing also stops whatever played on the track before, so the old animation does not carry
    // on in place of the new one.
    state.ClearTrack(track);
  }
  return engine::Task<>::CompletedTask();
}

engine::Task<> WaitSpineAnim::OnExecuting(engine::CancellationToken token) {
  // Nothing is caught here, unlike in PlaySpineAnim, so an unknown animation name fails the step
  // before any wait begins.
  RequireState(skeletonAnimation, *this).SetAnimation(track, animation, loop);
  if (loop) co_return;
  co_await WaitTrackEnd(skeletonAnimation, track, token);
}

engine::Task<> PlayMultipleSpineAnimation::OnExecuting(engine::CancellationToken token) {
  // A copy keeps the list fixed for this run even if the field changes meanwhile.
  const std::vector<engine::Ref<engine::BaseSkeletonAnimation>> skeletons = skeletonAnimations;
  // Skeletons are handled one by one with no undo: if the second of three is missing, the first
  // already has its new animation and the third is untouched.
  for (const auto& skeleton : skeletons) RequireState(skeleton, *this).SetAnimation(track, animation, loop);
  if (loop) co_return;
  // Must come before front(), which is undefined on an empty vector. With loop set, an empty list
  // has already ended the step without an error.
  if (skeletons.empty())
    throw std::invalid_argument(GetType().name() + " on \"" + name() +
                                "\": skeletonAnimations is empty, so there is no animation to wait for");
  co_await WaitTrackEnd(skeletons.front(), track, token);
}

engine::Task<> SetTimeScale::OnExecuting(engine::CancellationToken) {
  // 5 becomes 1 and -3 becomes 0. This is the component's time scale; CheckTimeAnim sets the one
  // in the animation state, so it does not lift a pause made here.
  Require(skeletonAnimation, *this).timeScale = static_cast<float>(std::clamp(timeScale, 0, 1));
  return engine::Task<>::CompletedTask();
}

engine::Task<> CheckTimeAnim::OnExecuting(engine::CancellationToken) {
  RequireState(skeletonAnimationNextStep, *this).timeScale = 1.f;
  return engine::Task<>::CompletedTask();
}

engine::Task<> SetSkin::OnExecuting(engine::CancellationToken) {
  engine::BaseSkeletonAnimation& target = Require(skeletonAnimation, *this);
  // Called only for its check, so that skeleton() is not used on a component without data.
  RequireState(skeletonAnimation, *this);
  target.skeleton()->SetSkin(skin);
  // Makes the slots take their attachments from the new skin. Bones are reset too, until an
  // animation is applied again.
  target.skeleton()->SetToSetupPose();
  return engine::Task<>::CompletedTask();
}

engine::Task<> MixSkinAdditive::OnExecuting(engine::CancellationToken) {
  // The mixer changes the skeleton in its own reference, whichever one this step names.
  Require(skinMixer, *this).SetSlot(skinName);
  return engine::Task<>::CompletedTask();
}

engine::Task<> RemoveSkin::OnExecuting(engine::CancellationToken) {
  // Errors from the mixer are not caught, so a skin name its skeleton lacks fails the step.
  Require(skinMixer, *this).RemoveSkin(skin);
  return engine::Task<>::CompletedTask();
}

}  // namespace scripting
