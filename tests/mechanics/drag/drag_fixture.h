#pragma once

#include <memory>
#include <string>

#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics.h"
#include "engine/runtime/time.h"
#include "engine/testing/fingers.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"
#include "mechanics/drag/draggable.h"
#include "platform/device/vibration.h"
#include "scripting/areas/box_area.h"
#include "tests/scripting/step_fixture.h"

namespace mechanics_test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Steps over the world fixture's camera (size 5 at z = -10: 192 pixels a world unit, the world
// origin at pixel (540, 960)) with scripted fingers. Selection by finger is switched off, so only
// the steps' own picks select.
class DragTest : public scripting_test::StepTest {
 protected:
  void SetUp() override {
    StepTest::SetUp();
    fingers = engine::testing::Fingers::Install();
    engine::TouchInput::settings().selectionLayerMask = 0;
    platform::Haptics::Reset();
    framework::ServiceLocator::Register<framework::IAudioService>(&audio);
  }

  // A pickable object: a unit box collider, a selectable and a Draggable.
  GameObject* Item(const std::string& name, const Vector3& position) {
    GameObject* go = Node(name);
    go->transform()->SetPosition(position);
    go->AddComponent<engine::BoxCollider>();
    go->AddComponent<engine::SelectableObject>();
    go->AddComponent<mechanics::Draggable>();
    return go;
  }
  scripting::BoxArea* Area(const std::string& name, const Vector2& position, const Vector2& size) {
    GameObject* go = Node(name);
    go->transform()->SetPosition({position.x, position.y, 0.f});
    auto* area = go->AddComponent<scripting::BoxArea>();
    area->size = size;
    return area;
  }
  template <typename T>
  T* DragStep(const std::string& name, GameObject* item) {
    T* step = Add<T>(name);
    step->selectable = item->GetComponent<engine::SelectableObject>();
    step->draggable = item->GetComponent<mechanics::Draggable>();
    step->dragTargetLayerMask = engine::Physics::DefaultRaycastLayers;
    return step;
  }

  Vector2 Screen(const Vector2& world) const { return {540.f + 192.f * world.x, 960.f + 192.f * world.y}; }
  // The next frame's number, as the scripted fingers count frames.
  int Next(int after = 1) const { return engine::Time::frameCount() + after; }

  // Down at `from`, one move a frame through `to`, up `holdFrames` later; runs it all.
  void Drag(const Vector2& from, const Vector2& to, int finger = 0, int holdFrames = 1) {
    const int start = Next();
    fingers->Down(finger, Screen(from), start);
    fingers->Move(finger, Screen(to), start + 1);
    fingers->Up(finger, start + 1 + holdFrames);
    Step(2 + holdFrames);
  }
  int Haptics(const char* strength) const {
    int n = 0;
    for (const auto& call : platform::Haptics::Recorder().Calls())
      if (call.name == "Haptic" && call.args.value("strength", "") == strength) ++n;
    return n;
  }

  std::shared_ptr<engine::testing::Fingers> fingers;
  framework::testing::RecordingAudio audio;
};

}  // namespace mechanics_test
