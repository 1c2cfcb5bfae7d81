/*
 * Exercises the collapsible banner adapter, which keeps one view, allows one load at a time and
 * retries failures by itself. A failed load leads to another request on the same view after a
 * growing delay, a success resets the delay, and Destroy drops the view so that the next load
 * makes a new one. The tests read the SDK's recorder for views and loads, and step frames to let
 * answers and delays pass. Payments are followed on to the attribution and analytics services.
 */
#include "ads/admob/collapsible_banner_adapter.h"

#include <gtest/gtest.h>

#include "engine/runtime/time.h"
#include "engine/testing/world_test.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/device/device.h"
#include "tests/ads/ads_test_support.h"

namespace {

using ads::CollapsibleBannerAdapter;
using platform::AdOutcome;
using platform::MobileAdsSdk;

class CollapsibleBannerAdapterTest : public engine::testing::WorldTest {
 protected:
  // Built before SetUp runs, as fixture members are. That works here because the SDK handlers are
  // hooked on a view, and a view is made only by a load.
  CollapsibleBannerAdapter banner{"collapsible-unit", nullptr};
  int Loads() const { return MobileAdsSdk::Recorder().Count("BannerView.LoadAd"); }
  int Views() const { return MobileAdsSdk::Recorder().Count("BannerView.Create"); }
};

TEST_F(CollapsibleBannerAdapterTest, OneLoadAtATimeOnABottomAdaptiveViewAskedForCollapsible) {
  banner.Show();
  banner.Hide();
  banner.Destroy();
  EXPECT_TRUE(MobileAdsSdk::Recorder().Calls().empty()) << "nothing before the first load";

  int successes = 0;
  auto keep = banner.OnLoadSuccess.Subscribe([&] { ++successes; });
  banner.Load();
  // Ignored, because the first load has not been answered yet.
  banner.Load();
  EXPECT_EQ(Loads(), 1);
  const auto& view = banner.CurrentView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->RequestedSize(), platform::AdSize::AnchoredAdaptive(platform::AdSize::kFullWidth));
  EXPECT_EQ(view->Position(), platform::AdPosition::Bottom);
  EXPECT_EQ(view->Requests().back().Extras, (std::map<std::string, std::string>{{"collapsible", "bottom"}}));
  // The paid handler is hooked first here, and the list is compared in order.
  EXPECT_EQ(ads_test::Hooks(MobileAdsSdk::Recorder()),
            (std::vector<std::string>{"BannerView.OnAdPaid", "BannerView.OnBannerAdLoadFailed",
                                      "BannerView.OnBannerAdLoaded"}));
  ASSERT_TRUE(StepUntil([&] { return successes == 1; }, 60));
  EXPECT_FALSE(banner.IsLoading());
  EXPECT_TRUE(log->Contains("[Collapsible Banner] Load successfully"));
  banner.Load();
  EXPECT_EQ(Loads(), 2) << "a load after the answer reuses the view";
  EXPECT_EQ(Views(), 1);
}

TEST_F(CollapsibleBannerAdapterTest, FailuresRetryAfterGrowingDelaysOfScaledTimeUntilASuccessResetsThem) {
  // The script is used up in order: four failures, a success, then one failure for the load made
  // by hand near the end.
  for (int i = 0; i < 4; ++i) MobileAdsSdk::Script().Push("collapsible-unit", AdOutcome::Fail(3, 0));
  MobileAdsSdk::Script().Push("collapsible-unit", AdOutcome::Fill(0));
  MobileAdsSdk::Script().Push("collapsible-unit", AdOutcome::Fail(3, 0));
  engine::Time::SetTimeScale(0.5f);
  int successes = 0;
  auto keep = banner.OnLoadSuccess.Subscribe([&] { ++successes; });
  banner.Load();
  std::vector<double> failedAt, loadedAt;
  // The view exists only after Load, so this cannot be hooked earlier. The first failure is still
  // caught, because even an answer without delay waits for a frame.
  auto failures = banner.CurrentView()->OnBannerAdLoadFailed.Subscribe(
      [&](const platform::MobileAdsError&) { failedAt.push_back(engine::Time::timeAsDouble()); });
  // Starts at 1, the load made by hand, so only the retries get a time.
  int loads = Loads();
  // The delays add up to 12 s of scaled time, which is 24 s at half speed or about 1440 frames at
  // 60 a second; 2000 leaves room.
  ASSERT_TRUE(StepUntil(
      [&] {
        for (; loads < Loads(); ++loads) loadedAt.push_back(engine::Time::timeAsDouble());
        return successes == 1;
      },
      2000));
  ASSERT_EQ(failedAt.size(), 4u);
  ASSERT_EQ(loadedAt.size(), 4u);
  // The delay is 2 s times the failures before this one: none after the first, then 2, 4 and 6 s.
  // Both times are read from the scaled clock, so half speed does not change the differences. One
  // frame is about 0.008 s of it, well within the tolerance.
  const double expected[] = {0.0, 2.0, 4.0, 6.0};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(loadedAt[i] - failedAt[i], expected[i], 0.02) << "retry after failure " << i + 1;
  EXPECT_EQ(banner.LoadFailedCount(), 0);
  EXPECT_EQ(Views(), 1) << "the failed view is retried";
  EXPECT_EQ(log->Count(engine::LogLevel::Info), 5);

  banner.Load();
  Step(2);
  // Five loads so far, the sixth by hand takes the last queued failure, and its immediate retry is
  // the seventh, still unanswered here.
  EXPECT_EQ(Loads(), 7) << "the first failure after a success retries at once";
  EXPECT_EQ(successes, 1) << "failures are never reported";
}

TEST_F(CollapsibleBannerAdapterTest, DestroyWhileLoadingThenLoadMakesANewViewAndTheOldAnswerIsLost) {
  // A slow answer, so that Destroy runs while the load is pending.
  MobileAdsSdk::Script().Push("collapsible-unit", AdOutcome::Fill(1000));
  int successes = 0;
  auto keep = banner.OnLoadSuccess.Subscribe([&] { ++successes; });
  banner.Load();
  const std::shared_ptr<platform::BannerView> first = banner.CurrentView();
  banner.Destroy();
  EXPECT_TRUE(first->IsDestroyed());
  EXPECT_EQ(first->OnBannerAdLoaded.Count() + first->OnBannerAdLoadFailed.Count() + first->OnAdPaid.Count(),
            0u);
  EXPECT_EQ(banner.CurrentView(), nullptr);
  // Destroy must clear the loading mark, or the one-load-at-a-time rule would swallow the next
  // Load.
  EXPECT_FALSE(banner.IsLoading());

  banner.Load();
  ASSERT_NE(banner.CurrentView(), nullptr);
  EXPECT_NE(banner.CurrentView(), first);
  EXPECT_EQ(Loads(), 2);
  // 1.5 s, past the moment when the old view's 1000 ms answer would have come.
  Step(90);
  EXPECT_EQ(successes, 1) << "only the new view's answer";
}

// Destroy does not cancel a waiting retry. When its delay ends it loads as usual and, finding no
// view, makes one.
TEST_F(CollapsibleBannerAdapterTest, ARetryWaitingWhenDestroyRanStillLoadsANewView) {
  MobileAdsSdk::Script().Push("collapsible-unit", AdOutcome::Fail(3, 0));
  MobileAdsSdk::Script().Push("collapsible-unit", AdOutcome::Fail(3, 0));
  banner.Load();
  ASSERT_TRUE(StepUntil([&] { return banner.LoadFailedCount() == 2; }, 60));
  // The second failure's retry now waits 2 s.
  banner.Destroy();
  EXPECT_EQ(Views(), 1);
  // One second of the two, so nothing may happen yet; the next wait allows up to two more.
  Step(60);
  EXPECT_EQ(Views(), 1);
  ASSERT_TRUE(StepUntil([&] { return Views() == 2; }, 120));
  ASSERT_NE(banner.CurrentView(), nullptr);
  EXPECT_TRUE(banner.IsLoading());
  EXPECT_EQ(banner.CurrentView()->Requests().size(), 1u);
}

// The editor flag is set before the load. The adapter then counts as loading, but makes no view
// and never reaches the SDK.
TEST_F(CollapsibleBannerAdapterTest, InTheEditorALoadOnlyMarksItself) {
  platform::Device::SetIsEditor(true);
  banner.Load();
  EXPECT_TRUE(banner.IsLoading());
  EXPECT_EQ(banner.CurrentView(), nullptr);
  Step(30);
  EXPECT_TRUE(MobileAdsSdk::Recorder().Calls().empty());
}

TEST_F(CollapsibleBannerAdapterTest, APaymentGoesToAttributionInUsdAndToAnalyticsInItsOwnCurrency) {
  AdOutcome fill = AdOutcome::Fill(0, "NetA", 0.0025);
  fill.sourceId = "src-3";
  // A currency other than USD is needed to tell the two reports apart.
  fill.currency = "EUR";
  MobileAdsSdk::Script().Push("collapsible-unit", fill);
  banner.Load();
  // Only the attribution call is waited for: the analytics event is read without another step, so
  // both must be sent by the same frame.
  ASSERT_TRUE(StepUntil([&] { return platform::AttributionSdk::Recorder().Count("AdRevenue") == 1; }, 60));
  const platform::Json& revenue = platform::AttributionSdk::Recorder().Last("AdRevenue")->args;
  EXPECT_EQ(revenue["ad_platform"], "GoogleAdMob");
  EXPECT_EQ(revenue["currency"], "USD");
  EXPECT_EQ(revenue["revenue"], 0.0025);
  EXPECT_EQ(revenue["ad_type"], "Collapsible");
  const auto events = platform::AnalyticsSdk::EventsNamed("ad_impression");
  ASSERT_EQ(events.size(), 1u);
  // The two services use different names for the same things, "Admob" and "CollapsibleBanner" here
  // against "GoogleAdMob" and "Collapsible" above, so the strings cannot be shared.
  EXPECT_EQ(events[0].params, (std::vector<platform::Param>{{"ad_platform", "Admob"},
                                                            {"ad_source", "NetA"},
                                                            {"ad_unit_name", "src-3"},
                                                            {"ad_format", "CollapsibleBanner"},
                                                            {"currency", "EUR"},
                                                            {"value", 0.0025}}));
}

}  // namespace
