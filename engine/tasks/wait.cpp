#include "engine/tasks/wait.h"

#include <algorithm>
#include <chrono>

#include "engine/runtime/time.h"

namespace engine::detail {
namespace {
// Rounding of summed frame deltas must not cost a wait a whole extra frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

WaitCondition WaitCondition::Start(WaitKind kind, double seconds, std::function<bool()> predicate) {
  WaitCondition w;
  w.kind = kind;
  w.frame = Time::frameCount();
  seconds = std::max(0.0, seconds);
  if (kind == WaitKind::Scaled) w.until = Time::timeAsDouble() + seconds;
  if (kind == WaitKind::Unscaled) w.until = Time::unscaledTimeAsDouble() + seconds;
  if (kind == WaitKind::Realtime)
    w.untilPoint =
        Clock::Now() + std::chrono::round<Clock::TimePoint::duration>(std::chrono::duration<double>(seconds));
  w.predicate = std::move(predicate);
  return w;
}

bool WaitCondition::Over() const {
  if (kind == WaitKind::EndOfFrame) return true;
  if (Time::frameCount() <= frame) return false;
  switch (kind) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::Scaled:
      return Time::timeAsDouble() + kTimeEpsilon >= until;
    case WaitKind::Unscaled:
      return Time::unscaledTimeAsDouble() + kTimeEpsilon >= until;
    case WaitKind::Realtime:
      return Clock::Now() + std::chrono::microseconds(1) >= untilPoint;
    case WaitKind::Until:
      return !predicate || predicate();
    case WaitKind::While:
      return !predicate || !predicate();
    case WaitKind::EndOfFrame:
      break;
  }
  return true;
}

}  // namespace engine::detail
