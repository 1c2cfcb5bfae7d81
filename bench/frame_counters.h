#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

namespace bench {

// The counters of a benchmark that runs the game for `frames` frames in all: frames per second of
// wall time, frames per iteration under `perIteration`, and the process's peak memory.
inline void CountFrames(benchmark::State& state, long frames, const std::string& perIteration) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters[perIteration] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace bench
