/*
 * Drives the mediation SDK's callbacks and checks what they report, and in which order, for loads,
 * shows, rewards and banner payments. Callbacks belong to a format and not to one ad, so events
 * carry the unit string that tells ads apart. The fixture turns full-screen events into text
 * lines, and comparing whole lists catches a missing, extra or misplaced event. Answers arrive as
 * the tests step frames.
 */
#include "platform/ads/mediation_sdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tasks/lifetime.h"
#include "engine/testing/world_test.h"

namespace {

using platform::AdOutcome;
using platform::AdShowOutcome;
using platform::MediationAdInfo;
using platform::MediationErrorInfo;
using platform::MediationReward;
using platform::MediationSdk;

class MediationSdkTest : public engine::testing::WorldTest {
 protected:
  // Hooks every callback of a full-screen format and writes "event unit [code]" lines.
  void HearFullscreen(platform::MediationCallbacks& cb) {
    bag.Listen(cb.OnAdLoadedEvent,
               [this](std::string u, MediationAdInfo) { heard.push_back("loaded " + u); });
    bag.Listen(cb.OnAdLoadFailedEvent, [this](std::string u, MediationErrorInfo e) {
      heard.push_back("load failed " + u + " " + std::to_string(e.Code));
    });
    // The placement is appended even when empty, so a show with "" is expected below as "displayed
    // i " with a trailing space.
    bag.Listen(cb.OnAdDisplayedEvent, [this](std::string u, MediationAdInfo i) {
      heard.push_back("displayed " + u + " " + i.Placement);
    });
    bag.Listen(cb.OnAdDisplayFailedEvent, [this](std::string u, MediationErrorInfo e, MediationAdInfo) {
      heard.push_back("display failed " + u + " " + std::to_string(e.Code));
    });
    bag.Listen(cb.OnAdRevenuePaidEvent,
               [this](std::string u, MediationAdInfo) { heard.push_back("paid " + u); });
    bag.Listen(cb.OnAdClickedEvent,
               [this](std::string u, MediationAdInfo) { heard.push_back("clicked " + u); });
    bag.Listen(cb.OnAdReceivedRewardEvent,
               [this](std::string u, MediationReward, MediationAdInfo) { heard.push_back("reward " + u); });
    bag.Listen(cb.OnAdHiddenEvent,
               [this](std::string u, MediationAdInfo) { heard.push_back("hidden " + u); });
  }

  std::vector<std::string> heard;
  // Members are destroyed in reverse order, so this scope goes first, while the list its handlers
  // write to still exists.
  engine::LifetimeScope bag;
};

TEST_F(MediationSdkTest, CallbacksAreGlobalToTheFormatHeardInRegistrationOrderWithTheUnit) {
  std::vector<std::string> order;
  bag.Listen(MediationSdk::Interstitial().OnAdLoadedEvent,
             [&](std::string u, MediationAdInfo i) { order.push_back("first " + u + " " + i.AdFormat); });
  bag.Listen(MediationSdk::Interstitial().OnAdLoadedEvent,
             [&](std::string u, MediationAdInfo) { order.push_back("second " + u); });
  bag.Listen(MediationSdk::Rewarded().OnAdLoadedEvent,
             [&](std::string, MediationAdInfo) { order.push_back("rewarded"); });
  MediationSdk::LoadInterstitial("aaaa");
  MediationSdk::LoadInterstitial("bbbb");
  EXPECT_TRUE(order.empty());
  // Two units heard by two interstitial handlers make four lines. The rewarded handler would add
  // its own if formats shared their callbacks.
  ASSERT_TRUE(StepUntil([&] { return order.size() == 4; }, 60));
  EXPECT_EQ(order,
            (std::vector<std::string>{"first aaaa INTER", "second aaaa", "first bbbb INTER", "second bbbb"}));
  EXPECT_TRUE(MediationSdk::IsInterstitialReady("aaaa"));
  EXPECT_EQ(MediationSdk::Recorder().Count("AddHandler"), 3);
}

TEST_F(MediationSdkTest, AShownRewardedAdOpensPaysRewardsAndHidesWithThePlacementEchoed) {
  HearFullscreen(MediationSdk::Rewarded());
  MediationSdk::Script().PushShow("r", AdShowOutcome::Shown(1000, true));
  MediationSdk::LoadRewardedAd("r");
  ASSERT_TRUE(StepUntil([] { return MediationSdk::IsRewardedAdReady("r"); }, 60));
  MediationSdk::ShowRewardedAd("r", "hint");
  EXPECT_FALSE(MediationSdk::IsRewardedAdReady("r")) << "a shown ad is used up by default";
  // The show lasts 1000 ms, or 60 frames: one frame brings the opening lines, and the 60 after it
  // bring the reward and then the hide.
  Step();
  EXPECT_EQ(heard, (std::vector<std::string>{"loaded r", "displayed r hint", "paid r", "clicked r"}));
  Step(60);
  EXPECT_EQ(heard, (std::vector<std::string>{"loaded r", "displayed r hint", "paid r", "clicked r",
                                             "reward r", "hidden r"}));
}

TEST_F(MediationSdkTest, TheSwitchesDecideLoadsWhileLoadingShowsWhileShowingAndReadinessAfterAShow) {
  // Both rows make the same calls, two loads and two shows. With the defaults the second load
  // fails with -26 while the first is in flight, so its line comes before "loaded", and the second
  // show fails with -23. With the switches off the repeats leave no line, and the ad still reads
  // as ready after its show.
  struct Row {
    const char* what;
    platform::MediationSwitches switches;
    std::vector<std::string> heard;
    bool readyWhileShown;
  } rows[] = {
      {"defaults",
       {},
       {"load failed i -26", "loaded i", "displayed i ", "paid i", "display failed i -23"},
       false},
      {"all off", {false, false, true}, {"loaded i", "displayed i ", "paid i"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    engine::testing::ResetWorld();
    heard.clear();
    // Ends the previous row's subscriptions, so this row is heard only through the handlers hooked
    // below.
    bag.End();
    MediationSdk::Switches() = row.switches;
    HearFullscreen(MediationSdk::Interstitial());
    MediationSdk::LoadInterstitial("i");
    MediationSdk::LoadInterstitial("i");
    StepUntil([] { return MediationSdk::IsInterstitialReady("i"); }, 60);
    MediationSdk::ShowInterstitial("i", "");
    EXPECT_EQ(MediationSdk::IsInterstitialReady("i"), row.readyWhileShown);
    MediationSdk::ShowInterstitial("i", "");
    // Two frames bring the answers to both shows but not the end of the first, which is why
    // neither row expects a "hidden" line.
    Step(2);
    EXPECT_EQ(heard, row.heard);
    // The count is 2 in both rows because the recorder counts calls, including the repeated load
    // that yields no ad.
    EXPECT_EQ(MediationSdk::Recorder().Count("LoadInterstitial"), 2);
  }
}

TEST_F(MediationSdkTest, AShowWithoutALoadedAdFailsWithMinus24) {
  HearFullscreen(MediationSdk::AppOpen());
  MediationSdk::ShowAppOpenAd("o");
  Step();
  EXPECT_EQ(heard, (std::vector<std::string>{"display failed o -24"}));
}

TEST_F(MediationSdkTest, ABannerPaysOnlyOnceLoadedAndVisible) {
  int paid = 0;
  std::string placement;
  bag.Listen(MediationSdk::Banner().OnAdRevenuePaidEvent, [&](std::string, MediationAdInfo i) {
    ++paid;
    placement = i.Placement;
  });
  // Creating the banner also starts its load: this test makes no load call, yet the ad pays one
  // frame after ShowBanner.
  MediationSdk::CreateBanner("b", platform::AdViewPosition::BottomCenter);
  MediationSdk::SetBannerPlacement("b", "BottomCenter");
  Step(30);
  EXPECT_EQ(paid, 0) << "loaded but hidden";
  MediationSdk::ShowBanner("b");
  Step();
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(placement, "BottomCenter");
  MediationSdk::HideBanner("b");
  MediationSdk::ShowBanner("b");
  Step(5);
  EXPECT_EQ(paid, 1) << "one impression per loaded ad";
}

TEST_F(MediationSdkTest, ResetForgetsHandlersAndPendingAnswers) {
  int heardLoads = 0;
  // Held in a local and not in the bag, so the subscription object outlives the Reset. The handler
  // has to fall silent because the SDK forgot it.
  engine::Subscription kept =
      MediationSdk::Mrec().OnAdLoadedEvent.Subscribe([&](std::string, MediationAdInfo) { ++heardLoads; });
  MediationSdk::LoadMRec("m");
  MediationSdk::Reset();
  Step(60);
  // A second load is needed because the first one's silence could come from its dropped answer
  // alone; this one would reach a handler that had survived.
  MediationSdk::LoadMRec("m");
  Step(60);
  EXPECT_EQ(heardLoads, 0);
  EXPECT_EQ(MediationSdk::Mrec().OnAdLoadedEvent.Count(), 0u);
}

}  // namespace
