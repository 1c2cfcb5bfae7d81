/*
 * Builds a level in code, with a camera, one target area and a row of items that each have their
 * own step, then times single frames of it under a scripted finger. The steps are started and
 * three untimed frames let the finger pick its item before the measurement. The engine is reset
 * before and after, so the cases don't share a world.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/moving_finger.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/input/selectable_object.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/task.h"
#include "framework/services/service_locator.h"
#include "game/autoplay/null_services.h"
#include "mechanics/drag/drag_in.h"
#include "scripting/areas/box_area.h"

namespace {

// A level of `count` drag-into-area steps, all waiting, each with its object in a row at the
// bottom; the finger holds the first object (`holding`) or rests on empty ground.
void BM_FrameWithWaitingDragSteps(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool holding = state.range(1) != 0;
  engine::Runtime::ResetAll();
  engine::Screen::SetResolution(1080, 1920);
  // Registered by address, so this local has to outlive every frame stepped below.
  game::NullAudioService audio;
  framework::ServiceLocator::Register<framework::IAudioService>(&audio);
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition({0.f, 0.f, -10.f});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 9.6f;

  engine::GameObject* level = engine::GameObject::Create("Level");
  // Stays inactive while it is built, so that the components become active only once their fields
  // are filled in.
  level->SetActive(false);
  engine::GameObject* areaObject = engine::GameObject::Create("Target");
  areaObject->transform()->SetParent(level->transform());
  areaObject->transform()->SetPosition({0.f, 6.f, 0.f});
  auto* area = areaObject->AddComponent<scripting::BoxArea>();
  std::vector<mechanics::DragIn*> steps;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* item = engine::GameObject::Create("Item" + std::to_string(i));
    item->transform()->SetParent(level->transform());
    // Items are 0.1 apart and 0.05 wide, so neighbours never overlap; with 100 of them the last is
    // at x = 4.9, still inside the 10.8 units the screen shows.
    item->transform()->SetPosition({-5.f + 0.1f * static_cast<float>(i), -8.f, 0.f});
    item->AddComponent<engine::BoxCollider>()->size = {0.05f, 0.05f, 1.f};
    auto* selectable = item->AddComponent<engine::SelectableObject>();
    auto* draggable = item->AddComponent<mechanics::Draggable>();
    engine::GameObject* stepObject = engine::GameObject::Create("Drag" + std::to_string(i));
    stepObject->transform()->SetParent(level->transform());
    auto* step = stepObject->AddComponent<mechanics::DragIn>();
    step->selectable = selectable;
    step->draggable = draggable;
    step->targetArea = area;
    step->dragTargetLayerMask = engine::Physics::DefaultRaycastLayers;
    steps.push_back(step);
  }
  level->SetActive(true);
  std::vector<engine::Task<>> runs;
  for (mechanics::DragIn* step : steps) runs.push_back(step->Execute({}));
  // Pixel of world (x, y): (540 + 100 x, 960 + 100 y).
  const engine::Vector2 start = holding ? engine::Vector2(40.f, 160.f) : engine::Vector2(540.f, 1500.f);
  // Item 0 at world (-5, -8) is pixel (540 - 500, 960 - 800) = (40, 160), where the holding finger
  // starts. The other start is world (0, 5.4), far above the row.
  engine::Input::SetSource(std::make_shared<bench::MovingFinger>(start, 4.f, 1));
  for (int i = 0; i < 3; ++i) engine::Runtime::Step(1.f / 60.f);
  // Catches both mistakes, an item missed and one picked by the resting finger. An error set here
  // makes the timed loop run no iterations.
  if (holding != steps.front()->selectable->isSelected()) state.SkipWithError("the pick went wrong");

  for (auto _ : state) engine::Runtime::Step(1.f / 60.f);
  state.counters["steps"] = static_cast<double>(count);
  // Lets go of the steps' tasks while the objects they work on still exist.
  runs.clear();
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_FrameWithWaitingDragSteps)->ArgNames({"steps", "holding"})->ArgsProduct({{1, 10, 100}, {0, 1}});

}  // namespace
