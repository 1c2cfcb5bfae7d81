/*
 * Times a loop that resets the engine off the clock, loads the start scene and steps frames until
 * a message-bus subscriber sees the boot complete. Frames add up over all iterations and are
 * turned into rates once, after the loop.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/frame_counters.h"
#include "engine/content/scene_loader.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/player_prefs.h"
#include "framework/events/async_message_bus.h"
#include "game/records/records.h"

namespace {

// The whole boot of the shipped game, from loading its scene to BootGameCompleted, in virtual
// time: frames per second of wall time, and the process's peak memory.
void BM_BootToBootGameCompleted(benchmark::State& state) {
  const char* env = std::getenv("PUZZLE_CONTENT");
  const std::string content = env != nullptr ? env : "content";
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "puzzle-bench-boot";
  std::filesystem::create_directories(data);
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Runtime::ResetAll();
    engine::Log::ClearSinks();
    engine::DataDirectory::Set(data.string());
    // Follows the change of data directory, so that the preferences dropped are the benchmark's
    // own and no boot starts from those of the one before.
    engine::PlayerPrefs::DeleteAll();
    bool booted = false;
    // Declared after the flag it captures by reference, so it is destroyed first at the end of the
    // iteration.
    auto subscription = framework::AsyncMessageBus::Default().Subscribe<game::BootGameCompleted>(
        [&booted](game::BootGameCompleted, engine::CancellationToken) {
          booted = true;
          return engine::Task<>::CompletedTask();
        });
    state.ResumeTiming();

    std::string error;
    if (!engine::LoadStartScene(content, error)) {
      state.SkipWithError(("the game can't start: " + error).c_str());
      break;
    }
    // Gives up after 60 * 120 = 7200 frames, two virtual minutes, so a stuck boot ends in an
    // error.
    for (int i = 0; i < 60 * 120 && !booted; ++i, ++frames) engine::Runtime::Step(1.f / 60.f);
    if (!booted) {
      state.SkipWithError("the boot did not complete");
      break;
    }
  }
  engine::Runtime::ResetAll();
  std::filesystem::remove_all(data);
  bench::CountFrames(state, frames, "frames_per_boot");
}
BENCHMARK(BM_BootToBootGameCompleted)->Unit(benchmark::kMillisecond);

}  // namespace
