/*
 * Checks how the device helpers turn platform values into answers: an error code into a full disk
 * or not, memory into a device class or quality preset, a culture into a country code. Each test
 * sets the platform state or injects a failure first, then reads the answer through the framework
 * class and, where a fallback is involved, the number of logged errors.
 */
#include "platform/device/device.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "engine/storage/save_files.h"
#include "engine/testing/world_test.h"
#include "framework/utilities/device/device_info.h"
#include "framework/utilities/device/device_utils.h"
#include "framework/utilities/device/disk_util.h"
#include "framework/utilities/device/io_exception.h"
#include "platform/android/android_bridge.h"

namespace {

using engine::LogLevel;

class DeviceTest : public engine::testing::WorldTest {};

TEST_F(DeviceTest, AFailedWriteIsAFullDiskOnlyForTheTwoDiskFullCodes) {
  struct Case {
    int code;
    bool full;
  } cases[] = {
      {engine::kErrorDiskFull, true}, {engine::kErrorHandleDiskFull, true}, {EIO, false}, {EACCES, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    engine::SaveFiles::InjectFault(engine::SaveFileOp::Write, c.code);
    engine::StorageResult result = engine::SaveFiles::SaveText("probe", "x");
    // Confirms that the injected failure took effect before its classification is judged.
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(framework::DiskUtil::IsDiskFull(framework::IOException::From(result, "SaveText")), c.full);
  }
  EXPECT_FALSE(framework::DiskUtil::IsDiskFull(std::runtime_error("no result code")));
}

TEST_F(DeviceTest, DeviceClassFollowsTheSystemMemory) {
  // The values sit on both sides of each limit: 1024 is still LowEnd and 1025 is MidEnd, 2048 is
  // still MidEnd and 2049 is HighEnd, so both limits are inclusive.
  struct Case {
    int memory;
    framework::DeviceClass expected;
  } cases[] = {{512, framework::DeviceClass::LowEnd},
               {1024, framework::DeviceClass::LowEnd},
               {1025, framework::DeviceClass::MidEnd},
               {2048, framework::DeviceClass::MidEnd},
               {2049, framework::DeviceClass::HighEnd}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory);
    platform::Device::SetSystemMemorySize(c.memory);
    // Must be made after the memory is set, because later changes do not reach its class.
    framework::DeviceInfo info;
    EXPECT_EQ(info.DeviceClass(), c.expected);
    // 4096 on its own would give HighEnd, so in the low and middle cases the second check shows
    // that the class is not worked out again.
    platform::Device::SetSystemMemorySize(4096);
    EXPECT_EQ(info.DeviceClass(), c.expected) << "fixed when made";
    EXPECT_EQ(info.SystemMemorySize(), 4096) << "read at each access";
  }
}

TEST_F(DeviceTest, CountryCodeComesFromTheCultureAndFallsBackToUS) {
  platform::Device::SetCurrentCulture({"fr-CA"});
  EXPECT_EQ(framework::DeviceUtils::GetCurrentCountryCode(), "CA");
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  // This culture has no region part to take a code from, so the default is used and one error is
  // logged.
  platform::Device::SetCurrentCulture({"fr"});
  EXPECT_EQ(framework::DeviceUtils::GetCurrentCountryCode(), "US");
  EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

TEST_F(DeviceTest, DeviceIdIsTheSettingsAndroidIdThroughTheBridge) {
  platform::Device::SetAndroidId("abc123");
  EXPECT_EQ(framework::DeviceUtils::GetDeviceId(), "abc123");
  auto calls = platform::AndroidBridge::CallsOf("android.provider.Settings$Secure", "getString");
  ASSERT_EQ(calls.size(), 1u);
  // Both at and get throw on a missing argument or another type, so an unexpected call shape fails
  // the test.
  EXPECT_EQ(std::get<std::string>(calls[0].args.at(1)), "android_id");

  platform::AndroidBridge::ScriptThrow("android.provider.Settings$Secure", "getString",
                                       "java.lang.SecurityException", "denied");
  // The scripted Java exception does not leave GetDeviceId; it ends as one logged error and a
  // normal return.
  EXPECT_EQ(framework::DeviceUtils::GetDeviceId(), "");
  EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

TEST_F(DeviceTest, QualityPresetsRejectNegativeMemoryAndAreListedOnce) {
  auto low = std::make_shared<framework::QualityPreset>("Low");
  // A rejected value leaves the threshold at 0, which lets this preset match small devices further
  // down.
  low->SetMemoryThreshold(-1);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Memory cannot be less than zero"));
  EXPECT_EQ(low->MemoryThreshold(), 0);
  auto high = std::make_shared<framework::QualityPreset>("High");
  high->SetMemoryThreshold(3000);

  framework::QualityController controller;
  controller.AddQualityPreset(low);
  controller.AddQualityPreset(high);
  controller.AddQualityPreset(low);
  EXPECT_EQ(controller.Presets().size(), 2u);
  // With thresholds of 0 and 3000, 2048 reaches just the low preset; 4096 reaches both, and the
  // higher threshold wins.
  platform::Device::SetSystemMemorySize(2048);
  EXPECT_EQ(controller.AutoDetectQualityPreset(), low);
  platform::Device::SetSystemMemorySize(4096);
  EXPECT_EQ(controller.AutoDetectQualityPreset(), high);
}

}  // namespace
