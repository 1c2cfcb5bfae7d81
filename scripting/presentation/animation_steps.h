#pragma once

#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/animation/legacy_animation.h"
#include "engine/core/ref.h"
#include "scripting/core/visual_action.h"
#include "scripting/presentation/stopwatch.h"

namespace scripting {

// Plays a legacy clip, looping or in its default wrap mode, and ends at once.
class PlayLegacyAnimation : public VisualAction {
 public:
  engine::Ref<engine::Animation> legacyAnimation;
  std::string animName;
  bool loop = false;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Plays a legacy clip and, unless it loops, waits until the clip's length has passed on the wall
// clock (so a paused game does not hold it), or the animation component is gone. A cancelled
// wait also ends the step normally.
class WaitLegacyAnimation : public VisualAction {
 public:
  engine::Ref<engine::Animation> legacyAnimation;
  std::string animName;
  bool loop = false;
  std::shared_ptr<Stopwatch> stopWatch;  // made at each run

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Plays an animator state; when told to, waits the length of the controller's clip of the same
// name in scaled time (cancellable).
class PlayUnityAnimation : public VisualAction {
 public:
  engine::Ref<engine::Animator> animator;
  std::string animationStateName;
  bool isWaitAnimationFinish = false;

  // Seconds: the first clip of the controller named like the state; 0 when none is.
  float GetStateLength() const;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace scripting
