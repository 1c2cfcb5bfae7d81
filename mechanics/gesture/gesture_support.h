#pragma once

#include <exception>

#include "engine/input/touch.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// What a cancelled run does: leave the step cancelled (it does not exit), or end quietly so that
// the step exits as completed.
enum class OnCancel { Leave, Exit };

// WaitForFlag, giving what ended the wait instead of throwing it, so that the caller can unhook its
// handlers first: null after the flag, and after the run's cancellation when `onCancel` is Exit.
// The step itself going away always gives the cancellation, so nothing of a level outlives it.
engine::Task<std::exception_ptr> WaitForGesture(const bool& flag, const scripting::VisualAction& step,
                                                engine::CancellationToken token, OnCancel onCancel);

// The tap filter: a finger over the interface never counts, and without multi-touch only the first
// finger does (index 0, or a negative index for a mouse or a simulated finger).
bool CountsAsTap(const engine::Finger& finger, bool supportMultiTouch);

}  // namespace mechanics
