#pragma once

#include "framework/ads/ad_records.h"
#include "platform/ads/mobile_ads_sdk.h"

namespace ads {

// Conversions between the mobile ads SDK and the game's ad records.
class AdmobUtils {
 public:
  // Standard (and any value outside the enumeration): the standard banner; Medium: the medium
  // rectangle; Large: the IAB full banner; Adaptive: the anchored adaptive banner at full width.
  static platform::AdSize ConvertBannerSize(framework::BannerSize size);
  // Top gives the top position, any other value the bottom.
  static platform::AdPosition ConvertBannerPosition(framework::BannerPosition position);
  // Code 2: NoInternet; 3 and 9: NoAdToShow; any other: Unexpected. The message carries the error's
  // domain, message and cause on three lines.
  static framework::AdError ParseLoadErrorCode(const framework::AdPlacement& placement,
                                               const platform::MobileAdsError& loadAdError);
  // Platform Admob; network and unit from the loaded adapter; both placements the given one; the
  // format's name as raw format; revenue in currency units; the ad value's currency.
  static framework::ImpressionData ConvertImpressionData(framework::AdFormat adFormat,
                                                         const platform::AdValue& adValue,
                                                         const platform::ResponseInfo& responseInfo,
                                                         const framework::AdPlacement& placement,
                                                         const framework::AdReward& adReward);
  // Micro-units to currency units.
  static double RevenueOf(const platform::AdValue& adValue) { return adValue.Value / 1000000.0; }
};

}  // namespace ads
