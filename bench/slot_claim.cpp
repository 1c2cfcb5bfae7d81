/*
 * Times the handlers of one finger-update event while several drags compete for a row of slots.
 * The scene is built under an inactive level, then switched on; each drag is started and its
 * object selected, and one frame runs before timing. The timed loop raises the event directly,
 * with no frame step inside it, so rendering and the rest of the frame stay out of the figure.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/task.h"
#include "find_sort_match/drags/slot_drags.h"
#include "framework/services/service_locator.h"
#include "game/autoplay/null_services.h"
#include "mechanics/slots/drop_slots.h"

namespace {

// One finger update raised to `steps` executing slot-picking drags, each holding its object over
// a row of `slots` claimable slots (all of one group, so every update re-runs the claim test).
void BM_SlotClaimFingerUpdate(benchmark::State& state) {
  const int stepCount = static_cast<int>(state.range(0));
  const int slotCount = static_cast<int>(state.range(1));
  constexpr int kSlotLayer = 8;
  engine::Runtime::ResetAll();
  engine::Screen::SetResolution(1080, 1920);
  // The locator gets this local's address, so it has to outlive every call the drags may make to
  // it.
  game::NullAudioService audio;
  framework::ServiceLocator::Register<framework::IAudioService>(&audio);
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition({0.f, 0.f, -10.f});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographic = true;
  // Half the view height: 19.2 units over 1920 pixels gives 100 pixels per unit.
  camera->orthographicSize = 9.6f;

  engine::GameObject* level = engine::GameObject::Create("Level");
  level->SetActive(false);
  for (int i = 0; i < slotCount; ++i) {
    engine::GameObject* slot = engine::GameObject::Create("Slot" + std::to_string(i));
    slot->transform()->SetParent(level->transform());
    slot->SetLayer(kSlotLayer);
    // The spacing equals the slot width, so neighbours touch without gaps: 100 slots run from x =
    // -5 to 4.9.
    slot->transform()->SetPosition({-5.f + 0.1f * static_cast<float>(i), 5.f, 0.f});
    slot->AddComponent<engine::BoxCollider2D>()->SetSize({0.1f, 0.1f});
    auto* area = slot->AddComponent<mechanics::TargetArea>();
    area->isEmpty = true;
    area->areaGroup = "g";
    area->size = {0.1f, 0.1f};
  }
  std::vector<find_sort_match::DragToSelectArea*> steps;
  for (int i = 0; i < stepCount; ++i) {
    engine::GameObject* item = engine::GameObject::Create("Item" + std::to_string(i));
    item->transform()->SetParent(level->transform());
    // Each object starts on a slot's centre; the modulo wraps to the first slot if drags outnumber
    // slots.
    item->transform()->SetPosition({-5.f + 0.1f * static_cast<float>(i % slotCount), 5.f, 0.f});
    auto* selectable = item->AddComponent<engine::SelectableObject>();
    item->AddComponent<mechanics::DragTarget>()->label = "g";
    engine::GameObject* stepObject = engine::GameObject::Create("Drag" + std::to_string(i));
    stepObject->transform()->SetParent(level->transform());
    auto* step = stepObject->AddComponent<find_sort_match::DragToSelectArea>();
    step->targetTransform = item->transform();
    step->selectable = selectable;
    // The mask is a bit per layer, so it must be built from the layer the slots were given.
    step->layerMask = 1 << kSlotLayer;
    steps.push_back(step);
  }
  level->SetActive(true);
  std::vector<engine::Task<>> runs;
  for (find_sort_match::DragToSelectArea* step : steps) {
    runs.push_back(step->Execute({}));
    step->selectable->Select();
  }
  engine::Runtime::Step(1.f / 60.f);

  engine::Finger finger;
  // With the camera at the origin this is world (0, 5), the height of the row: (1460 - 960) / 100
  // = 5.
  finger.screenPosition = {540.f, 1460.f};
  for (auto _ : state) engine::TouchInput::OnFingerUpdate.Invoke(&finger);
  // Slots lie at y = 5, so a zero vector means the first drag took no slot position.
  if (steps.front()->dropPos.sqrMagnitude() == 0.f) state.SkipWithError("no slot was claimed");
  state.counters["steps"] = static_cast<double>(stepCount);
  state.counters["slots"] = static_cast<double>(slotCount);
  // The tasks are released before the scene they work on is reset.
  runs.clear();
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_SlotClaimFingerUpdate)->ArgNames({"steps", "slots"})->ArgsProduct({{1, 10}, {10, 100}});

}  // namespace
