#include <benchmark/benchmark.h>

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

}  // namespace
