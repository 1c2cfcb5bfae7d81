/*
 * Checks the decorators that report on ads without changing them: a timer message for each load,
 * attribution events, revenue events for analytics and social SDKs, and a stored lifetime value.
 * Each decorator wraps a fake adapter. A test either calls Load or Show on the decorator and sees
 * the call reach the fake, or raises an event on the fake, and then reads the SDK recorders, the
 * engine log or the saved preferences for the result.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/decorators/attribution_loggers.h"
#include "ads/decorators/load_timers.h"
#include "ads/decorators/revenue_loggers.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/world_test.h"
#include "framework/events/exceptions.h"
#include "framework/messaging/messenger.h"
#include "game/progress/game_data.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/social/social_sdk.h"
#include "tests/ads/decorators/decorator_test_support.h"

namespace {

using namespace ads;
using ads_test::Log;
using framework::AdFormat;
using framework::AdPlacement;
using framework::AdPlatform;
using framework::AdReward;
using framework::ImpressionData;
using platform::Json;

// Fixed values that the expected parameter lists below repeat. The default revenue 0.25 is exact
// in binary, so it can be compared for equality even after passing through a float.
ImpressionData Impression(AdPlatform platform, AdFormat format, double revenue = 0.25) {
  return ImpressionData(platform, "NetA", "unit-7", "np", AdPlacement("win"), "RAW", format, "USD", revenue,
                        AdReward::None());
}

// Returns the names recorded since the last reset, oldest first, so a later check in the same test
// sees the earlier events again.
std::vector<std::string> AttributionEvents() {
  std::vector<std::string> out;
  for (const auto& c : platform::AttributionSdk::Recorder().Calls())
    if (c.name == "Event") out.push_back(c.args["name"].get<std::string>());
  return out;
}

class ReportingDecoratorsTest : public engine::testing::WorldTest {
 protected:
  // Holds adapter calls and timer messages in one order. It is not the inherited log, which
  // captures the engine's own log lines.
  Log log_;
  void SetUp() override {
    WorldTest::SetUp();
    framework::Messenger::AddListener<>("starttimer", [this] { log_.push_back("starttimer"); });
  }
};

TEST_F(ReportingDecoratorsTest, EachLoadOfAnyFormatStartsTheTimerOnceAfterTheLoadWentInward) {
  LogBannerStartLoadingTime banner(std::make_shared<ads_test::FakeBanner>(log_));
  LogInterstitialStartLoadingTime interstitial(std::make_shared<ads_test::FakeInterstitial>(log_));
  LogMrecStartLoadingTime mrec(std::make_shared<ads_test::FakeMrec>(log_));
  LogRewardStartLoadingTime video(std::make_shared<ads_test::FakeRewardVideo>(log_));
  banner.Load(AdPlacement("Bottom"), framework::BannerSize::Adaptive, framework::BannerPosition::Bottom);
  interstitial.Load();
  mrec.Load();
  video.Load();
  // Shows must go inward without a timer message, so the expected list ends with four plain Show
  // lines.
  banner.Show();
  interstitial.Show(AdPlacement("win"));
  mrec.Show(AdPlacement("win"));
  video.Show(AdReward("hint"), AdPlacement("win"));
  EXPECT_EQ(log_,
            (Log{"Load(Bottom,Adaptive,Bottom)", "starttimer", "Load()", "starttimer", "Load()", "starttimer",
                 "Load()", "starttimer", "Show()", "Show(win)", "Show(win)", "Show(hint,win)"}));
}

TEST_F(ReportingDecoratorsTest, TheFullScreenFormatsSendTheirAttributionFunnel) {
  const framework::AdError failed(AdPlacement("win"), framework::AdErrorCode::NoAdToShow, "x");
  auto inter = std::make_shared<ads_test::FakeInterstitial>(log_);
  SingularLogInterstitial interLogger(inter);
  interLogger.Show(AdPlacement("win"));
  inter->OnShowFailed.Invoke(AdPlacement("win"), failed);
  EXPECT_EQ(AttributionEvents(), (std::vector<std::string>{"sgn_inters_ad_eligible"}))
      << "eligible even when the show then fails, and nothing displayed";
  inter->OnLoadSucceeded.Invoke();
  interLogger.Show(AdPlacement("win"));
  inter->OnShowSucceeded.Invoke(AdPlacement("win"));
  inter->OnClosed.Invoke(AdPlacement("win"));
  // The list is cumulative: the first entry is still the one from the failed show. Closing adds
  // nothing, so the two shows leave two eligible events but only one displayed.
  EXPECT_EQ(AttributionEvents(),
            (std::vector<std::string>{"sgn_inters_ad_eligible", "sgn_inters_api_called",
                                      "sgn_inters_ad_eligible", "sgn_inters_displayed"}));

  // Empties the recorder so that the video's funnel is compared without the interstitial's four
  // events.
  platform::AttributionSdk::Reset();
  auto video = std::make_shared<ads_test::FakeRewardVideo>(log_);
  SingularLogRewardVideo videoLogger(video);
  Log heard;
  ads_test::ListenAll(videoLogger, heard);
  videoLogger.Show(AdReward("hint"), AdPlacement("win"));
  video->OnShowFailed.Invoke(AdReward("hint"), failed);
  video->OnLoadSucceeded.Invoke();
  video->OnVideoOpened.Invoke(AdReward("hint"));
  video->OnRewarded.Invoke(AdReward("hint"));
  EXPECT_EQ(AttributionEvents(),
            (std::vector<std::string>{"sgn_rewarded_ad_eligible", "sgn_rewarded_api_called",
                                      "sgn_rewarded_displayed"}));
  EXPECT_EQ(log_, (Log{"Show(win)", "Show(win)", "Show(hint,win)"})) << "the shows reached the ads";
  // Four events were raised but only two of them, the load and the opening, are reported; the
  // third attribution entry comes from Show. The failed show and the reward are just passed on.
  EXPECT_EQ(heard.size(), 4u) << "every event passed outward";
  EXPECT_TRUE(platform::AttributionSdk::Recorder().Last("Event")->args["args"].empty()) << "no attributes";
}

TEST_F(ReportingDecoratorsTest, BannerRevenueGoesToAnalyticsWithTheMappedPlatform) {
  auto inner = std::make_shared<ads_test::FakeBanner>(log_);
  FirebaseMeasureRevenueBanner banner(inner);
  Log heard;
  ads_test::ListenAll(banner, heard);
  // Unidentified and the bare value 7 both give an empty platform name, so a platform without a
  // mapping still sends its event instead of dropping it or throwing.
  const struct {
    AdPlatform platform;
    const char* name;
  } cases[] = {{AdPlatform::IronSource, "ironSource"},
               {AdPlatform::Max, "AppLovin"},
               {AdPlatform::Admob, "Admob"},
               {AdPlatform::Unidentified, ""},
               {static_cast<AdPlatform>(7), ""}};
  for (const auto& c : cases) {
    // Recorder and log are emptied for each row, so the single event and the log line found below
    // belong to this platform.
    platform::AnalyticsSdk::Reset();
    log->Clear();
    const ImpressionData d = Impression(c.platform, AdFormat::Banner);
    inner->OnImpressionSuccess.Invoke(d);
    ASSERT_EQ(platform::AnalyticsSdk::Events().size(), 1u);
    const platform::LoggedEvent& e = platform::AnalyticsSdk::Events()[0];
    EXPECT_EQ(e.name, "ad_impression");
    EXPECT_EQ(e.params, (std::vector<platform::Param>{{"ad_platform", c.name},
                                                      {"ad_source", "NetA"},
                                                      {"ad_unit_name", "unit-7"},
                                                      {"ad_format", "Banner"},
                                                      {"currency", "USD"},
                                                      {"value", 0.25}}));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, d.ToString()));
  }
  EXPECT_EQ(heard.size(), 5u);
}

// Three decorators of different formats add to the same stored total: 0.01 + 0.02 = 0.03, then the
// banner's 1.0 makes 1.03.
TEST_F(ReportingDecoratorsTest, ImpressionsAddUpInTheStoredLifetimeValue) {
  auto inter = std::make_shared<ads_test::FakeInterstitial>(log_);
  auto video = std::make_shared<ads_test::FakeRewardVideo>(log_);
  auto banner = std::make_shared<ads_test::FakeBanner>(log_);
  LogLtvInterstitial ltvInter(inter);
  LogLtvRewardVideo ltvVideo(video);
  LogLtvBanner ltvBanner(banner);
  int passed = 0;
  ltvInter.OnImpressionSuccess.Add([&](ImpressionData) { ++passed; });
  inter->OnImpressionSuccess.Invoke(Impression(AdPlatform::Max, AdFormat::Interstitial, 0.01));
  video->OnImpressionSuccess.Invoke(Impression(AdPlatform::Max, AdFormat::RewardedVideo, 0.02));
  EXPECT_NEAR(game::GameData::Ltv(), 0.03, 1e-7);
  EXPECT_EQ(passed, 1);
  // The total is kept in single precision. Adding the floats first and widening the sum to double
  // reproduces its rounding error, which twenty decimals make visible; a sum of doubles would
  // print other digits.
  const std::string expected = "LTV: " + fmt::format("{:.20f}", static_cast<double>(0.01f + 0.02f));
  EXPECT_TRUE(log->Contains(expected)) << expected;
  // Guards the expected text itself: exactly twenty digits must follow the decimal point.
  EXPECT_EQ(expected.size(), std::string("LTV: 0.").size() + 20);

  banner->OnImpressionSuccess.Invoke(Impression(AdPlatform::Admob, AdFormat::Banner, 1.0));
  // Looser than the check above, since neighbouring floats just over 1 lie about 1.2e-7 apart.
  EXPECT_NEAR(game::GameData::Ltv(), 1.03, 1e-6);
  // The test never asks for a save, so finding the key in the file shows that the impression
  // itself wrote it to disk.
  std::ifstream file(engine::PlayerPrefs::FilePath());
  const Json saved = Json::parse(file);
  EXPECT_TRUE(saved.dump().find("\"ltv\"") != std::string::npos) << "saved at once: " << saved.dump();
}

TEST_F(ReportingDecoratorsTest, SocialAndCostCentreRevenueEventsCarryTheirParameters) {
  auto gameData = game::GameData::New();
  gameData->SetCurrentLevelOrder(12);
  gameData->SetCurrentGameMode("Normal");
  auto inner = std::make_shared<ads_test::FakeRewardVideo>(log_);
  FacebookMeasureRevenueRewardVideo facebook(inner);
  // Shares the inner fake with the decorator above, so one raised impression must produce both the
  // social event and the cost centre event.
  LogCostCenterRewardVideoRevenue costCentre(gameData, inner);
  inner->OnImpressionSuccess.Invoke(Impression(AdPlatform::Unidentified, AdFormat::RewardedVideo));
  const auto* app = platform::SocialSdk::Recorder().Last("LogAppEvent");
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->args["name"], "ad_impression_rev");
  // The revenue travels only as "value" among the parameters; the separate sum argument stays
  // null.
  EXPECT_TRUE(app->args["value_to_sum"].is_null());
  // Compared as text, so the order of the keys counts too. Here an unidentified platform is sent
  // by its name, unlike in the analytics event of the banner test, where it is empty.
  EXPECT_EQ(
      app->args["params"].dump(),
      R"({"ad_platform":"Unidentified","ad_source":"NetA","ad_unit_name":"unit-7","ad_format":"RewardedVideo",)"
      R"("currency":"USD","value":0.25})");
  const auto events = platform::AnalyticsSdk::EventsNamed("ad_revenue_sdk");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].params, (std::vector<platform::Param>{{"level", "12"},
                                                            {"level_mode", "Normal"},
                                                            {"ad_format", "rewarded"},
                                                            {"value", 0.25},
                                                            {"currency", "USD"}}));

  // These names are separate from the enum's own text: the social event above says "RewardedVideo"
  // where this one says "rewarded". Mrec has no name here and gives an empty string, the same as
  // Unidentified.
  const struct {
    AdFormat format;
    const char* text;
  } formats[] = {{AdFormat::RewardedVideo, "rewarded"},
                 {AdFormat::Interstitial, "inter"},
                 {AdFormat::Banner, "banner"},
                 {AdFormat::Mrec, ""},
                 {AdFormat::Unidentified, ""}};
  for (const auto& f : formats) EXPECT_EQ(CostCenterLogEventHelper::FormatName(f.format), f.text);
  // Game data supplies the level and mode of each event, so a null one is refused at construction
  // and not at the first impression.
  EXPECT_THROW(LogCostCenterBannerRevenue(nullptr, std::make_shared<ads_test::FakeBanner>(log_)),
               framework::ArgumentException);
}

}  // namespace
