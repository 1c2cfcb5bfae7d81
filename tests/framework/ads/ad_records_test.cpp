/*
 * Pins down the text forms and default values of the ad records: placements, rewards, impressions
 * and the enums. The impression tests compare complete strings, so a changed field order,
 * separator or number format fails them.
 */
#include "framework/ads/ad_records.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace framework;

// Fixes the other fields, so the expected texts differ only in revenue and format. The ad unit
// text stays BANNER even when another format is passed, which shows that the two are printed
// independently.
ImpressionData WithRevenue(double revenue, AdFormat format = AdFormat::Banner) {
  return ImpressionData(AdPlatform::Max, "AppLovin", "u1", "np", AdPlacement("win"), "BANNER", format, "USD",
                        revenue, AdReward::None());
}

TEST(AdRecordsTest, TheRewardNoneHasAnEmptyId) {
  EXPECT_EQ(AdReward::None().RewardId, std::string());
  EXPECT_EQ(AdPlacement().ToString(), "");
  EXPECT_EQ(AdPlacement("win").ToString(), "win");
}

TEST(AdRecordsTest, ImpressionTextPlacesEachFieldAndNamesTheFormat) {
  const ImpressionData d(AdPlatform::Admob, "network", "unit", "netPlacement", AdPlacement("game"), "MREC",
                         AdFormat::Mrec, "EUR", 1.5, AdReward("hint"));
  EXPECT_EQ(d.ToString(), "Impression data: network unit netPlacement MREC Mrec 1.5 EUR");
  EXPECT_EQ(d.InGamePlacement, AdPlacement("game"));
  EXPECT_EQ(d.AdReward, AdReward("hint"));
  EXPECT_EQ(WithRevenue(0, AdFormat::RewardedVideo).ToString(),
            "Impression data: AppLovin u1 np BANNER RewardedVideo 0 USD");
}

// Covers sizes where default formatting would switch to an exponent, such as 1e-7 and 1e20, and
// negative zero, which must lose its sign. The sum 0.1 + 0.2 is stored as about
// 0.30000000000000004; rounded to fifteen digits it becomes 0.3.
TEST(AdRecordsTest, RevenueIsWrittenInPlainDecimalsWithoutTrailingZeros) {
  const struct {
    double revenue;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {0.25, "0.25"},
      {1.5, "1.5"},
      {2.0, "2"},
      {0.000125, "0.000125"},
      {1e-7, "0.0000001"},
      {1.23e-12, "0.00000000000123"},
      {1e20, "100000000000000000000"},
      {0.1 + 0.2, "0.3"},  // fifteen significant digits, as the revenue reports have always used
      {12345.678, "12345.678"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = WithRevenue(c.revenue).ToString();
    EXPECT_EQ(text, std::string("Impression data: AppLovin u1 np BANNER Banner ") + c.text + " USD");
  }
}

TEST(AdRecordsTest, TheDefaultImpressionIsEmpty) {
  // The five spaces are one after the colon and one after each empty text. The final space stands
  // before an empty currency.
  const ImpressionData d;
  EXPECT_EQ(d.AdPlatform, AdPlatform::IronSource);
  EXPECT_EQ(d.AdFormat, AdFormat::Unidentified);
  EXPECT_EQ(d.Revenue, 0.0);
  // Four empty texts, each still followed by its separating space.
  EXPECT_EQ(d.ToString(), "Impression data:" + std::string(5, ' ') + "Unidentified 0 ");
}

TEST(AdRecordsTest, EnumTextsAreTheNamesAndUnnamedValuesTheirNumbers) {
  EXPECT_EQ(ToString(AdFormat::RewardedVideo), "RewardedVideo");
  EXPECT_EQ(ToString(AdPlatform::Unidentified), "Unidentified");
  EXPECT_EQ(ToString(AdErrorCode::ReachAdUnitDailyCapLimit), "ReachAdUnitDailyCapLimit");
  // No enumerator is named for 3, so the number itself is printed.
  EXPECT_EQ(ToString(static_cast<AdFormat>(3)), "3");
}

}  // namespace
