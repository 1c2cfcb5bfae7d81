#pragma once

#include <exception>
#include <memory>
#include <string>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/render/camera.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "scripting/areas/base_area.h"

namespace mechanics {

// Waits until `flag` is set, tested once per frame with the token. Ends normally either way and
// gives the failure or cancellation that ended the wait (null after a normal end), so the caller
// can unhook its handlers before passing it on.
engine::Task<std::exception_ptr> WaitForFlag(const bool& flag, engine::CancellationToken token);

// Rethrows what WaitForFlag gave, if anything.
void RethrowIfSet(const std::exception_ptr& failure);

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
