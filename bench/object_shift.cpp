// One frame of a sliding slot row while a finger drags an object along it: the finger update
// (selection scan, reassignment, sprite rebuild, layout) and the glide, each of which walks the
// whole row. The finger swings the object back and forth across two slot centres, so every
// iteration reassigns.
#include "find_sort_match/row/object_shift.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace {

void BM_ObjectShiftDragFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Runtime::ResetAll();
  engine::Screen::SetResolution(1080, 1920);
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition({0.f, 0.f, -10.f});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 9.6f;

  // Objects 0.5 wide with a 0.2 gap: the middle slots' centres lie at -1.05, -0.35, 0.35, ...
  const std::shared_ptr<engine::Sprite> sprite =
      engine::Sprite::Create("jar", {50.f, 50.f}, engine::Rect(0.f, 0.f, 50.f, 50.f));
  engine::GameObject* level = engine::GameObject::Create("Level");
  auto* row = level->AddComponent<find_sort_match::ObjectShift>();
  for (int i = 0; i < count; ++i) {
    engine::GameObject* jar = engine::GameObject::Create("Jar" + std::to_string(i));
    jar->transform()->SetParent(level->transform());
    jar->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
    row->selectables.emplace_back(jar->AddComponent<engine::SelectableObject>());
    engine::GameObject* slotObject = engine::GameObject::Create("Slot" + std::to_string(i));
    slotObject->transform()->SetParent(level->transform());
    auto* slot = slotObject->AddComponent<mechanics::DropArea>();
    slot->containedObject = jar->transform();
    row->dropAreas.emplace_back(slot);
  }
  row->SetSlotsPosition();
  row->SetObjectPos();
  const int dragged = count / 2 - 2;  // the slot at -1.05
  row->selectables[dragged]->SetSelfSelected(true);

  // World x to the screen pixel (size 9.6 on 1920 pixels: 100 pixels a unit).
  auto at = [](float x) {
    engine::Finger f;
    f.screenPosition = {540.f + 100.f * x, 960.f};
    return f;
  };
  engine::Finger rightFrom = at(-1.05f), rightTo = at(0.5f), leftFrom = at(0.35f), leftTo = at(-1.2f);
  bool right = true;
  for (auto _ : state) {
    row->FingerDownHandler(right ? &rightFrom : &leftFrom);
    row->FingerUpdateHandler(right ? &rightTo : &leftTo);
    row->Update();
    right = !right;
  }
  if (!row->isDirty) state.SkipWithError("the row was never reassigned");
  state.SetComplexityN(count);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_ObjectShiftDragFrame)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

}  // namespace
