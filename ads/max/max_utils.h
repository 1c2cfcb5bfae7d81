#pragma once

#include <string>

#include "framework/ads/ad_records.h"
#include "platform/ads/mediation_sdk.h"

namespace ads {

// Conversions between the mediation SDK and the game's ad records, shared by every adapter that
// reaches that SDK.
class MaxUtils {
 public:
  // The impression of a paid ad: platform Max, currency "USD", network, unit, format text and
  // network placement from the SDK's ad information. `adUnitId` is not read: the ad information
  // names the unit that was served.
  static framework::ImpressionData GetImpressionData(const std::string& adUnitId,
                                                     framework::AdFormat adFormat,
                                                     const platform::MediationAdInfo& adInfo,
                                                     const framework::AdPlacement& placement,
                                                     const framework::AdReward& adReward);
  // The SDK's error code as the game's error; codes the table does not know give Unexpected with
  // "Unknown reason.".
  static framework::AdError ParseErrorCode(const framework::AdPlacement& placement, int errorCode);
  // Top: the SDK's top-centre position; Bottom (and any other value): its bottom-centre position.
  static platform::AdViewPosition ConvertBannerPosition(framework::BannerPosition position);
  // Tells the player a full-screen ad came on screen, once per show: "Ad on screen: " with the
  // format's name and the placement, and for a rewarded video the reward id
  // ("Ad on screen: RewardedVideo Gameplay TimeOutRevive").
  static std::string AdOnScreenLine(framework::AdFormat adFormat, const framework::AdPlacement& placement,
                                    const framework::AdReward& adReward = framework::AdReward::None());
  static void TellAdOnScreen(framework::AdFormat adFormat, const framework::AdPlacement& placement,
                             const framework::AdReward& adReward = framework::AdReward::None());
};

}  // namespace ads
