#pragma once

#include <string>

namespace framework {

// Device identity read from the platform.
class DeviceUtils {
 public:
  // The Android settings id, through the bridge to the Android runtime ("" when the bridge fails).
  static std::string GetDeviceId();
  // The two-letter region of the current culture; "US" when the culture names no region.
  static std::string GetCurrentCountryCode();
};

}  // namespace framework
