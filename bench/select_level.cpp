#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/allocation_counter.h"
#include "bench/moving_finger.h"
#include "bench/shipped_game.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/recycling_list.h"
#include "framework/context/base_context.h"
#include "game/context/game_context.h"
#include "game/scene/game_presenter.h"
#include "game/scene/game_scene.h"
#include "platform/remote_config/remote_config_sdk.h"
#include "screens/core/screen_report.h"
#include "screens/install/screen_presenter_factory.h"
#include "screens/select_level/select_level_presenter.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kLevels = 197;

// The shipped game booted as a later session over a list of 197 levels (the shipped levels taken
// in turn), level select on screen at rest on the page of level 100 (the seventh of 14).
screens::SelectLevelPresenter* BootToLevelSelect(benchmark::State& state, const std::filesystem::path& data) {
  bench::FreshGame(data);
  engine::PlayerPrefs::SetInt("session_count", 1);
  screens::Install();
  const char* shipped[] = {"New_006", "New_016", "New_018"};
  std::string rows = "Id,PrefabAddress";
  for (int i = 0; i < kLevels; ++i) {
    rows += '\n';
    rows += std::to_string(i + 1);
    rows += ',';
    rows += shipped[i % 3];
  }
  platform::RemoteConfigSdk::SetServerValues({{"level_prod", rows}});
  if (!bench::LoadShippedStartScene(state)) return nullptr;
  for (int i = 0; i < 60 * 120; ++i) {
    engine::Runtime::Step(kFrame);
    for (game::GameScene* scene : engine::GameObject::FindObjectsOfType<game::GameScene>()) {
      if (!scene->EntryCompleted() || scene->ScenePresenter() == nullptr) continue;
      auto* select = scene->ScenePresenter()->GetViewPresenter<screens::SelectLevelPresenter>("default");
      if (select == nullptr || !select->IsShowing()) continue;
      if (static_cast<int>(select->Levels().size()) != kLevels) {
        state.SkipWithError("the level list was not taken");
        return nullptr;
      }
      select->Hide();
      for (int f = 0; f < 30; ++f) engine::Runtime::Step(kFrame);
      auto* context = dynamic_cast<game::GameContext*>(framework::BaseContext::Instance());
      if (context == nullptr || context->GameData() == nullptr) {
        state.SkipWithError("the game has no player data");
        return nullptr;
      }
      context->GameData()->SetCurrentLevelOrder(100);
      select->Show();
      for (int f = 0; f < 60; ++f) engine::Runtime::Step(kFrame);
      return select;
    }
  }
  state.SkipWithError("level select did not show");
  return nullptr;
}

// Level select shown again over 197 levels: the show itself (pages reloaded, the jump to the
// current page, the page told), its hide and the frames to rest left out of the timing.
void BM_ShowLevelSelectOver197Levels(benchmark::State& state) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "puzzle-bench-select-show";
  std::filesystem::create_directories(data);
  long long allocations = 0;
  if (screens::SelectLevelPresenter* select = BootToLevelSelect(state, data)) {
    for (auto _ : state) {
      state.PauseTiming();
      select->Hide();
      for (int f = 0; f < 30; ++f) engine::Runtime::Step(kFrame);
      const long long before = bench::allocations.load();
      state.ResumeTiming();
      select->Show();
      state.PauseTiming();
      allocations += bench::allocations.load() - before;
      for (int f = 0; f < 30; ++f) engine::Runtime::Step(kFrame);
      state.ResumeTiming();
    }
    state.counters["allocs/show"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  }
  engine::Runtime::ResetAll();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ShowLevelSelectOver197Levels)->Unit(benchmark::kMicrosecond);

// One frame of the whole game while a finger that never lifts drags level select's pages to and
// fro from a level's button, the seventh and eighth pages in view all along; with the report of
// what the player sees (as the headless game runs) and without it (the game's own frame).
void BM_LevelSelectFrameWhileAFingerDragsItsPages(benchmark::State& state) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "puzzle-bench-select-drag";
  std::filesystem::create_directories(data);
  if (screens::SelectLevelPresenter* select = BootToLevelSelect(state, data)) {
    if (state.range(0) == 0) screens::ScreenReport::Reset();
    // A third of a page past the seventh, a button under the finger: the sweeps of 600 units
    // (leftwards first) keep both pages in view; a page coming back into view costs apart.
    engine::RecyclingList* list = select->View()->scroller.get();
    list->SetScrollPosition(list->GetScrollPositionForDataIndex(6) + 320.f);
    engine::Input::SetSource(std::make_shared<bench::MovingFinger>(engine::Vector2(540, 1460), -30.f, 20));
    for (int f = 0; f < 60; ++f) engine::Runtime::Step(kFrame);
    const long long before = bench::allocations.load();
    for (auto _ : state) engine::Runtime::Step(kFrame);
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
  }
  engine::Runtime::ResetAll();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_LevelSelectFrameWhileAFingerDragsItsPages)
    ->ArgName("report")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
