// A frame of a premium level whose completion-driven visuals all still wait: each costs one test
// of its condition per frame and the frame allocates nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "find_sort_match/premium/completion_visuals.h"
#include "scripting/core/visual_action.h"

namespace {

// A step that is never run, so the components watching it never see it complete.
class IdleStep : public scripting::VisualAction {
 protected:
  engine::Task<> OnExecuting(engine::CancellationToken) override { return engine::Task<>::CompletedTask(); }
};

// `count` waiting components, the four kinds in turn, all waiting for the same idle step or for
// lamps that stay off.
void BM_FrameWithWaitingCompletionVisuals(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Runtime::ResetAll();
  engine::GameObject* level = engine::GameObject::Create("Level");
  level->SetActive(false);
  auto* step = level->AddComponent<IdleStep>();
  auto* lamp = level->AddComponent<engine::SpriteRenderer>();
  lamp->SetEnabled(false);
  for (int i = 0; i < count; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Visual" + std::to_string(i));
    go->transform()->SetParent(level->transform());
    auto* shown = go->AddComponent<engine::SpriteRenderer>();
    switch (i % 4) {
      case 0: {
        auto* c = go->AddComponent<find_sort_match::ChangeSpriteAfterComplete>();
        c->action = step;
        c->spriteRenderer = shown;
        break;
      }
      case 1: {
        auto* c = go->AddComponent<find_sort_match::FadeAfterComplete>();
        c->action = step;
        c->spriteRenderer = shown;
        break;
      }
      case 2: {
        auto* c = go->AddComponent<find_sort_match::SetVisibleAfterFinish>();
        c->action = step;
        c->spriteRenderer = shown;
        break;
      }
      default: {
        auto* c = go->AddComponent<find_sort_match::TurnOffSpriteRenderer>();
        c->spriteRenderer = shown;
        c->gos.emplace_back(lamp);
        break;
      }
    }
  }
  level->SetActive(true);
  for (int i = 0; i < 3; ++i) engine::Runtime::Step(1.f / 60.f);  // started, waiting, buffers warm
  if (engine::Tasks::PendingWaitCount() != count) state.SkipWithError("the components are not all waiting");

  const long long before = bench::allocations.load();
  for (auto _ : state) engine::Runtime::Step(1.f / 60.f);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["components"] = static_cast<double>(count);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_FrameWithWaitingCompletionVisuals)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
