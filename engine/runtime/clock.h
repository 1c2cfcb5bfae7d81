#pragma once

#include <chrono>
#include <functional>

namespace engine {

struct Date {
  int year;
  int month;  // 1-12
  int day;    // 1-31
  friend bool operator==(const Date&, const Date&) = default;
};

// The wall clock and calendar. By default it follows virtual time from a fixed start instant,
// so headless runs and tests are deterministic; a window run switches it to the system clock.
class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static TimePoint Now();
  // Milliseconds since the Unix epoch, from Now().
  static long long NowMilliseconds();
  // The calendar date of Now(), in UTC.
  static Date Today();
  static Date DateOf(TimePoint t);

  // Follows virtual (unscaled) time from the given start.
  static void FollowVirtualTime(TimePoint start);
  static void UseSystemClock();
  // Any source, for tests.
  static void SetSource(std::function<TimePoint()> source);
  // Moves a virtual clock forward without running frames (a day passing between sessions).
  static void Advance(std::chrono::milliseconds by);

  static TimePoint DefaultStart();
  static void Reset();
};

}  // namespace engine
