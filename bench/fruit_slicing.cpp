// A frame of the fruit-slicing level: every fruit in the air tests every finger update against
// its cutting box, so 50 fruit and three moving fingers cost 150 box tests a frame.
#include "level_objects/fruit/fruit_slicing.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "scripting/areas/box_area.h"

namespace {

using level_objects::FruitSlicing::Fruit;

// Three fingers that go down along the bottom of the screen and then sway a few pixels every
// frame, never lifting and never reaching the fruit.
class SwayingFingers : public engine::IInputSource {
 public:
  void Poll(double time, std::vector<engine::InputEvent>& out) override {
    step_ = -step_;
    for (int finger = 0; finger < 3; ++finger) {
      engine::InputEvent e;
      e.time = time;
      e.finger = finger;
      e.kind = down_ ? engine::InputEventKind::FingerMove : engine::InputEventKind::FingerDown;
      e.position = {240.f + 300.f * static_cast<float>(finger) + (down_ ? step_ : 0.f), 100.f};
      out.push_back(e);
    }
    down_ = true;
  }
  bool finished() const override { return false; }

 private:
  float step_ = 4.f;
  bool down_ = false;
};

void BM_FrameWithFruitInTheAir(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Runtime::ResetAll();
  engine::Screen::SetResolution(1080, 1920);
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition({0.f, 0.f, -10.f});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 9.6f;

  // Floating fruit (no gravity) above the fingers, each with its own box of 1 x 1.
  std::vector<Fruit*> fruits;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Fruit" + std::to_string(i));
    go->SetActive(false);
    go->transform()->SetPosition({static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) * 1.5f, 0.f});
    go->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0.f);
    auto* fruit = go->AddComponent<Fruit>();
    fruit->fruit = go;
    fruit->fruitBox = go->AddComponent<scripting::BoxArea>();
    go->SetActive(true);
    fruits.push_back(fruit);
  }
  engine::Input::SetSource(std::make_shared<SwayingFingers>());
  for (int i = 0; i < 3; ++i) engine::Runtime::Step(1.f / 60.f);  // fingers down, buffers warm

  const long long before = bench::allocations.load();
  for (auto _ : state) engine::Runtime::Step(1.f / 60.f);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["fruit"] = static_cast<double>(count);
  for (Fruit* fruit : fruits)
    if (!fruit->gameObject()->activeSelf()) state.SkipWithError("a fruit was cut");
  engine::Input::SetSource(nullptr);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_FrameWithFruitInTheAir)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
