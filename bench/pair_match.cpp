// One poll of the all-pairs condition with every pair matched and recorded: the running record's
// membership test is an index lookup, so a poll grows linearly with the number of pairs.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "find_sort_match/conditions/match_conditions.h"

namespace {

void BM_PollAllPairMatch(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Runtime::ResetAll();
  engine::GameObject* level = engine::GameObject::Create("Level");
  auto* all = level->AddComponent<find_sort_match::IsAllPairMatch>();
  for (int i = 0; i < count; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Pair" + std::to_string(i));
    go->transform()->SetParent(level->transform());
    auto* pair = go->AddComponent<find_sort_match::IsPairMatch>();
    pair->draggableObject = go->transform();
    pair->target = go->transform();
    all->pairs.emplace_back(pair);
  }
  if (!all->Check()) state.SkipWithError("the pairs do not all match");
  for (auto _ : state) benchmark::DoNotOptimize(all->Check());
  state.SetComplexityN(count);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_PollAllPairMatch)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

}  // namespace
