/*
 * Answers date and time queries from one process-wide state. Now takes an installed source first,
 * then the system clock if chosen, otherwise the start instant plus unscaled frame time, and adds
 * the offset in each case. Milliseconds and today's date derive from Now, so they follow the same
 * choice.
 */
#include "engine/runtime/clock.h"

#include <ctime>

#include "engine/runtime/time.h"

namespace engine {
namespace {

struct ClockState {
  std::function<Clock::TimePoint()> source;
  Clock::TimePoint start = Clock::DefaultStart();
  std::chrono::milliseconds offset{0};
  bool virtualTime = true;
};

ClockState& S() {
  static ClockState state;
  return state;
}

}  // namespace

Clock::TimePoint Clock::DefaultStart() {
  // 2026-01-01T09:00:00Z: a fixed, ordinary morning.
  return TimePoint(std::chrono::seconds(1767258000));
}

Clock::TimePoint Clock::Now() {
  auto& s = S();
  if (s.source) return s.source() + s.offset;
  if (!s.virtualTime) return std::chrono::system_clock::now() + s.offset;
  auto elapsed = std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::duration<double>(Time::unscaledTimeAsDouble()));
  return s.start + elapsed + s.offset;
}

long long Clock::NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
}

Date Clock::DateOf(TimePoint t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

Date Clock::Today() { return DateOf(Now()); }

// The start stands for unscaled time zero, not the moment of this call: called 10 s into a run,
// Now gives start + 10 s. An earlier Advance still counts.
void Clock::FollowVirtualTime(TimePoint start) {
  auto& s = S();
  s.source = nullptr;
  s.virtualTime = true;
  s.start = start;
}

void Clock::UseSystemClock() {
  auto& s = S();
  s.source = nullptr;
  s.virtualTime = false;
}

// An empty function puts Now back on the mode chosen before.
void Clock::SetSource(std::function<TimePoint()> source) { S().source = std::move(source); }
void Clock::Advance(std::chrono::milliseconds by) { S().offset += by; }
void Clock::Reset() { S() = ClockState{}; }

}  // namespace engine
