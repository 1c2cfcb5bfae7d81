/*
 * Translates between the mediation SDK's types and the framework's for the ad adapters, and
 * reports ads on screen to the player view. The helpers keep no state between calls: each result
 * depends on the arguments and, for errors, on a fixed table.
 */
#include "ads/max/max_utils.h"

#include "game/context/null_boot_services.h"

namespace ads {

using framework::AdErrorCode;

// The unit argument is ignored; the unit id comes from adInfo.
framework::ImpressionData MaxUtils::GetImpressionData(const std::string&, framework::AdFormat adFormat,
                                                      const platform::MediationAdInfo& adInfo,
                                                      const framework::AdPlacement& placement,
                                                      const framework::AdReward& adReward) {
  // Two placements and two formats are passed on: first the SDK's own value, then the game's. The
  // revenue is labelled as USD without any conversion.
  return framework::ImpressionData(framework::AdPlatform::Max, adInfo.NetworkName, adInfo.AdUnitIdentifier,
                                   adInfo.Placement, placement, adInfo.AdFormat, adFormat, "USD",
                                   adInfo.Revenue, adReward);
}

// Searches the table for the code and attaches the caller's placement to the result. For example,
// -1001 gives ServerResponseFailed with the timeout text. The numeric code is not part of the
// result, so different Unexpected errors can be told apart only by their message.
framework::AdError MaxUtils::ParseErrorCode(const framework::AdPlacement& placement, int errorCode) {
  struct Row {
    int code;
    AdErrorCode errorCode;
    const char* message;
  };
  // The codes are unique, so the order of the rows does not affect the result. The messages are
  // string literals and live as long as the program.
  static constexpr Row kRows[] = {
      {204, AdErrorCode::NoAdToShow, "No ads are currently eligible for your device."},
      {-1009, AdErrorCode::NoInternet,
       "Indicates that the device is not connected to the internet (e.g. airplane mode)."},
      {-1001, AdErrorCode::ServerResponseFailed,
       "The ad request timed out (usually due to poor connectivity)."},
      {-1000, AdErrorCode::Unexpected, "The ad request failed due to a generic network error."},
      {-5603, AdErrorCode::Unexpected,
       "This error code indicates that the SDK failed to load an ad because the publisher provided an "
       "invalid ad unit identifier."},
      {-5602, AdErrorCode::Unexpected,
       "This error code indicates that the SDK failed to display an ad because the user has the \"Don't "
       "Keep Activities\" developer setting enabled."},
      {-5001, AdErrorCode::Unexpected, "An internal state error with the AppLovin MAX SDK."},
      {-4205, AdErrorCode::Unexpected,
       "This error code represents an error that was encountered when showing an ad."},
      {-27, AdErrorCode::Unexpected,
       "This error code indicates you are attempting to load a fullscreen ad while another fullscreen ad "
       "is still showing."},
      {-26, AdErrorCode::Unexpected,
       "This error code indicates you are attempting to load a fullscreen ad while another fullscreen ad "
       "is already loading."},
      {-24, AdErrorCode::Unexpected,
       "This error code indicates you are attempting to show a fullscreen ad before the one has been "
       "loaded."},
      {-23, AdErrorCode::Unexpected,
       "This error code indicates that you attempted to show a fullscreen ad while another fullscreen ad "
       "is still showing."},
  };
  for (const Row& row : kRows)
    if (row.code == errorCode) return framework::AdError(placement, row.errorCode, row.message);
  // A code without a row, such as -1, ends here and shares its category with many known ones.
  return framework::AdError(placement, AdErrorCode::Unexpected, "Unknown reason.");
}

// Only Top is tested, so any other value, including one added to the enum later, lands at the
// bottom.
platform::AdViewPosition MaxUtils::ConvertBannerPosition(framework::BannerPosition position) {
  return position == framework::BannerPosition::Top ? platform::AdViewPosition::TopCenter
                                                    : platform::AdViewPosition::BottomCenter;
}

// Builds the text without showing it: the prefix, the format's name, a space and the placement.
// Only a rewarded video adds a space and the reward id; for other formats the reward is ignored.
std::string MaxUtils::AdOnScreenLine(framework::AdFormat adFormat, const framework::AdPlacement& placement,
                                     const framework::AdReward& adReward) {
  std::string line = "Ad on screen: " + framework::ToString(adFormat) + " " + placement.ToString();
  if (adFormat == framework::AdFormat::RewardedVideo) line += " " + adReward.RewardId;
  return line;
}

// MaxAppOpen calls this without a reward when its ad is displayed, which leaves the line unchanged
// because the reward is read only for rewarded videos.
void MaxUtils::TellAdOnScreen(framework::AdFormat adFormat, const framework::AdPlacement& placement,
                              const framework::AdReward& adReward) {
  game::PlayerView::Show(AdOnScreenLine(adFormat, placement, adReward));
}

}  // namespace ads
