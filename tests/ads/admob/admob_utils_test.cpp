/*
 * Checks the conversions between the ads SDK's values and the framework's own, mostly through
 * tables of inputs and expected results. No ad is loaded: each conversion is called directly with
 * hand-made values, including enum values outside the declared range.
 */
#include "ads/admob/admob_utils.h"

#include <gtest/gtest.h>

#include "engine/testing/world_test.h"

namespace {

using ads::AdmobUtils;
using framework::AdErrorCode;
using framework::BannerPosition;
using framework::BannerSize;
using platform::AdSize;

class AdmobUtilsTest : public engine::testing::WorldTest {};

TEST_F(AdmobUtilsTest, BannerSizesAndPositions) {
  // Values that match no known size, 7 and -1 here, fall back to the standard 320 by 50 and do not
  // fail.
  const struct {
    BannerSize size;
    AdSize expected;
  } sizes[] = {
      {BannerSize::Standard, {320, 50}},
      {BannerSize::Medium, {300, 250}},
      {BannerSize::Large, {468, 60}},
      {BannerSize::Adaptive, AdSize::AnchoredAdaptive(AdSize::kFullWidth)},
      {static_cast<BannerSize>(7), {320, 50}},
      {static_cast<BannerSize>(-1), {320, 50}},
  };
  for (const auto& row : sizes)
    EXPECT_EQ(AdmobUtils::ConvertBannerSize(row.size), row.expected) << static_cast<int>(row.size);

  // An unknown position falls back to the bottom.
  const struct {
    BannerPosition position;
    platform::AdPosition expected;
  } positions[] = {
      {BannerPosition::Top, platform::AdPosition::Top},
      {BannerPosition::Bottom, platform::AdPosition::Bottom},
      {static_cast<BannerPosition>(5), platform::AdPosition::Bottom},
  };
  for (const auto& row : positions)
    EXPECT_EQ(AdmobUtils::ConvertBannerPosition(row.position), row.expected)
        << static_cast<int>(row.position);
}

TEST_F(AdmobUtilsTest, LoadErrorCodesAndTheirMessage) {
  // Only 2, 3 and 9 have a meaning of their own in this table; the other codes, zero and a
  // negative one included, become Unexpected.
  const struct {
    int code;
    AdErrorCode expected;
  } rows[] = {
      {2, AdErrorCode::NoInternet}, {3, AdErrorCode::NoAdToShow}, {9, AdErrorCode::NoAdToShow},
      {0, AdErrorCode::Unexpected}, {1, AdErrorCode::Unexpected}, {-1, AdErrorCode::Unexpected},
  };
  for (const auto& row : rows) {
    // The braces hold code, domain, message and cause, in that order.
    const framework::AdError error =
        AdmobUtils::ParseLoadErrorCode(framework::AdPlacement("Bottom"), {row.code, "d", "m", ""});
    EXPECT_EQ(error.ErrorCode, row.expected) << row.code;
    EXPECT_EQ(error.Placement.location, "Bottom");
  }
  EXPECT_EQ(AdmobUtils::ParseLoadErrorCode({}, {3, "ads.net", "No fill.", "timeout"}).Message,
            "Domain: ads.net\nMessage: No fill.\nCaused by timeout");
  // An empty cause keeps its label and the trailing space, so the message has three lines either
  // way.
  EXPECT_EQ(AdmobUtils::ParseLoadErrorCode({}, {3, "ads.net", "No fill.", ""}).Message,
            "Domain: ads.net\nMessage: No fill.\nCaused by ");
}

TEST_F(AdmobUtilsTest, ImpressionDataOfAPaidBanner) {
  platform::ResponseInfo response{"r1", {"NetA", "src-1"}};
  // The paid value is in millionths of the currency unit: 1500 / 1,000,000 = 0.0015. The currency
  // passes through as EUR, and the network name and source id come from the response.
  const framework::ImpressionData data =
      AdmobUtils::ConvertImpressionData(framework::AdFormat::Banner, {1500, "EUR"}, response,
                                        framework::AdPlacement("Bottom"), framework::AdReward::None());
  EXPECT_EQ(data,
            framework::ImpressionData(framework::AdPlatform::Admob, "NetA", "src-1", "Bottom",
                                      framework::AdPlacement("Bottom"), "Banner", framework::AdFormat::Banner,
                                      "EUR", 0.0015, framework::AdReward::None()));
}

}  // namespace
