// Level-object reactions at their busiest: a finger down heard by many draw-order counters, each
// casting its own camera ray, and a frame of many lamps watching their slots.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/input/touch.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "level_objects/effects/selection_effects.h"
#include "level_objects/order/order_layers.h"
#include "mechanics/slots/drop_slots.h"

namespace {

// Measures two kinds of level reaction, a finger press and an idle frame, and reports heap
// allocations beside the time. Each benchmark resets the shared runtime, builds its level
// inactive, then activates it and steps it before measuring. A check outside the timed loop
// confirms that the reaction took effect, so a scene wired wrongly ends in an error instead of a
// plausible time. Both read the global allocation counter just before the loop and divide its
// growth by the iterations.
engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetParent(parent->transform());
  return go;
}

void MainCamera() {
  engine::Screen::SetResolution(1080, 1920);
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition({0.f, 0.f, -10.f});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  // Half the view height is 9.6 units, so 19.2 units fill 1920 pixels, which is 100 pixels a unit.
  // The press position below relies on this scale and on the camera standing at x = 0, y = 0.
  camera->orthographic = true;
  camera->orthographicSize = 9.6f;
}

// `count` counters and `count` sprites with 3D boxes in a grid; the finger goes down on the last.
void BM_FingerDownWithUpdateOrderLayers(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Runtime::ResetAll();
  MainCamera();
  engine::GameObject* level = engine::GameObject::Create("Level");
  // Kept inactive while the grid is built, so cards and counters become active together.
  level->SetActive(false);
  engine::Vector3 last;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* card = Child(level, "Card" + std::to_string(i));
    last = {-4.5f + static_cast<float>(i % 10), -4.5f + static_cast<float>(i / 10), 0.f};
    card->transform()->SetPosition(last);
    // Cards stand one unit apart and their boxes are 0.8 wide, so they don't overlap and a press
    // on a centre lies over one card.
    card->AddComponent<engine::BoxCollider>()->size = {0.8f, 0.8f, 1.f};
    card->AddComponent<engine::SpriteRenderer>();
    Child(level, "Counter" + std::to_string(i))->AddComponent<level_objects::UpdateOrderLayer>();
  }
  level->SetActive(true);
  engine::Runtime::Step(1.f / 60.f);
  engine::Finger finger;
  // World to screen: the view centre is pixel (540, 960). With 100 cards the last lies at (4.5,
  // 4.5), so the press lands on (990, 1410).
  finger.screenPosition = {540.f + 100.f * last.x, 960.f + 100.f * last.y};
  engine::TouchInput::OnFingerDown.Invoke(&finger);
  const engine::SpriteRenderer* touched = level->transform()
                                              ->Find("Card" + std::to_string(count - 1))
                                              ->gameObject()
                                              ->GetComponent<engine::SpriteRenderer>();
  // The press above is untimed and exists for this check. On an error the timed loop runs no
  // iterations.
  if (touched->sortingOrder() != 6) state.SkipWithError("the counters missed the card");

  const long long before = bench::allocations.load();
  for (auto _ : state) engine::TouchInput::OnFingerDown.Invoke(&finger);
  state.counters["allocs_per_press"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["reactions"] = static_cast<double>(count);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_FingerDownWithUpdateOrderLayers)->Arg(100)->Unit(benchmark::kMicrosecond);

// `count` lamps, each watching two slots that one filled and one empty keep dark.
void BM_FrameWithActivateTargets(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Runtime::ResetAll();
  engine::GameObject* level = engine::GameObject::Create("Level");
  level->SetActive(false);
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    auto* lamp = Child(level, "Lamp" + n)->AddComponent<mechanics::TargetArea>();
    auto* filled = Child(level, "Filled" + n)->AddComponent<mechanics::TargetArea>();
    // Both fields get the same value, so the label of this slot's object agrees with its group.
    // The other slot shares the group but is marked empty.
    filled->areaGroup = filled->objectLabel = "card";
    auto* empty = Child(level, "Empty" + n)->AddComponent<mechanics::TargetArea>();
    empty->isEmpty = true;
    empty->areaGroup = "card";
    auto* activate = Child(level, "Activate" + n)->AddComponent<level_objects::ActivateTarget>();
    activate->areaToActivate = lamp;
    activate->areas = {filled, empty};
  }
  level->SetActive(true);
  // Lamps are created active, so these frames give the activators time to darken them before the
  // check and the count.
  for (int i = 0; i < 3; ++i) engine::Runtime::Step(1.f / 60.f);
  if (level->transform()->Find("Lamp0")->gameObject()->activeSelf()) state.SkipWithError("a lamp is lit");

  const long long before = bench::allocations.load();
  for (auto _ : state) engine::Runtime::Step(1.f / 60.f);
  // An average over whole frames, covering all lamps together and not one lamp.
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["lamps"] = static_cast<double>(count);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_FrameWithActivateTargets)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
