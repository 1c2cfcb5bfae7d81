/*
 * Translates between the mobile ads SDK's types and the framework's ad records without keeping any
 * state. Sizes and positions go out to the SDK; load errors and paid impressions come back. An
 * input with no mapping of its own gets a default instead of failing.
 */
#include "ads/admob/admob_utils.h"

#include <fmt/format.h>

namespace ads {

using framework::AdErrorCode;

platform::AdSize AdmobUtils::ConvertBannerSize(framework::BannerSize size) {
  switch (size) {
    case framework::BannerSize::Medium:
      return platform::AdSize::MediumRectangle();
    case framework::BannerSize::Large:
      return platform::AdSize::IABBanner();
    case framework::BannerSize::Adaptive:
      return platform::AdSize::AnchoredAdaptive(platform::AdSize::kFullWidth);
    // Leaves the switch instead of returning, so Standard and values outside the enumeration share
    // the final return.
    case framework::BannerSize::Standard:
      break;
  }
  return platform::AdSize::Banner();
}

platform::AdPosition AdmobUtils::ConvertBannerPosition(framework::BannerPosition position) {
  return position == framework::BannerPosition::Top ? platform::AdPosition::Top
                                                    : platform::AdPosition::Bottom;
}

framework::AdError AdmobUtils::ParseLoadErrorCode(const framework::AdPlacement& placement,
                                                  const platform::MobileAdsError& loadAdError) {
  // The fallback is set first, so the switch names only the codes with a closer meaning: 9 shares
  // the branch of 3 and gives NoAdToShow, while 0 leaves Unexpected.
  AdErrorCode code = AdErrorCode::Unexpected;
  switch (loadAdError.Code) {
    case 2:
      code = AdErrorCode::NoInternet;
      break;
    case 3:
    case 9:
      code = AdErrorCode::NoAdToShow;
      break;
    default:
      break;
  }
  return framework::AdError(placement, code,
                            fmt::format("Domain: {0}\nMessage: {1}\nCaused by {2}", loadAdError.Domain,
                                        loadAdError.Message, loadAdError.Cause));
}

framework::ImpressionData AdmobUtils::ConvertImpressionData(framework::AdFormat adFormat,
                                                            const platform::AdValue& adValue,
                                                            const platform::ResponseInfo& responseInfo,
                                                            const framework::AdPlacement& placement,
                                                            const framework::AdReward& adReward) {
  const platform::AdapterResponseInfo& loaded = responseInfo.LoadedAdapterResponseInfo;
  // The amount is only rescaled, not exchanged: a Value of 2500000 with the code EUR is recorded
  // as 2.5 EUR.
  return framework::ImpressionData(framework::AdPlatform::Admob, loaded.AdSourceName, loaded.AdSourceId,
                                   placement.location, placement, framework::ToString(adFormat), adFormat,
                                   adValue.CurrencyCode, RevenueOf(adValue), adReward);
}

}  // namespace ads
