/*
 * Adds up time over several Start and Stop spans: elapsed_ holds the finished ones, and started_
 * is set only while one is running.
 */
#include "scripting/presentation/stopwatch.h"

#include <chrono>

namespace scripting {

void Stopwatch::Start() {
  // A repeated Start keeps the first start time.
  if (!started_) started_ = engine::Clock::Now();
}

void Stopwatch::Stop() {
  if (!started_) return;
  elapsed_ += engine::Clock::Now() - *started_;
  started_.reset();
}

long long Stopwatch::ElapsedMilliseconds() const {
  std::chrono::system_clock::duration total = elapsed_;
  if (started_) total += engine::Clock::Now() - *started_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(total).count();
}

}  // namespace scripting
