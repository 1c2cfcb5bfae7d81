#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/sdk.h"

namespace platform {

// One ad impression's revenue as the attribution service takes it.
struct AttributionAdData {
  std::string AdPlatform;
  std::string Currency;
  double Revenue = 0;
  std::string AdType;  // optional; empty when not given
};

// The attribution SDK. Calls before the initialisation has answered are kept and count, as the
// real service queues them; the initialisation answers on the next frame by default.
class AttributionSdk {
 public:
  static void Initialize(std::function<void(const SdkResult&)> done = {});
  static bool IsInitialized();
  static void SetCustomUserId(const std::string& id);
  static const std::string& CustomUserId();
  static void TrackingOptIn();
  static bool IsTrackingOptedIn();
  static void Event(const std::string& name);
  static void Event(const std::string& name, const std::vector<Param>& attributes);
  static void AdRevenue(const AttributionAdData& data);

  static void ScriptInitialize(Outcome outcome);

  // "Initialize", "SetCustomUserId" {"id"}, "TrackingOptIn", "Event" {"name", "args"},
  // "AdRevenue" {"ad_platform", "currency", "revenue", "ad_type"}.
  static const platform::Recorder& Recorder();
  static void Reset();
};

}  // namespace platform
