#pragma once

namespace ads {

// The local extra parameters that carry a bid's answer to the mediation ad unit.
inline constexpr const char* kAmazonAdResponse = "amazon_ad_response";
inline constexpr const char* kAmazonAdError = "amazon_ad_error";

}  // namespace ads
