/*
 * Starts and inspects animations on track 0 of a skeleton component and searches its animation
 * list by a piece of a name. The playback queries go through Track0, which turns a missing
 * component, a missing state and an idle track into one null entry; each of them then chooses its
 * own answer for null.
 */
#include "game/repositories/skeleton_animation_extension.h"

namespace game {

namespace {

std::shared_ptr<engine::TrackEntry> Track0(const engine::BaseSkeletonAnimation* component) {
  if (component == nullptr || component->state() == nullptr) return nullptr;
  return component->state()->GetCurrent(0);
}

}  // namespace

void SkeletonAnimationExtension::Reload(engine::BaseSkeletonAnimation& skeletonAnimation) {
  skeletonAnimation.Initialize(true);
}

bool SkeletonAnimationExtension::IsPlaying(const engine::BaseSkeletonAnimation* component,
                                           const std::string& animationName) {
  std::shared_ptr<engine::TrackEntry> entry = Track0(component);
  // Only the name is compared, so an animation that has finished but is still the track's current
  // entry counts as playing.
  return entry != nullptr && entry->animationName() == animationName;
}

bool SkeletonAnimationExtension::ChangeAnimation(engine::BaseSkeletonAnimation* component,
                                                 const std::string& name, bool loop, bool restart) {
  if (component == nullptr || component->state() == nullptr) return false;
  // With restart off, a caller may ask for the same animation on every frame without throwing it
  // back to its beginning.
  if (!restart && IsPlaying(component, name)) return false;
  component->state()->SetAnimation(0, name, loop);
  return true;
}

bool SkeletonAnimationExtension::EnsureSetAnimation(engine::BaseSkeletonAnimation* component,
                                                    const std::string& name, bool loop, bool restart) {
  if (!restart && IsPlaying(component, name)) return true;
  ChangeAnimation(component, name, loop, false);
  return false;
}

std::vector<std::string> SkeletonAnimationExtension::GetAnimationNamesContainString(
    const engine::BaseSkeletonAnimation* component, const std::string& subStr) {
  std::vector<std::string> names;
  if (component == nullptr || component->state() == nullptr) return names;
  // Names are collected in the order of the skeleton data, and the match is case-sensitive: "run"
  // finds "fast_run" but not "Run".
  for (const auto& animation : component->state()->data().animations)
    if (animation.name.find(subStr) != std::string::npos) names.push_back(animation.name);
  return names;
}

std::optional<std::string> SkeletonAnimationExtension::GetAnimationNameContainString(
    const engine::BaseSkeletonAnimation* skeletonAnimation, const std::string& subStr) {
  std::vector<std::string> names = GetAnimationNamesContainString(skeletonAnimation, subStr);
  if (names.empty()) return std::nullopt;
  // With several matches the first in the skeleton data's order wins.
  return names.front();
}

bool SkeletonAnimationExtension::IsCurrentAnimationComplete(const engine::BaseSkeletonAnimation* component) {
  std::shared_ptr<engine::TrackEntry> entry = Track0(component);
  // An idle track counts as complete, so a caller waiting for the end does not wait on a skeleton
  // that plays nothing.
  return entry == nullptr || entry->IsComplete();
}

std::string SkeletonAnimationExtension::CurrentAnimationName(const engine::BaseSkeletonAnimation* component) {
  std::shared_ptr<engine::TrackEntry> entry = Track0(component);
  // An empty name stands for nothing playing.
  return entry == nullptr ? std::string() : entry->animationName();
}

}  // namespace game
