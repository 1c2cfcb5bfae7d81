/*
 * Gives the tap steps one way to test a finger against an area in screen space and one way to
 * start a skeleton animation without failing on an unknown name.
 */
#include "mechanics/tap/tap_support.h"

#include <stdexcept>

#include "engine/log/log.h"
#include "scripting/core/step_errors.h"
#include "scripting/skeletal/skeletal_steps.h"

namespace mechanics {

bool AreaHoldsFinger(const engine::Ref<scripting::BaseArea>& area, const engine::Finger& finger,
                     engine::Camera* camera, const engine::Object& owner) {
  scripting::BaseArea& held = scripting::Require(area, owner);
  return held.ContainsScreenPosition(finger.screenPosition,
                                     camera != nullptr ? camera : engine::Camera::main());
}

std::shared_ptr<engine::TrackEntry> PlayTrack(const engine::Ref<engine::BaseSkeletonAnimation>& skeleton,
                                              int track, const std::string& animation, bool loop,
                                              const engine::Object& owner) {
  // Kept outside the try: whatever this lookup throws reaches the caller, and only the animation
  // call below is forgiven.
  engine::AnimationState& state = scripting::RequireState(skeleton, owner);
  try {
    // Only invalid_argument is turned into a log line; other exceptions pass through.
    return state.SetAnimation(track, animation, loop);
  } catch (const std::invalid_argument& e) {
    engine::Log::Error(owner.GetType().name() + " on \"" + owner.name() + "\": " + e.what());
  }
  return nullptr;
}

}  // namespace mechanics
