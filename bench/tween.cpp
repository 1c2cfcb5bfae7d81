// The tween phase, side by side with Debian's tweeny library (libtweeny-dev) doing the same
// interpolation, in one program so that the two interleave. Without tweeny's header only ours runs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#if __has_include(<tweeny/tweeny.h>)
#include <tweeny/tweeny.h>
#define PUZZLE_HAVE_TWEENY 1
#endif

#include "bench/allocation_counter.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.f / 60.f;

// Time per tween update: `frames` frames of kTweens tweens ran in all.
void CountPerTween(benchmark::State& state, double frames) {
  state.counters["ns_per_tween"] = benchmark::Counter(
      static_cast<double>(kTweens) * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The object a tween moves: a root, or (as level objects are) a child of one of 100 turned and
// scaled parents.
engine::GameObject* Target(int i, bool child) {
  engine::GameObject* go = engine::GameObject::Create("t");
  if (!child) return go;
  static std::vector<engine::GameObject*> parents;
  if (i == 0) parents.clear();
  if (parents.size() < 100) {
    engine::GameObject* parent = engine::GameObject::Create("parent");
    parent->transform()->SetPosition({1.f, 2.f, 0.f});
    parent->transform()->SetLocalEulerAngles({0.f, 0.f, 10.f});
    parent->transform()->SetLocalScale({1.5f, 1.5f, 1.f});
    parents.push_back(parent);
  }
  go->transform()->SetParent(parents[static_cast<size_t>(i) % parents.size()]->transform(), false);
  return go;
}

// 10,000 running world-position tweens (endless, back and forth, the default ease) advanced by
// one frame: the tween phase alone, as the frame loop runs it.
void UpdatePositionTweens(benchmark::State& state, bool children) {
  engine::Runtime::ResetAll();
  for (int i = 0; i < kTweens; ++i) {
    engine::GameObject* go = Target(i, children);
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
  long allocated = bench::allocations.load() - before;  // before the counters' own
  state.counters["tweens"] = kTweens;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocated) / static_cast<double>(frames));
  CountPerTween(state, static_cast<double>(frames));
  engine::Runtime::ResetAll();
}
void BM_Update10000PositionTweens(benchmark::State& state) { UpdatePositionTweens(state, false); }
BENCHMARK(BM_Update10000PositionTweens)->Unit(benchmark::kMicrosecond);
void BM_Update10000ChildPositionTweens(benchmark::State& state) { UpdatePositionTweens(state, true); }
BENCHMARK(BM_Update10000ChildPositionTweens)->Unit(benchmark::kMicrosecond);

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

// The general path: 10,000 position tweens of roots as above, each with an update callback (what
// level steps and interface effects add), so that none runs on the shortcut.
void BM_Update10000CallbackPositionTweens(benchmark::State& state) {
  engine::Runtime::ResetAll();
  long updates = 0;
  for (int i = 0; i < kTweens; ++i) {
    engine::GameObject* go = Target(i, false);
    go->transform()->SetPosition({static_cast<float>(i % 100), static_cast<float>(i / 100), 0.f});
    engine::Tweens::Move(go->transform(), {static_cast<float>(i % 100) + 5.f, 3.f, 1.f}, 1.f)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .OnUpdate([&updates] { ++updates; });
  }
  engine::Tweens::Update(kFrame, kFrame);
  long before = bench::allocations.load();
  long frames = 0;
  for (auto _ : state) {
    engine::Tweens::Update(kFrame, kFrame);
    ++frames;
  }
  long allocated = bench::allocations.load() - before;
  benchmark::DoNotOptimize(updates);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocated) / static_cast<double>(frames));
  CountPerTween(state, static_cast<double>(frames));
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_Update10000CallbackPositionTweens)->Unit(benchmark::kMicrosecond);

#ifdef PUZZLE_HAVE_TWEENY
// 10,000 three-component tweens with the out-quad ease stepped by one 16 ms frame, each result
// written to a transform's world position as the engine's tweens do. Tweeny has no endless
// back-and-forth loop; each tween turns round at its ends by switching direction.
void TweenyPositionTweens(benchmark::State& state, bool children) {
  engine::Runtime::ResetAll();
  using Tween = tweeny::tween<float, float, float>;
  std::vector<Tween> tweens;
  std::vector<engine::Transform*> transforms;
  tweens.reserve(kTweens);
  transforms.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    engine::GameObject* go = Target(i, children);
    float x = static_cast<float>(i % 100), y = static_cast<float>(i / 100);
    go->transform()->SetPosition({x, y, 0.f});
    transforms.push_back(go->transform());
    tweens.push_back(
        tweeny::from(x, y, 0.f).to(x + 5.f, 3.f, 1.f).during(1000).via(tweeny::easing::quadraticOut));
  }
  auto frame = [&] {
    for (int i = 0; i < kTweens; ++i) {
      Tween& t = tweens[static_cast<size_t>(i)];
      if (t.progress() >= 1.f)
        t.backward();
      else if (t.progress() <= 0.f)
        t.forward();
      const auto& v = t.step(16);
      transforms[static_cast<size_t>(i)]->SetPosition({v[0], v[1], v[2]});
    }
  };
  frame();
  for (auto _ : state) frame();
  state.counters["tweens"] = kTweens;
  CountPerTween(state, static_cast<double>(state.iterations()));
  engine::Runtime::ResetAll();
}
void BM_Tweeny10000PositionTweens(benchmark::State& state) { TweenyPositionTweens(state, false); }
BENCHMARK(BM_Tweeny10000PositionTweens)->Unit(benchmark::kMicrosecond);
void BM_Tweeny10000ChildPositionTweens(benchmark::State& state) { TweenyPositionTweens(state, true); }
BENCHMARK(BM_Tweeny10000ChildPositionTweens)->Unit(benchmark::kMicrosecond);

// The same with tweeny's step callback, which writes the position and counts the update.
void BM_Tweeny10000CallbackPositionTweens(benchmark::State& state) {
  engine::Runtime::ResetAll();
  using Tween = tweeny::tween<float, float, float>;
  std::vector<Tween> tweens;
  tweens.reserve(kTweens);
  long updates = 0;
  for (int i = 0; i < kTweens; ++i) {
    engine::Transform* transform = Target(i, false)->transform();
    float x = static_cast<float>(i % 100), y = static_cast<float>(i / 100);
    transform->SetPosition({x, y, 0.f});
    tweens.push_back(
        tweeny::from(x, y, 0.f).to(x + 5.f, 3.f, 1.f).during(1000).via(tweeny::easing::quadraticOut));
    tweens.back().onStep([transform, &updates](Tween&, float vx, float vy, float vz) {
      transform->SetPosition({vx, vy, vz});
      ++updates;
      return false;
    });
  }
  auto frame = [&] {
    for (Tween& t : tweens) {
      if (t.progress() >= 1.f)
        t.backward();
      else if (t.progress() <= 0.f)
        t.forward();
      t.step(16);
    }
  };
  frame();
  for (auto _ : state) frame();
  benchmark::DoNotOptimize(updates);
  CountPerTween(state, static_cast<double>(state.iterations()));
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_Tweeny10000CallbackPositionTweens)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
