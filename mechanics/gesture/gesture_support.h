#pragma once

#include "engine/input/touch.h"
#include "mechanics/core/gesture_wait.h"

namespace mechanics {

// The tap filter: a finger over the interface never counts, and without multi-touch only the first
// finger does (index 0, or a negative index for a mouse or a simulated finger).
bool CountsAsTap(const engine::Finger& finger, bool supportMultiTouch);

}  // namespace mechanics
