#include "engine/scene/scene.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "engine/tween/tweens.h"

namespace {

class Spinner : public engine::Behaviour {
 public:
  void Update() override { angle += 1.f; }
  float angle = 0.f;
};

void BM_FrameOf1000Objects(benchmark::State& state) {
  engine::Runtime::ResetAll();
  for (int i = 0; i < 1000; ++i) {
    engine::GameObject* go = engine::GameObject::Create("o");
    if (i % 10 == 0) go->AddComponent<Spinner>();
  }
  engine::Runtime::Step(1.f / 60.f);
  for (auto _ : state) engine::Runtime::Step(1.f / 60.f);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_FrameOf1000Objects);

void BM_Instantiate200ObjectTree(benchmark::State& state) {
  engine::Runtime::ResetAll();
  auto root = engine::GameObject::CreateTemplate("root");
  for (int i = 0; i < 20; ++i) {
    auto branch = engine::GameObject::CreateTemplate("branch");
    branch->transform()->SetParent(root->transform());
    for (int j = 0; j < 9; ++j) {
      auto leaf = engine::GameObject::CreateTemplate("leaf");
      leaf->transform()->SetParent(branch->transform());
      leaf->AddComponent<Spinner>();
    }
  }
  for (auto _ : state) {
    engine::GameObject* copy = engine::Object::Instantiate(root.get());
    benchmark::DoNotOptimize(copy);
    engine::Object::Destroy(copy);
    state.PauseTiming();
    engine::Runtime::Step(1.f / 60.f);
    state.ResumeTiming();
  }
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_Instantiate200ObjectTree);

// Destroying n root objects (each with a behaviour) in one frame; the figure per object should not
// grow with n. Compare the per-item times of the two sizes.
void BM_DestroyRootsInOneFrame(benchmark::State& state) {
  engine::Runtime::ResetAll();
  const int count = static_cast<int>(state.range(0));
  std::vector<engine::GameObject*> roots(static_cast<size_t>(count));
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& go : roots) {
      go = engine::GameObject::Create("o");
      go->AddComponent<Spinner>();
    }
    engine::Runtime::Step(1.f / 60.f);
    state.ResumeTiming();
    for (auto* go : roots) engine::Object::Destroy(go);
    engine::Runtime::Step(1.f / 60.f);
  }
  state.SetItemsProcessed(state.iterations() * count);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_DestroyRootsInOneFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Destroying n objects in trees of ten (a root, three branches, two leaves on each branch), each
// object with a behaviour, in one frame: each object gets its own Destroy call, leaves first, so
// most calls reach objects whose parents still stand. The figure per object should not grow with n.
void BM_DestroyTreesInOneFrame(benchmark::State& state) {
  engine::Runtime::ResetAll();
  const int count = static_cast<int>(state.range(0));
  std::vector<engine::GameObject*> order;  // leaves, then branches, then roots, tree by tree
  order.reserve(static_cast<size_t>(count));
  for (auto _ : state) {
    state.PauseTiming();
    order.clear();
    for (int tree = 0; tree < count / 10; ++tree) {
      engine::GameObject* root = engine::GameObject::Create("root");
      root->AddComponent<Spinner>();
      for (int b = 0; b < 3; ++b) {
        engine::GameObject* branch = engine::GameObject::Create("branch");
        branch->AddComponent<Spinner>();
        branch->transform()->SetParent(root->transform(), false);
        for (int l = 0; l < 2; ++l) {
          engine::GameObject* leaf = engine::GameObject::Create("leaf");
          leaf->AddComponent<Spinner>();
          leaf->transform()->SetParent(branch->transform(), false);
          order.push_back(leaf);
        }
        order.push_back(branch);
      }
      order.push_back(root);
    }
    engine::Runtime::Step(1.f / 60.f);
    state.ResumeTiming();
    for (auto* go : order) engine::Object::Destroy(go);
    engine::Runtime::Step(1.f / 60.f);
  }
  state.SetItemsProcessed(state.iterations() * count);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_DestroyTreesInOneFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Unloading a scene of n roots at once.
void BM_UnloadSceneOfRoots(benchmark::State& state) {
  engine::Runtime::ResetAll();
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    engine::Scene* scene = engine::SceneManager::CreateScene("level", true);
    for (int i = 0; i < count; ++i) engine::GameObject::Create("o")->AddComponent<Spinner>();
    engine::Runtime::Step(1.f / 60.f);
    state.ResumeTiming();
    engine::SceneManager::UnloadScene(scene);
  }
  state.SetItemsProcessed(state.iterations() * count);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_UnloadSceneOfRoots)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

constexpr float kFrame = 1.f / 60.f;

// One whole frame of a world of n objects, of which a tenth run an Update, a fifth have a task
// waiting on a predicate and a tenth are moved by an endless back-and-forth tween: what a level
// frame is made of. The cost per object should not grow with n.
void BM_MixedFrame(benchmark::State& state) {
  engine::Runtime::ResetAll();
  const int count = static_cast<int>(state.range(0));
  bool release = false;
  std::vector<engine::Task<>> waits;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* go = engine::GameObject::Create("o");
    const float x = static_cast<float>(i % 100), y = static_cast<float>(i / 100);
    go->transform()->SetPosition({x, y, 0.f});
    if (i % 10 == 0) go->AddComponent<Spinner>();
    if (i % 5 == 1) waits.push_back(engine::Tasks::WaitUntil([&release] { return release; }));
    if (i % 10 == 2)
      engine::Tweens::Move(go->transform(), {x + 5.f, 3.f, 1.f}, 1.f).SetLoops(-1, engine::LoopType::Yoyo);
  }
  for (int i = 0; i < 3; ++i) engine::Runtime::Step(kFrame);  // starts, tweens started, buffers warm
  const long long before = bench::allocations.load();
  for (auto _ : state) engine::Runtime::Step(kFrame);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  release = true;
  engine::Runtime::Step(kFrame);
  if (!waits.empty() && !waits.back().IsCompleted()) state.SkipWithError("waits did not end");
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_MixedFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor of the mixed frame: the same work as plain loops over plain data. Updates are
// virtual calls (game code behind an interface), polls are std::function calls, tweens apply the
// out-quad ease back and forth and write the position.
struct PlainObject {
  float position[3] = {0.f, 0.f, 0.f};
};
struct PlainUpdate {
  virtual ~PlainUpdate() = default;
  virtual void Update() = 0;
};
struct PlainSpinner final : PlainUpdate {
  void Update() override { angle += 1.f; }
  float angle = 0.f;
};
struct PlainTween {
  PlainObject* target;
  float from[3];
  float to[3];
  float elapsed = 0.f;
  float duration = 1.f;
  bool backwards = false;
};

void BM_MixedFrameFloor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  bool release = false;
  std::vector<PlainObject> objects(static_cast<size_t>(count));
  std::vector<std::unique_ptr<PlainUpdate>> updates;
  std::vector<std::function<bool()>> polls;
  std::vector<PlainTween> tweens;
  for (int i = 0; i < count; ++i) {
    PlainObject& o = objects[static_cast<size_t>(i)];
    const float x = static_cast<float>(i % 100), y = static_cast<float>(i / 100);
    o.position[0] = x;
    o.position[1] = y;
    if (i % 10 == 0) updates.push_back(std::make_unique<PlainSpinner>());
    if (i % 5 == 1) polls.emplace_back([&release] { return release; });
    if (i % 10 == 2) tweens.push_back({&o, {x, y, 0.f}, {x + 5.f, 3.f, 1.f}});
  }
  for (auto _ : state) {
    for (auto& u : updates) u->Update();
    int ended = 0;
    for (auto& p : polls) ended += p() ? 1 : 0;
    benchmark::DoNotOptimize(ended);
    for (PlainTween& t : tweens) {
      t.elapsed += kFrame;
      if (t.elapsed >= t.duration) t.elapsed -= t.duration, t.backwards = !t.backwards;
      float k = t.elapsed / t.duration;
      if (t.backwards) k = 1.f - k;
      k = k * (2.f - k);  // out-quad
      for (int c = 0; c < 3; ++c) t.target->position[c] = t.from[c] + (t.to[c] - t.from[c]) * k;
    }
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixedFrameFloor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
