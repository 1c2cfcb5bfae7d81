/*
 * Drives the banner adapter against a simulated ads SDK and compares what the SDK recorded with
 * what the adapter raised. A test queues its answers for the unit, loads, then steps frames until
 * the answer arrives, since an answer comes on a later frame and not inside the load call. A unit
 * with nothing queued is expected to get a successful fill.
 */
#include "ads/admob/admob_banner.h"

#include <gtest/gtest.h>

#include "engine/testing/world_test.h"
#include "tests/ads/ads_test_support.h"

namespace {

using ads::AdmobBanner;
using framework::AdPlacement;
using framework::BannerPosition;
using framework::BannerSize;
using platform::AdOutcome;
using platform::MobileAdsSdk;

class AdmobBannerTest : public engine::testing::WorldTest {};

TEST_F(AdmobBannerTest, LoadMakesAViewHooksItsHandlersAndLoadsAnEmptyRequest) {
  AdmobBanner banner("unit");
  ads_test::Log heard;
  ads_test::ListenAll(banner, heard);
  banner.Show();
  banner.Hide();
  banner.Destroy();
  EXPECT_TRUE(MobileAdsSdk::Recorder().Calls().empty()) << "nothing before the first load";

  banner.Load(AdPlacement("Bottom"), BannerSize::Medium, BannerPosition::Top);
  ASSERT_NE(banner.CurrentView(), nullptr);
  EXPECT_EQ(banner.CurrentView()->Size(), platform::AdSize::MediumRectangle());
  EXPECT_EQ(banner.CurrentView()->Position(), platform::AdPosition::Top);
  // The hooks are compared as an ordered list, so registering the same three handlers in another
  // order fails too.
  EXPECT_EQ(ads_test::Hooks(MobileAdsSdk::Recorder()),
            (std::vector<std::string>{"BannerView.OnBannerAdLoaded", "BannerView.OnBannerAdLoadFailed",
                                      "BannerView.OnAdPaid"}));
  ASSERT_EQ(banner.CurrentView()->Requests().size(), 1u);
  EXPECT_TRUE(banner.CurrentView()->Requests()[0].Extras.empty());
  EXPECT_TRUE(banner.CurrentView()->Requests()[0].Keywords.empty());
  ASSERT_TRUE(StepUntil([&] { return !heard.empty(); }, 60));
  EXPECT_EQ(heard[0], "OnLoadSucceeded(Bottom)");
}

TEST_F(AdmobBannerTest, ASecondLoadDetachesThenDestroysTheFirstViewWhoseLateAnswerReachesNoHandler) {
  // The first answer takes 1000 ms, so it is still pending when the second load replaces the view.
  AdOutcome slow = AdOutcome::Fill(1000, "Old");
  MobileAdsSdk::Script().Push("unit", slow);
  MobileAdsSdk::Script().Push("unit", AdOutcome::Fail(3, 100, "No fill."));
  AdmobBanner banner("unit");
  ads_test::Log heard;
  ads_test::ListenAll(banner, heard);
  banner.Load(AdPlacement("first"), BannerSize::Standard, BannerPosition::Bottom);
  // A shared pointer of our own keeps the first view alive after the adapter has let go of it, so
  // its state can still be read.
  const std::shared_ptr<platform::BannerView> first = banner.CurrentView();
  // A listener of our own stays on the old view: it shows the late answer does come.
  int lateAnswers = 0;
  auto own = first->OnBannerAdLoaded.Subscribe([&] { ++lateAnswers; });

  banner.Load(AdPlacement("second"), BannerSize::Adaptive, BannerPosition::Bottom);
  EXPECT_TRUE(first->IsDestroyed());
  EXPECT_EQ(first->OnBannerAdLoaded.Count(), 1u) << "only our own listener is left";
  EXPECT_EQ(first->OnBannerAdLoadFailed.Count(), 0u);
  EXPECT_EQ(first->OnAdPaid.Count(), 0u);
  EXPECT_NE(banner.CurrentView(), first);
  const std::vector<std::string> calls = ads_test::Calls(MobileAdsSdk::Recorder());
  // Destroy stands before the second Create, so two views never exist together. Handler
  // registrations are filtered out of this list.
  EXPECT_EQ(calls, (std::vector<std::string>{"BannerView.Create", "BannerView.LoadAd", "BannerView.Destroy",
                                             "BannerView.Create", "BannerView.LoadAd"}));

  // At 60 frames a second this is 1.5 s, long enough for both the 1000 ms fill and the 100 ms
  // failure.
  Step(90);
  EXPECT_EQ(lateAnswers, 1);
  ASSERT_EQ(heard.size(), 1u);
  // Code 3 becomes NoAdToShow. The scripted failure names no cause, so the text ends right after
  // "Caused by ".
  EXPECT_EQ(heard[0],
            "OnLoadFailed(second/NoAdToShow/Domain: com.sim.mobileads\nMessage: No fill.\nCaused by )");
}

TEST_F(AdmobBannerTest, APaymentRaisesTheImpressionWithTheViewsResponse) {
  AdOutcome fill = AdOutcome::Fill(0, "NetA", 0.0015);
  fill.sourceId = "src-7";
  MobileAdsSdk::Script().Push("unit", fill);
  AdmobBanner banner("unit");
  std::vector<framework::ImpressionData> impressions;
  auto keep = banner.OnImpressionSuccess.Subscribe(
      [&](const framework::ImpressionData& d) { impressions.push_back(d); });
  banner.Load(AdPlacement("Bottom"), BannerSize::Adaptive, BannerPosition::Bottom);
  ASSERT_TRUE(StepUntil([&] { return !impressions.empty(); }, 60));
  // The placement's location fills both the network placement and the in-game placement, and "USD"
  // is expected although the script sets no currency.
  EXPECT_EQ(impressions[0],
            framework::ImpressionData(framework::AdPlatform::Admob, "NetA", "src-7", "Bottom",
                                      AdPlacement("Bottom"), "Banner", framework::AdFormat::Banner, "USD",
                                      0.0015, framework::AdReward::None()));

  // Visibility is brought to false first, so that a Show which still worked after Destroy would be
  // noticed.
  banner.Hide();
  EXPECT_FALSE(banner.CurrentView()->IsVisible());
  banner.Destroy();
  banner.Show();
  EXPECT_FALSE(banner.CurrentView()->IsVisible()) << "a destroyed view stays current and ignores calls";
}

}  // namespace
