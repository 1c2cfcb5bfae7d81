#pragma once

#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/ref.h"
#include "scripting/core/visual_action.h"
#include "scripting/skeletal/skin_mixer.h"

namespace scripting {

// Sets an animation on a track; a name the skeleton lacks clears the track instead. Never waits.
class PlaySpineAnim : public VisualAction {
 public:
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;
  std::string animation;
  int track = 0;
  bool loop = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Sets an animation on a track and, unless it loops, waits until the track's current entry is
// gone or complete (tested once per frame from the next frame on). A cancelled wait counts as the
// animation's end.
class WaitSpineAnim : public VisualAction {
 public:
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;
  std::string animation;
  int track = 0;
  bool loop = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Sets the animation on every skeleton in order; unless it loops, waits as WaitSpineAnim does on
// the first skeleton only.
class PlayMultipleSpineAnimation : public VisualAction {
 public:
  std::vector<engine::Ref<engine::BaseSkeletonAnimation>> skeletonAnimations;
  std::string animation;
  int track = 0;
  bool loop = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Pauses (0) or resumes (1) a skeleton: the value is clamped to 0..1 as an integer.
class SetTimeScale : public VisualAction {
 public:
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;
  int timeScale = 0;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Sets the animation state's own time scale of the next skeleton to 1.
class CheckTimeAnim : public VisualAction {
 public:
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimationStart;  // not changed
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimationNextStep;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Sets the skin by name and puts the whole skeleton into the setup pose.
class SetSkin : public VisualAction {
 public:
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;
  std::string skin;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Adds a skin's parts to the mixer's skin.
class MixSkinAdditive : public VisualAction {
 public:
  engine::Ref<SpineSkinMixer> skinMixer;
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;  // not read
  std::string skinName;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Takes a skin's parts out of the mixer's skin.
class RemoveSkin : public VisualAction {
 public:
  engine::Ref<SpineSkinMixer> skinMixer;
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;  // not read
  std::string skin;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// The skeleton's animation state; throws naming the owner and field when the reference is empty
// or the skeleton has no valid data.
engine::AnimationState& RequireState(const engine::Ref<engine::BaseSkeletonAnimation>& ref,
                                     const engine::Object& owner);
}  // namespace scripting
