/*
 * Builds a wait by stamping the current frame and fixing the deadline on the one clock its kind is
 * judged by, so that later polls only have to compare.
 */
#include "engine/tasks/wait.h"

#include <algorithm>
#include <chrono>

#include "engine/runtime/time.h"

namespace engine::detail {
WaitCondition WaitCondition::Start(WaitKind kind, double seconds, std::function<bool()> predicate) {
  WaitCondition w;
  w.kind = kind;
  w.frame = Time::frameCount();
  seconds = std::max(0.0, seconds);
  if (kind == WaitKind::Scaled) w.until = Time::timeAsDouble() + seconds;
  if (kind == WaitKind::Unscaled) w.until = Time::unscaledTimeAsDouble() + seconds;
  // The double count of seconds does not convert implicitly to the clock's ticks, hence the
  // explicit rounding.
  if (kind == WaitKind::Realtime)
    w.untilPoint =
        Clock::Now() + std::chrono::round<Clock::TimePoint::duration>(std::chrono::duration<double>(seconds));
  w.predicate = std::move(predicate);
  return w;
}

}  // namespace engine::detail
