#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench/shipped_game.h"
#include "engine/content/assets.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/autoplay/level_runner.h"
#include "game/scene/game_scene.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// The shipped game booted as a first session, its first level running.
game::GameScene* BootFirstSession(benchmark::State& state, const std::filesystem::path& data) {
  bench::FreshGame(data);
  if (!bench::LoadShippedStartScene(state)) return nullptr;
  for (int i = 0; i < 60 * 120; ++i) {
    engine::Runtime::Step(kFrame);
    for (game::GameScene* scene : engine::GameObject::FindObjectsOfType<game::GameScene>())
      if (scene->EntryCompleted() && scene->LevelRoot() != nullptr) return scene;
  }
  state.SkipWithError("the first level did not start");
  return nullptr;
}

// A level start of the first shipped level: its asset released and loaded again, a fresh
// instance spawned and its script started, counted until the instance is in place.
void BM_LevelStart(benchmark::State& state) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "puzzle-bench-level-start";
  std::filesystem::create_directories(data);
  game::GameScene* scene = BootFirstSession(state, data);
  long frames = 0;
  if (scene != nullptr) {
    for (auto _ : state) {
      engine::GameObject* before = scene->LevelRoot();
      framework::Messenger::Broadcast(framework::MessageNames::PlayLevel, 1);
      while (scene->LevelRoot() == nullptr || scene->LevelRoot() == before) {
        engine::Runtime::Step(kFrame);
        ++frames;
      }
    }
  }
  state.counters["frames_per_start"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  engine::Runtime::ResetAll();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_LevelStart)->Unit(benchmark::kMicrosecond);

// One frame of the whole game while the first shipped level runs, waiting for the player.
void BM_RunningLevelFrame(benchmark::State& state) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "puzzle-bench-level-frame";
  std::filesystem::create_directories(data);
  if (BootFirstSession(state, data) != nullptr)
    for (auto _ : state) engine::Runtime::Step(kFrame);
  engine::Runtime::ResetAll();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_RunningLevelFrame)->Unit(benchmark::kMicrosecond);

// One idle frame of a shipped level played as `puzzle --level` plays it, two seconds after its
// start, nobody touching it: the eraser level's against the first level's.
void BM_IdleLevelFrame(benchmark::State& state, const char* address) {
  const char* env = std::getenv("PUZZLE_CONTENT");
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / (std::string("puzzle-bench-idle-") + address);
  std::filesystem::create_directories(data);
  bench::FreshGame(data);
  engine::Assets::SetRoot(env != nullptr ? env : "content");
  std::ostringstream out;
  game::LevelRunOptions options{address, "", 2.0, env != nullptr ? env : "content"};
  bool stepped = false;
  options.atEnd = [&] {
    for (auto _ : state) engine::Runtime::Step(kFrame);
    stepped = true;
  };
  const game::LevelRunResult result = game::PlayLevel(options, out);
  if (!stepped) state.SkipWithError(("the level can't be played: " + result.error).c_str());
  engine::Runtime::ResetAll();
  std::filesystem::remove_all(data);
}
BENCHMARK_CAPTURE(BM_IdleLevelFrame, New_006, "New_006")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IdleLevelFrame, New_039, "New_039")->Unit(benchmark::kMicrosecond);

}  // namespace
