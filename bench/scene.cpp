#include "engine/scene/scene.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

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

}  // namespace
