#pragma once

#include <memory>
#include <string>

#include "engine/input/selectable_object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/tasks/cancellation.h"
#include "engine/testing/fingers.h"
#include "framework/services/service_locator.h"
#include "platform/device/vibration.h"
#include "scripting/areas/box_area.h"
#include "framework/testing/recording_services.h"
#include "tests/scripting/step_fixture.h"

namespace mechanics_test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Tap steps under test: scripted fingers, a recording audio service, box areas and taps at world
// points (the main camera looks at the origin).
class TapTest : public scripting_test::StepTest {
 protected:
  void SetUp() override {
    StepTest::SetUp();
    framework::ServiceLocator::Register<framework::IAudioService>(&audio);
    fingers = engine::testing::Fingers::Install();
  }

  Vector2 ScreenOf(const Vector3& world) const {
    const Vector3 p = mainCamera->WorldToScreenPoint(world);
    return {p.x, p.y};
  }

  scripting::BoxArea* Area(const std::string& name, const Vector3& at, const Vector2& size) {
    GameObject* go = Node(name);
    go->transform()->SetPosition(at);
    auto* area = go->AddComponent<scripting::BoxArea>();
    area->size = size;
    return area;
  }

  // A finger goes down at the world point in the next frame and lifts in the one after: a tap,
  // raised in the second frame.
  void Tap(const Vector3& world, bool overInterface = false, int finger = 0) {
    fingers->Down(finger, ScreenOf(world), 0, overInterface);
    Step();
    fingers->Up(finger);
    Step();
  }

  // Runs the step with the test's token.
  engine::Task<> Run(scripting::VisualAction* step) { return step->Execute(cancel.Token()); }

  int Haptics(platform::HapticStrength strength) const {
    int n = 0;
    for (const auto& call : platform::Haptics::Recorder().Calls())
      if (call.name == "Haptic" && call.args.value("strength", "") == platform::ToString(strength)) ++n;
    return n;
  }

  framework::testing::RecordingAudio audio;
  std::shared_ptr<engine::testing::Fingers> fingers;
  engine::CancellationTokenSource cancel;
};

}  // namespace mechanics_test
