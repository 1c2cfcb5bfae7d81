/*
 * Fixes the translations from the mediation SDK's values to the game's ad types: error codes, paid
 * impressions and banner positions. The functions are static and work on the arguments they are
 * given, so these tests need no world, no stepped frames and no scripted SDK.
 */
#include "ads/max/max_utils.h"

#include <gtest/gtest.h>

#include "tests/ads/ads_test_support.h"

namespace {

using ads::MaxUtils;
using framework::AdErrorCode;
using framework::AdPlacement;

// Three codes have an error kind of their own: 204, -1009 and -1001. The other rows give
// Unexpected, where the message tells known codes apart and unknown ones share "Unknown reason."
TEST(MaxUtilsTest, ErrorCodesMapToTheGamesErrorsWithTheirMessages) {
  // The unknown codes sit close to known ones: -25 lies between -24 and -26, and -1002 is next to
  // -1001. A lookup by range instead of by exact code would fail on them.
  struct Row {
    int code;
    AdErrorCode errorCode;
    const char* message;
  } rows[] = {
      {204, AdErrorCode::NoAdToShow, "No ads are currently eligible for your device."},
      {-1009, AdErrorCode::NoInternet,
       "Indicates that the device is not connected to the internet (e.g. airplane mode)."},
      {-1001, AdErrorCode::ServerResponseFailed,
       "The ad request timed out (usually due to poor connectivity)."},
      {-1000, AdErrorCode::Unexpected, "The ad request failed due to a generic network error."},
      {-5603, AdErrorCode::Unexpected,
       "This error code indicates that the SDK failed to load an ad because the publisher provided an "
       "invalid "
       "ad unit identifier."},
      {-5602, AdErrorCode::Unexpected,
       "This error code indicates that the SDK failed to display an ad because the user has the \"Don't Keep "
       "Activities\" developer setting enabled."},
      {-5001, AdErrorCode::Unexpected, "An internal state error with the AppLovin MAX SDK."},
      {-4205, AdErrorCode::Unexpected,
       "This error code represents an error that was encountered when showing an ad."},
      {-27, AdErrorCode::Unexpected,
       "This error code indicates you are attempting to load a fullscreen ad while another fullscreen ad is "
       "still showing."},
      {-26, AdErrorCode::Unexpected,
       "This error code indicates you are attempting to load a fullscreen ad while another fullscreen ad is "
       "already loading."},
      {-24, AdErrorCode::Unexpected,
       "This error code indicates you are attempting to show a fullscreen ad before the one has been "
       "loaded."},
      {-23, AdErrorCode::Unexpected,
       "This error code indicates that you attempted to show a fullscreen ad while another fullscreen ad is "
       "still showing."},
      {-25, AdErrorCode::Unexpected, "Unknown reason."},
      {0, AdErrorCode::Unexpected, "Unknown reason."},
      {-1002, AdErrorCode::Unexpected, "Unknown reason."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    const framework::AdError error = MaxUtils::ParseErrorCode(AdPlacement("win"), row.code);
    // Compares the whole error, so the placement must come through along with the kind and the
    // message.
    EXPECT_EQ(error, framework::AdError(AdPlacement("win"), row.errorCode, row.message));
  }
}

// The inputs differ from one another so that a swapped field shows. The unit asked for and the
// unit served disagree, and the served one is kept. The format is held twice, as the SDK's text
// "REWARDED" and as the game's value from the caller.
TEST(MaxUtilsTest, ImpressionDataComesFromTheAdInformation) {
  const auto info = ads_test::Info("unit-served", "network-placement", 0.0042, "NetB", "REWARDED");
  const framework::ImpressionData d = MaxUtils::GetImpressionData(
      "unit-asked", framework::AdFormat::RewardedVideo, info, AdPlacement("hint"), framework::AdReward("r1"));
  // The revenue of 0.0042 must arrive exactly, with no rounding or scaling. The platform and "USD"
  // are not among the arguments passed above.
  EXPECT_EQ(
      d, framework::ImpressionData(framework::AdPlatform::Max, "NetB", "unit-served", "network-placement",
                                   AdPlacement("hint"), "REWARDED", framework::AdFormat::RewardedVideo, "USD",
                                   0.0042, framework::AdReward("r1")));
}

// Both edges are checked, since a mapping that gave one fixed position would pass with a single
// case.
TEST(MaxUtilsTest, BannerPositionsAreTheTopAndBottomCentres) {
  EXPECT_EQ(MaxUtils::ConvertBannerPosition(framework::BannerPosition::Top),
            platform::AdViewPosition::TopCenter);
  EXPECT_EQ(MaxUtils::ConvertBannerPosition(framework::BannerPosition::Bottom),
            platform::AdViewPosition::BottomCenter);
}

}  // namespace
