#pragma once

#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/ref.h"
#include "engine/events/subscription.h"
#include "scripting/core/timeline.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// Each run hooks one more handler to the skeleton's animation events (none is removed before the
// step goes), so after two runs every matching event plays the sound twice. With noLoop the
// sound plays once in the step's life. Disabling the step stops the sound group.
class PlaySoundSpine : public VisualAction {
 public:
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;
  std::string eventName;
  std::string nameMusic;
  int track = 0;  // not read
  bool noLoop = false;
  bool logDebugMessage = false;
  bool outPlaysound = false;  // the sound has played once

  void OnDisable() override;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void OnSpineEvent(const engine::SkeletonEvent& e);
};

// Each run hooks a handler to the skeleton's animation events; the first matching event after the
// first run plays `showText` (not awaited) and disarms the step for good.
class ShowTextSpine : public VisualAction {
 public:
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;
  std::string eventName;
  engine::Ref<Timeline> showText;
  bool noLoop = true;  // armed

  // The audio manager's sound-group names, for content tools.
  static std::vector<std::string> GetSoundGroups();

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void OnSpineEvent(const engine::SkeletonEvent& e);
};

// Hooks itself to the skeleton's animation events just before its first frame, whether or not the
// script runs it; the first matching event plays the sound and unhooks. Running it does nothing.
class ShowBoxTextSpine : public VisualAction {
 public:
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;
  std::string eventName;
  std::string nameMusic;
  int track = 0;      // not read
  bool loop = false;  // not read
  bool logDebugMessage = false;

  void Start() override;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  // Plays the sound at a matching event; true when it did.
  bool OnSpineEvent(const engine::SkeletonEvent& e);
  engine::ListenerToken hook_;
};

}  // namespace scripting
