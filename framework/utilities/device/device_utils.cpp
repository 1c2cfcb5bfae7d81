#include "framework/utilities/device/device_utils.h"

#include <stdexcept>

#include "engine/log/log.h"
#include "platform/android/android_bridge.h"
#include "platform/device/device.h"

namespace framework {

std::string DeviceUtils::GetDeviceId() {
  using platform::AndroidBridge;
  try {
    auto activity = AndroidBridge::As<platform::JavaObject>(
        AndroidBridge::GetStatic(AndroidBridge::kPlayerClass, "currentActivity"));
    auto resolver =
        AndroidBridge::As<platform::JavaObject>(AndroidBridge::Call(activity, "getContentResolver"));
    auto id = AndroidBridge::As<std::string>(AndroidBridge::CallStatic(
        "android.provider.Settings$Secure", "getString", {resolver, std::string("android_id")}));
    return id;
  } catch (const platform::AndroidJavaException& ex) {
    // Off Android or with a broken bridge there is no id; the caller gets an empty one.
    engine::Log::Error(std::string("DeviceUtils.GetDeviceId failed: ") + ex.what());
    return "";
  }
}

std::string DeviceUtils::GetCurrentCountryCode() {
  try {
    platform::RegionInfo region(platform::Device::CurrentCulture());
    return region.TwoLetterISORegionName();
  } catch (const std::invalid_argument& ex) {
    // No native stack trace exists here; the failing call stands in for it.
    engine::Log::Error(std::string(ex.what()) + " " + "  at framework::DeviceUtils::GetCurrentCountryCode()");
    return "US";
  }
}

}  // namespace framework
