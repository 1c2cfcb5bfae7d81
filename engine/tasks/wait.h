#pragma once

#include <chrono>
#include <functional>

#include "engine/runtime/clock.h"
#include "engine/runtime/time.h"

namespace engine::detail {

enum class WaitKind { NextFrame, Scaled, Unscaled, Realtime, Until, While, EndOfFrame };

// One wait of a task or a routine, and the one place that decides when it is
// over. A wait started in a frame is never over in that frame (end-of-frame
// waits excepted).
struct WaitCondition {
  WaitKind kind = WaitKind::NextFrame;
  int frame = 0;  // the frame it started in
  double until = 0.0;
  Clock::TimePoint untilPoint;
  std::function<bool()> predicate;

  // A wait of the given kind starting now; `seconds` for the timed kinds
  // (negative counts as 0).
  static WaitCondition Start(WaitKind kind, double seconds = 0.0, std::function<bool()> predicate = {});

  // True once the wait is over; the predicate's exception goes to the caller.
  // Inline: the poll of waiting tasks calls it for each of them every frame.
  bool Over() const;

  // The kinds decided by a predicate, and their decision, for a poll that keeps
  // the predicate apart from the rest of the wait.
  static bool Polled(WaitKind kind) { return kind == WaitKind::Until || kind == WaitKind::While; }
  static bool PredicateOver(WaitKind kind, int frame, const std::function<bool()>& predicate) {
    if (Time::frameCount() <= frame) return false;
    if (!predicate) return true;
    return kind == WaitKind::Until ? predicate() : !predicate();
  }

  // Rounding of summed frame deltas must not cost a wait a whole extra frame.
  static constexpr double kTimeEpsilon = 1e-6;
};

inline bool WaitCondition::Over() const {
  if (Polled(kind)) return PredicateOver(kind, frame, predicate);
  if (kind == WaitKind::EndOfFrame) return true;
  if (Time::frameCount() <= frame) return false;
  switch (kind) {
    case WaitKind::Scaled:
      return Time::timeAsDouble() + kTimeEpsilon >= until;
    case WaitKind::Unscaled:
      return Time::unscaledTimeAsDouble() + kTimeEpsilon >= until;
    case WaitKind::Realtime:
      return Clock::Now() + std::chrono::microseconds(1) >= untilPoint;
    default:
      return true;
  }
}

}  // namespace engine::detail
