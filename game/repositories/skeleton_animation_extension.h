#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"

namespace game {

// Helpers over a skeleton animation's track 0.
struct SkeletonAnimationExtension {
  // Rebuilds the skeleton and its state from the data the component names.
  static void Reload(engine::BaseSkeletonAnimation& skeletonAnimation);
  static bool IsPlaying(const engine::BaseSkeletonAnimation* component, const std::string& animationName);
  // False without a state, or when `restart` is off and the animation already plays; else plays it.
  static bool ChangeAnimation(engine::BaseSkeletonAnimation* component, const std::string& name, bool loop,
                              bool restart);
  // True when `restart` is off and the animation already plays; else starts it and gives false.
  static bool EnsureSetAnimation(engine::BaseSkeletonAnimation* component, const std::string& name, bool loop,
                                 bool restart);
  static std::vector<std::string> GetAnimationNamesContainString(
      const engine::BaseSkeletonAnimation* component, const std::string& subStr);
  static std::optional<std::string> GetAnimationNameContainString(
      const engine::BaseSkeletonAnimation* skeletonAnimation, const std::string& subStr);
  static bool IsCurrentAnimationComplete(const engine::BaseSkeletonAnimation* component);
  static std::string CurrentAnimationName(const engine::BaseSkeletonAnimation* component);
};

}  // namespace game
