#pragma once

#include <chrono>
#include <optional>

#include "engine/runtime/clock.h"

namespace scripting {

// Measures wall-clock time (engine::Clock, which tests drive), unaffected by the time scale.
class Stopwatch {
 public:
  void Start();
  void Stop();
  bool IsRunning() const { return started_.has_value(); }
  long long ElapsedMilliseconds() const;

 private:
  std::optional<engine::Clock::TimePoint> started_;
  std::chrono::system_clock::duration elapsed_{};
};

}  // namespace scripting
