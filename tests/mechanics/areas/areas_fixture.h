#pragma once

#include <string>
#include <vector>

#include "framework/testing/recording_services.h"
#include "scripting/core/loggable_action.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace mechanics_test {

// Area steps under test: the objects fixture's world with a recording vibration service and a
// recorder of the steps' reports.
class AreasTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    framework::ServiceLocator::Register<framework::IVibrationService>(&vibration);
  }

  // Each report's is-ending flag, in order.
  std::vector<bool>& Record(scripting::ILoggableAction& step) {
    step.AddOnTriggered([this](scripting::ILoggableAction*, bool isEnd) { reports.push_back(isEnd); });
    return reports;
  }

  // A finger lifts in the next frame.
  void Lift(int finger = 0) {
    fingers->Up(finger);
    Step();
  }
  void MoveTo(const Vector3& at, int finger = 0) {
    fingers->Move(finger, ScreenOf(at));
    Step();
  }

  framework::testing::RecordingVibration vibration;
  std::vector<bool> reports;
};

}  // namespace mechanics_test
