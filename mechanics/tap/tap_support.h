#pragma once

#include <memory>
#include <string>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/render/camera.h"
#include "scripting/areas/base_area.h"

namespace mechanics {

// Whether the area holds the finger's screen position, seen through `camera` (the main camera when
// null). Names the owner when the area is not set.
bool AreaHoldsFinger(const engine::Ref<scripting::BaseArea>& area, const engine::Finger& finger,
                     engine::Camera* camera, const engine::Object& owner);

// Plays `animation` on the track and gives its entry. An animation the skeleton lacks is logged,
// naming the owner, and the step goes on without it (a null entry).
std::shared_ptr<engine::TrackEntry> PlayTrack(const engine::Ref<engine::BaseSkeletonAnimation>& skeleton,
                                              int track, const std::string& animation, bool loop,
                                              const engine::Object& owner);

}  // namespace mechanics
