#pragma once

#include <filesystem>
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
// real service queues them; the initialisation answers on the next frame by default. Events and
// ad revenue are also appended, one JSON object a line, to "attribution.jsonl" in the data
// directory:
//   {"time_ms":..,"event":"sng_level_achieved","attributes":{"sng_attr_level":1}}
//   {"time_ms":..,"ad_revenue":{"ad_platform":..,"currency":..,"revenue":..,"ad_type":..}}
class AttributionSdk {
 public:
  static constexpr const char* kFileName = "attribution.jsonl";

  static void Initialize(std::function<void(const SdkResult&)> done = {});
  static bool IsInitialized();
  static void SetCustomUserId(const std::string& id);
  static const std::string& CustomUserId();
  static void TrackingOptIn();
  // The user has not agreed to tracking (consent refused or never given).
  static void TrackingOptOut();
  static bool IsTrackingOptedIn();
  static void Event(const std::string& name);
  static void Event(const std::string& name, const std::vector<Param>& attributes);
  static void AdRevenue(const AttributionAdData& data);

  static void ScriptInitialize(Outcome outcome);
  // The file the lines go to (in the data directory).
  static std::filesystem::path FilePath();

  // "Initialize", "SetCustomUserId" {"id"}, "TrackingOptIn", "TrackingOptOut", "Event" {"name", "args"},
  // "AdRevenue" {"ad_platform", "currency", "revenue", "ad_type"}.
  static const platform::Recorder& Recorder();
  static void Reset();
};

}  // namespace platform
