// The same work as bench/tween.cpp's position tweens, done with Debian's tweeny library
// (libtweeny-dev), for comparison. Without tweeny's header this file registers no benchmarks.
#include <benchmark/benchmark.h>

#if __has_include(<tweeny/tweeny.h>)

#include <tweeny/tweeny.h>

#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace {

constexpr int kTweens = 10000;

// 10,000 three-component tweens with the out-quad ease stepped by one 16 ms frame, each result
// written to a transform's world position as the engine's tweens do. Tweeny has no endless
// back-and-forth loop; each tween turns round at its ends by switching direction.
void BM_Tweeny10000PositionTweens(benchmark::State& state) {
  engine::Runtime::ResetAll();
  using Tween = tweeny::tween<float, float, float>;
  std::vector<Tween> tweens;
  std::vector<engine::Transform*> transforms;
  tweens.reserve(kTweens);
  transforms.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    engine::GameObject* go = engine::GameObject::Create("t");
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
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(kTweens) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_Tweeny10000PositionTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
