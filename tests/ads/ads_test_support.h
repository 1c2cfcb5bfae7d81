/*
 * Small helpers shared by the ad adapter tests. Two of them split a recorder's calls into handler
 * registrations and everything else, so each can be compared as an ordered list.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/ads/mediation_sdk.h"
#include "platform/core/sdk.h"
#include "tests/framework/ads/ad_test_support.h"

namespace ads_test {

// Follows the placement in the logged text of a failed load: "OnLoadFailed(Bottom", then this,
// then ")".
inline constexpr const char* kNoAd = "/NoAdToShow/No ads are currently eligible for your device.";

// The callbacks hooked, in order ("Mrec.OnAdLoadedEvent", ...).
inline std::vector<std::string> Hooks(const platform::Recorder& recorder) {
  std::vector<std::string> out;
  for (const auto& c : recorder.Calls())
    if (c.name == "AddHandler") out.push_back(c.args["event"].get<std::string>());
  return out;
}

// The calls other than handler registrations, in order.
inline std::vector<std::string> Calls(const platform::Recorder& recorder) {
  std::vector<std::string> out;
  for (const auto& c : recorder.Calls())
    if (c.name != "AddHandler") out.push_back(c.name);
  return out;
}

// The parameters are ordered by how often tests set them, not as in the struct, which takes the
// format and network before the placement.
inline platform::MediationAdInfo Info(std::string unit, std::string placement = {}, double revenue = 0.25,
                                      std::string network = "NetA", std::string format = "FMT") {
  return {std::move(unit), std::move(format), std::move(network), std::move(placement), revenue};
}

}  // namespace ads_test
