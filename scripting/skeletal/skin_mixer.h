#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/skeleton.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/scene/component.h"
#include "engine/core/ref.h"

namespace scripting {

// Builds one skin, "Mix", out of parts taken from the skeleton's skins, and shows it.
class SpineSkinMixer : public engine::Behaviour {
 public:
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;
  // Lives as long as the component; parts stay in it until removed.
  std::shared_ptr<engine::Skin> mixedSkin = std::make_shared<engine::Skin>("Mix");

  // Adds the named skin's attachments (same slot and name replace) and shows the mix this frame.
  // Throws std::invalid_argument for a skin the skeleton lacks, changing nothing.
  void SetSlot(const std::string& skinName);
  // Removes, by slot index and attachment name, every entry the named skin has, whoever put it
  // there, and shows the mix this frame. Throws for an unknown skin, changing nothing.
  void RemoveSkin(const std::string& skinName);

 private:
  engine::BaseSkeletonAnimation& Skeleton(const char* operation) const;
  std::shared_ptr<engine::Skin> FindSkin(engine::BaseSkeletonAnimation& target,
                                         const std::string& skinName) const;
  void ShowMix(engine::BaseSkeletonAnimation& target);
};

// Adds the next skin of its list to the mixer at each call; past the end it logs an error.
class SpineMixSkinIncrement : public engine::Behaviour {
 public:
  engine::Ref<SpineSkinMixer> skinMixer;
  std::vector<std::string> skins;
  int currentIndex = -1;

  void NextSkin();
};

// Plays the next animation of its list at each call; past the end it logs an error.
class PlaySpineAnimIncrement : public engine::Behaviour {
 public:
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;
  int track = 0;
  bool loop = false;
  std::vector<std::string> animations;
  int currentIndex = -1;

  void NextAnimation();
};

}  // namespace scripting
