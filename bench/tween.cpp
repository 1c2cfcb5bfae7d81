#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.f / 60.f;

// 10,000 running world-position tweens (endless, back and forth, the default ease) advanced by
// one frame: the tween phase alone, as the frame loop runs it.
void BM_Update10000PositionTweens(benchmark::State& state) {
  engine::Runtime::ResetAll();
  for (int i = 0; i < kTweens; ++i) {
    engine::GameObject* go = engine::GameObject::Create("t");
    go->transform()->SetPosition({static_cast<float>(i % 100), static_cast<float>(i / 100), 0.f});
    engine::Tweens::Move(go->transform(), {static_cast<float>(i % 100) + 5.f, 3.f, 1.f}, 1.f)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  engine::Tweens::Update(kFrame, kFrame);  // every tween has started
  long before = bench::allocations.load();
  long frames = 0;
  for (auto _ : state) {
    engine::Tweens::Update(kFrame, kFrame);
    ++frames;
  }
  state.counters["tweens"] = kTweens;
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames));
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(kTweens) * static_cast<double>(frames),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_Update10000PositionTweens)->Unit(benchmark::kMicrosecond);

// The same, with the tweens inside one endless sequence each (what hint loops do).
void BM_Update10000SequencedPositionTweens(benchmark::State& state) {
  engine::Runtime::ResetAll();
  for (int i = 0; i < kTweens; ++i) {
    engine::GameObject* go = engine::GameObject::Create("t");
    engine::Tweens::Sequence()
        .Append(engine::Tweens::Move(go->transform(), {5.f, 3.f, 1.f}, 1.f))
        .AppendInterval(0.25f)
        .SetLoops(-1);
  }
  engine::Tweens::Update(kFrame, kFrame);
  for (auto _ : state) engine::Tweens::Update(kFrame, kFrame);
  state.counters["tweens"] = kTweens;
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_Update10000SequencedPositionTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
