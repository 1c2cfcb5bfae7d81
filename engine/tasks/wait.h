#pragma once

#include <functional>

#include "engine/runtime/clock.h"

namespace engine::detail {

enum class WaitKind { NextFrame, Scaled, Unscaled, Realtime, Until, While, EndOfFrame };

// One wait of a task or a routine, and the one place that decides when it is over. A wait
// started in a frame is never over in that frame (end-of-frame waits excepted).
struct WaitCondition {
  WaitKind kind = WaitKind::NextFrame;
  int frame = 0;  // the frame it started in
  double until = 0.0;
  Clock::TimePoint untilPoint;
  std::function<bool()> predicate;

  // A wait of the given kind starting now; `seconds` for the timed kinds (negative counts as 0).
  static WaitCondition Start(WaitKind kind, double seconds = 0.0, std::function<bool()> predicate = {});

  // True once the wait is over; the predicate's exception goes to the caller.
  bool Over() const;
};

}  // namespace engine::detail
