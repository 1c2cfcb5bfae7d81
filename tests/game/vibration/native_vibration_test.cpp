/*
 * Checks that the vibration switch governs both timed pulses and haptics, and that buttons and
 * toggles reach the vibration service. The tests read the platform's recorders, which count calls
 * by name and keep the arguments of the last one. NativeVibration sits between: its enabled state
 * decides whether a pulse reaches the platform, while Stop passes through regardless.
 */
#include "game/vibration/native_vibration.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/ui/selectable.h"
#include "framework/services/service_locator.h"
#include "platform/device/vibration.h"

namespace game {
namespace {

using platform::Vibration;

class NativeVibrationTest : public engine::testing::WorldTest {};

TEST_F(NativeVibrationTest, SwitchGatesEveryPulseButStop) {
  struct Case {
    const char* call;
    std::function<void(NativeVibration&)> play;
    long long ms;
  };
  // Play and PlayLoopDefault end in the same platform call and differ in duration; the strong and
  // weak loops have calls of their own.
  const Case cases[] = {
      {"Vibrate", [](NativeVibration& v) { v.Play(300); }, 300},
      {"Vibrate", [](NativeVibration& v) { v.PlayLoopDefault(); }, Vibration::kDefaultMs},
      {"VibrateStrong", [](NativeVibration& v) { v.PlayLoopStrong(); }, 100},
      {"VibrateWeak", [](NativeVibration& v) { v.PlayLoopWeak(); }, 50},
  };
  NativeVibration vibration;
  EXPECT_TRUE(vibration.enabled());
  // Construction initialises the platform once; this is checked before the loop's Reset.
  EXPECT_EQ(Vibration::Recorder().Count("Init"), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Two cases share the name "Vibrate", so each starts from a cleared recorder; otherwise the
    // second would count 2.
    Vibration::Reset();
    vibration.SetEnable(true);
    c.play(vibration);
    ASSERT_EQ(Vibration::Recorder().Count(c.call), 1);
    EXPECT_EQ(Vibration::Recorder().Last(c.call)->args["ms"], c.ms);
    // The same call again, now switched off: the count stays 1.
    vibration.SetEnable(false);
    c.play(vibration);
    EXPECT_EQ(Vibration::Recorder().Count(c.call), 1);
  }
  vibration.Stop();  // switched off, and still cancels
  EXPECT_EQ(Vibration::Recorder().Count("Cancel"), 1);
  EXPECT_TRUE(vibration.HasVibrator());
}

// Haptics are called statically, not through the service, yet obey its switch: Medium counts 1,
// Heavy is dropped, and Light after switching on again makes 2.
TEST_F(NativeVibrationTest, SwitchingOffAlsoSilencesHapticPulses) {
  NativeVibration vibration;
  platform::Haptics::Medium();
  vibration.SetEnable(false);
  platform::Haptics::Heavy();
  EXPECT_EQ(platform::Haptics::Recorder().Count("Haptic"), 1);
  vibration.SetEnable(true);
  platform::Haptics::Light();
  EXPECT_EQ(platform::Haptics::Recorder().Count("Haptic"), 2);
}

TEST_F(NativeVibrationTest, ButtonAndToggleVibrate) {
  auto service = std::make_shared<NativeVibration>();
  // Registered before the control is stepped, so that the component finds this service.
  framework::ServiceLocator::Register<framework::IVibrationService>(service);
  engine::GameObject* control = engine::GameObject::Create("Control");
  auto* button = control->AddComponent<engine::Button>();
  auto* toggle = control->AddComponent<engine::Toggle>();
  auto* vibrate = control->AddComponent<EventVibration>();
  EXPECT_EQ(vibrate->timeMs, 1000);
  // Differs from the button's 20 ms, so the recorded duration tells which control caused the
  // pulse.
  vibrate->timeMs = 250;
  Step();  // Start

  ASSERT_TRUE(button->Press());
  EXPECT_EQ(Vibration::Recorder().Last("Vibrate")->args["ms"], 20);
  toggle->SetIsOn(true);
  EXPECT_EQ(Vibration::Recorder().Last("Vibrate")->args["ms"], 250);
  // Switching the toggle off adds no pulse: the two counted are the button press and the toggle
  // going on.
  toggle->SetIsOn(false);
  EXPECT_EQ(Vibration::Recorder().Count("Vibrate"), 2);

  engine::Object::Destroy(vibrate);
  Step();
  button->Press();  // the controls outlive the component: nothing calls into it
  EXPECT_EQ(Vibration::Recorder().Count("Vibrate"), 2);
}

}  // namespace
}  // namespace game
