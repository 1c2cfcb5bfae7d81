#pragma once

#include <string>

#include "engine/events/scene_event.h"
#include "tests/mechanics/tap/tap_fixture.h"

namespace mechanics_test {

// The tap fixture's world (camera size 5 at z = -10: 192 pixels a world unit, the origin at pixel
// (540, 960)) with counters for content events.
class GestureTest : public TapTest {
 protected:
  void SetUp() override {
    TapTest::SetUp();
    platform::Haptics::Reset();
    platform::Vibration::Reset();
  }

  // Counts the raises of a scene event.
  static void Count(engine::SceneEvent& event, int& counter) {
    event.AddListener([&counter] { ++counter; });
  }

  int Medium() const { return Haptics(platform::HapticStrength::Medium); }
};

}  // namespace mechanics_test
