// A frame of a grill with ingredients cooking: each costs one test of its position against the
// grill per frame, and the frame allocates nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/allocation_counter.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "level_objects/special/grill_level.h"
#include "scripting/areas/box_area.h"

namespace {

using level_objects::SpecificLevel::Ingredient;
using level_objects::SpecificLevel::IngredientStatus;

// `count` raw ingredients spread over a grill, none of them close to cooked. No physics: the
// ingredients' own per-frame work is what is measured.
void BM_FrameOfAGrillCooking(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Runtime::ResetAll();
  engine::GameObject* level = engine::GameObject::Create("Level");
  level->SetActive(false);
  auto* grill = level->AddComponent<scripting::BoxArea>();
  grill->size = {20.f, 10.f};
  for (int i = 0; i < count; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Corn" + std::to_string(i));
    go->transform()->SetParent(level->transform());
    go->transform()->SetPosition(
        {static_cast<float>(i % 10) * 2.f - 9.f, static_cast<float>(i / 10 % 5) * 2.f - 4.f, 0.f});
    auto* corn = go->AddComponent<Ingredient>();
    corn->spriteRenderer = go->AddComponent<engine::SpriteRenderer>();
    corn->grillArea = grill;
    corn->timeForCooked = 3600.f;  // an hour on the grill
  }
  level->SetActive(true);
  for (int i = 0; i < 3; ++i) engine::Runtime::Step(1.f / 60.f);  // started, buffers warm

  const long long before = bench::allocations.load();
  for (auto _ : state) engine::Runtime::Step(1.f / 60.f);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["ingredients"] = static_cast<double>(count);
  for (Ingredient* corn : engine::GameObject::FindObjectsOfType<Ingredient>())
    if (corn->currentStatus != IngredientStatus::Live || corn->currentCountDownTime >= 3600.f)
      state.SkipWithError("an ingredient is not cooking");
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_FrameOfAGrillCooking)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
