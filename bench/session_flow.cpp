#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/compose.h"
#include "bench/frame_counters.h"
#include "bench/shipped_game.h"
#include "engine/runtime/runtime.h"
#include "game/autoplay/session_runner.h"

namespace {

// The shipped first_session flow (boot, splash, level 1 won, the win screen, Next into level 2)
// played as `puzzle --input` plays it, from a fresh data directory, in virtual time: frames per
// second of wall time, and the process's peak memory.
void BM_FirstSessionFlow(benchmark::State& state) {
  const char* env = std::getenv("PUZZLE_CONTENT");
  const std::string content = env != nullptr ? env : "content";
  const std::string flow = (std::filesystem::path(content) / "sessions" / "first_session.fingers").string();
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "puzzle-bench-first-session";
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(data);  // the saves too: a first session
    std::filesystem::create_directories(data);
    bench::FreshGame(data);
    app::Compose();
    std::ostringstream out;
    state.ResumeTiming();

    const game::SessionRunResult result = game::PlaySession({flow, content}, out);
    engine::Runtime::Quit();
    frames += result.frames;
    if (!result.error.empty() || !result.missed.empty()) {
      state.SkipWithError(
          ("the flow failed: " + (result.error.empty() ? result.missed : result.error)).c_str());
      break;
    }
  }
  engine::Runtime::ResetAll();
  std::filesystem::remove_all(data);
  bench::CountFrames(state, frames, "frames_per_flow");
}
BENCHMARK(BM_FirstSessionFlow)->Unit(benchmark::kMillisecond);

}  // namespace
