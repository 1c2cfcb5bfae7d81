/*
 * Checks the simulated device: culture and language lookups, settings, vibration on virtual time,
 * and a bridge that imitates calls into Java. Setters and bridge calls are recorded, and the tests
 * compare those records with what was asked for. Facts such as the platform or a scripted Java
 * result can be changed by a test and return to their defaults on a world reset. Pulses end as
 * frames are stepped, so vibration tests must step far enough to pass their length.
 */
#include "platform/device/device.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/clock.h"
#include "engine/runtime/time.h"
#include "engine/testing/world_test.h"
#include "platform/android/android_bridge.h"
#include "platform/device/vibration.h"

namespace {

using platform::AndroidBridge;
using platform::AndroidJavaException;
using platform::CultureInfo;
using platform::Device;
using platform::JavaObject;
using platform::JavaValue;

using DeviceTest = engine::testing::WorldTest;

TEST_F(DeviceTest, RegionsAndLanguagesOfCultures) {
  // The rows cover both separators, '-' and '_', and a script subtag: in "zh-Hant-TW" the region
  // is "TW", not "Hant". The empty name is the invariant culture, whose language reads "iv".
  struct {
    const char* culture;
    const char* language;
    const char* region;  // null: no region
  } rows[] = {
      {"en-US", "en", "US"}, {"fr_ca", "fr", "CA"}, {"zh-Hant-TW", "zh", "TW"},
      {"hi-IN", "hi", "IN"}, {"fr", "fr", nullptr}, {"", "iv", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.culture);
    const CultureInfo culture{row.culture};
    EXPECT_EQ(culture.TwoLetterISOLanguageName(), row.language);
    if (row.region) {
      EXPECT_EQ(platform::RegionInfo(culture).TwoLetterISORegionName(), row.region);
    } else {
      // The braces matter: `RegionInfo(culture);` as a statement would declare a new variable
      // called `culture` instead of building a region from the existing one.
      EXPECT_THROW(platform::RegionInfo{culture}, std::invalid_argument);
    }
  }
  EXPECT_EQ(platform::SystemLanguageFromName("French"), platform::SystemLanguage::French);
  // Zero is a real language here, so a zero-initialized value does not mean "not found"; a name
  // without a match gives `Unknown`.
  EXPECT_EQ(static_cast<int>(platform::SystemLanguageFromName("Afrikaans")), 0);
  EXPECT_EQ(platform::SystemLanguageFromName("Klingon"), platform::SystemLanguage::Unknown);
}

TEST_F(DeviceTest, SettingsAreRecordedAndFactsResetToDefaults) {
  Device::SetTargetFrameRate(60);
  Device::SetSleepTimeout(platform::SleepTimeout::NeverSleep);
  Device::OpenURL("market://details?id=" + Device::Identifier());
  // The frame rate is passed on to the engine's time as well as recorded.
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
  // Reading `Identifier()` for the URL leaves no entry; the record holds the three actions in call
  // order.
  EXPECT_EQ(Device::Recorder().Names(),
            (std::vector<std::string>{"SetTargetFrameRate", "SetSleepTimeout", "OpenURL"}));
  EXPECT_EQ(Device::Recorder().Last("OpenURL")->args["url"], "market://details?id=com.puzzle.game");

  // Each fact is moved off its default first, otherwise the checks after the reset would pass
  // without the reset doing anything.
  Device::SetPlatform(platform::RuntimePlatform::LinuxEditor);
  Device::SetIsEditor(true);
  Device::SetCurrentCulture(CultureInfo::InvariantCulture());
  Device::SetSystemMemorySize(2048);
  engine::testing::ResetWorld();
  EXPECT_EQ(Device::Platform(), platform::RuntimePlatform::Android);
  EXPECT_FALSE(Device::IsEditor());
  EXPECT_EQ(Device::CurrentCulture().Name, "en-US");
  // The default must lie above the 2048 set before, so the old value cannot slip through.
  EXPECT_GT(Device::SystemMemorySize(), 2048);
  EXPECT_TRUE(Device::Recorder().Calls().empty());
}

TEST_F(DeviceTest, VibrationPulsesAndCancel) {
  using platform::Vibration;
  Vibration::Init();
  Vibration::VibrateStrong();
  EXPECT_TRUE(Vibration::IsVibrating());
  // Six frames would land exactly on 100 ms; the seventh makes the result independent of how the
  // boundary is treated.
  Step(7);  // 116 ms: past the 100 ms pulse
  EXPECT_FALSE(Vibration::IsVibrating());
  // No frame is stepped after this one-second pulse begins, so `Cancel` alone can have ended it.
  Vibration::Vibrate(1000);
  Vibration::Cancel();
  EXPECT_FALSE(Vibration::IsVibrating());
  Vibration::VibrateWeak();
  // A strong or weak pulse appears under its own name, with no extra "Vibrate" entry from inside.
  EXPECT_EQ(Vibration::Recorder().Names(),
            (std::vector<std::string>{"Init", "VibrateStrong", "Vibrate", "Cancel", "VibrateWeak"}));
  EXPECT_EQ(Vibration::Recorder().Last("VibrateWeak")->args["ms"], 50);

  Vibration::SetHasVibrator(false);
  Vibration::Vibrate();
  EXPECT_FALSE(Vibration::HasVibrator());
  // Five frames are about 83 ms, enough for the 50 ms weak pulse started earlier to run out as
  // well.
  Step(5);
  EXPECT_FALSE(Vibration::IsVibrating());

  platform::Haptics::Light();
  platform::Haptics::Heavy();
  EXPECT_EQ(platform::Haptics::Recorder().Calls().at(1).args["strength"], "Heavy");
}

TEST_F(DeviceTest, DeviceIdThroughTheBridge) {
  Device::SetAndroidId("a1b2c3d4e5f60718");
  // The lookup goes the way Android code does: player class, current activity, its content
  // resolver, then the secure settings queried with that resolver. Each step needs the object the
  // previous one returned.
  const JavaObject player = AndroidBridge::FindClass(AndroidBridge::kPlayerClass);
  const auto activity = AndroidBridge::As<JavaObject>(AndroidBridge::GetStatic(player, "currentActivity"));
  const auto resolver = AndroidBridge::As<JavaObject>(AndroidBridge::Call(activity, "getContentResolver"));
  // `$` joins a nested Java class to its outer class in the name used for loading it.
  const auto id = AndroidBridge::As<std::string>(AndroidBridge::CallStatic(
      "android.provider.Settings$Secure", "getString", {resolver, std::string("android_id")}));
  AndroidBridge::Dispose(player);
  EXPECT_EQ(id, "a1b2c3d4e5f60718");

  const auto& calls = AndroidBridge::Calls();
  // In order: FindClass, GetStatic, Call, CallStatic, Dispose. The `As` conversions are not bridge
  // calls and leave no entry, so the indexes below count from FindClass at 0.
  ASSERT_EQ(calls.size(), 5u);
  // The object id is taken from `activity` rather than written out, so the check does not depend
  // on how ids are handed out.
  EXPECT_EQ(calls[2].ToJson().dump(),
            R"({"op":"Call","class":"android.app.Activity","member":"getContentResolver",)"
            R"("args":[],"object":)" +
                std::to_string(activity.id) + "}");
  EXPECT_EQ(calls[3].ToJson()["args"][1], "android_id");
  EXPECT_EQ(calls[4].op, platform::BridgeOp::Dispose);
  // A disposed handle is dead: using it again throws instead of answering as before.
  EXPECT_THROW(AndroidBridge::GetStatic(player, "currentActivity"), AndroidJavaException);
}

TEST_F(DeviceTest, BridgeScriptsAndFailures) {
  // Intent extras keep their Java types: an int and a long read apart.
  const JavaObject intent = AndroidBridge::NewObject("android.content.Intent", {});
  // `putExtra` returns the intent it was called on, as in Java, so calls can be chained.
  const JavaValue same = AndroidBridge::Call(intent, "putExtra", {std::string("level"), 7});
  AndroidBridge::Call(intent, "putExtra", {std::string("total_duration_start"), 60000LL});
  EXPECT_EQ(AndroidBridge::As<JavaObject>(same), intent);
  const auto extras = AndroidBridge::CallsOf("android.content.Intent", "putExtra");
  ASSERT_EQ(extras.size(), 2u);
  EXPECT_EQ(extras[0].ToJson()["args"].dump(), R"(["level",7])");
  // The long is wrapped in an object naming its type, while the int above is a bare number; plain
  // JSON would show both alike.
  EXPECT_EQ(extras[1].ToJson()["args"].dump(), R"(["total_duration_start",{"long":60000}])");

  // Scripted by class and method name before any alarm manager exists; it applies to the object
  // fetched next.
  AndroidBridge::ScriptThrow("android.app.AlarmManager", "set", "java.lang.SecurityException", "no alarms");
  const auto alarms = AndroidBridge::As<JavaObject>(AndroidBridge::Call(
      AndroidBridge::As<JavaObject>(AndroidBridge::GetStatic(AndroidBridge::kPlayerClass, "currentActivity")),
      "getSystemService", {std::string("alarm")}));
  EXPECT_EQ(alarms.className, "android.app.AlarmManager");
  try {
    // An empty `JavaObject` is accepted as an argument, but as the target of a call it throws, as
    // checked below.
    AndroidBridge::Call(alarms, "set", {1, 0LL, JavaObject{}});
    FAIL() << "no exception";
  } catch (const AndroidJavaException& e) {
    EXPECT_EQ(e.JavaClass(), "java.lang.SecurityException");
  }
  EXPECT_EQ(AndroidBridge::CallsOf("android.app.AlarmManager", "set").size(), 1u);  // recorded even so

  // The scripted value is a `long long`, matching the type it is read back as.
  AndroidBridge::ScriptReturn("java.lang.System", "currentTimeMillis", 1234LL);
  EXPECT_EQ(AndroidBridge::As<long long>(AndroidBridge::CallStatic("java.lang.System", "currentTimeMillis")),
            1234);
  EXPECT_EQ(AndroidBridge::As<int>(AndroidBridge::GetStatic("android.app.PendingIntent", "FLAG_IMMUTABLE")),
            0x04000000);
  // `As` does not convert: an int read as a string throws the same exception type as a failing
  // Java call.
  EXPECT_THROW(AndroidBridge::As<std::string>(JavaValue(3)), AndroidJavaException);
  EXPECT_THROW(AndroidBridge::Call(JavaObject{}, "toString"), AndroidJavaException);

  engine::testing::ResetWorld();
  EXPECT_TRUE(AndroidBridge::Calls().empty());
  // With the script gone, the Java clock reads the engine's clock. Exact equality holds because no
  // frame passes between the two reads.
  EXPECT_EQ(AndroidBridge::As<long long>(AndroidBridge::CallStatic("java.lang.System", "currentTimeMillis")),
            engine::Clock::NowMilliseconds());
}

}  // namespace
