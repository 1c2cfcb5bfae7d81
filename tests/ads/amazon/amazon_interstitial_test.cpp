/*
 * Drives the interstitial and rewarded-video adapters against recording SDKs in a world that moves
 * by stepped frames. A table hides the two adapter types behind one load function, so the same
 * tests cover a won bid, a failed one, a silent one and destruction while the bid is pending. A
 * row needs a fresh world before its bid is scripted, because the assertions count recorded calls
 * from zero. The other tests take the interstitial alone, from its subscriptions to a whole
 * session.
 */
#include "ads/amazon/amazon_interstitial.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>

#include "ads/amazon/amazon_reward_video.h"
#include "engine/testing/world_test.h"
#include "tests/ads/ads_test_support.h"

namespace {

using ads::AmazonMaxInterstitial;
using ads::AmazonMaxRewardVideo;
using framework::AdPlacement;
using platform::AdOutcome;
using platform::HeaderBiddingSdk;
using platform::MediationSdk;

constexpr const char* kSlot = "slot-full-screen";
constexpr const char* kUnit = "00000000000000a1";

// The interstitial and the rewarded video bid the same way; each row drives one of them.
struct FullScreen {
  const char* name;
  const char* mediationLoad;
  const char* extraCall;
  // Returned as void so that two unrelated adapter types fit one signature; the caller keeps the
  // adapter alive with it and acts through the load function.
  std::function<std::shared_ptr<void>(std::function<void()>&)> make;  // sets `load`
};

std::vector<FullScreen> Formats() {
  return {
      {"interstitial", "LoadInterstitial", "SetInterstitialLocalExtraParameter",
       [](std::function<void()>& load) {
         auto a = std::make_shared<AmazonMaxInterstitial>(kSlot, kUnit);
         // The closure holds a second owner of the adapter, which lives until both this and the
         // returned pointer are gone.
         load = [a] { a->Load(); };
         return std::shared_ptr<void>(a);
       }},
      {"rewarded video", "LoadRewardedAd", "SetRewardedAdLocalExtraParameter",
       [](std::function<void()>& load) {
         auto a = std::make_shared<AmazonMaxRewardVideo>(kSlot, kUnit);
         load = [a] { a->Load(); };
         return std::shared_ptr<void>(a);
       }},
  };
}

class AmazonFullScreenTest : public engine::testing::WorldTest {
 protected:
  // A fresh world for the next row, still heard by the fixture's log capture.
  void Fresh() {
    engine::testing::ResetWorld();
    log = std::make_shared<engine::CaptureLogSink>();
    engine::Log::AddSink(log, true);
  }

  static int MediationLoads(const FullScreen& f) { return MediationSdk::Recorder().Count(f.mediationLoad); }
};

TEST_F(AmazonFullScreenTest, TheFirstLoadBidsAndLoadsAfterTheAnswerLaterLoadsGoStraightToMediation) {
  for (const FullScreen& f : Formats()) {
    for (bool bidFails : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (bidFails ? ", failed bid" : ", won bid"));
      Fresh();
      // The outcome has to be queued before the load asks for it; with nothing queued the bid is
      // won.
      if (bidFails) HeaderBiddingSdk::Script().Push(kSlot, AdOutcome::Fail(4));
      std::function<void()> load;
      auto adapter = f.make(load);
      load();
      EXPECT_EQ(HeaderBiddingSdk::Recorder().Count("LoadAd"), 1);
      EXPECT_EQ(MediationLoads(f), 0) << "the first load waits for the bid";
      // No frame has passed, so the bid is still open here: a second load does not queue behind
      // it.
      load();
      EXPECT_EQ(MediationLoads(f), 1) << "the second load goes at once, without a bid";
      ASSERT_TRUE(StepUntil([&] { return MediationLoads(f) == 2; }, 60));
      Step(60);
      EXPECT_EQ(MediationLoads(f), 2) << "one mediation load per bid answer";
      EXPECT_EQ(HeaderBiddingSdk::Recorder().Count("LoadAd"), 1) << "one bid per launch";
      // Two mediation loads but one extra: the bid's answer sets it, and the load that skipped the
      // bid sets none.
      EXPECT_EQ(MediationSdk::Recorder().Count(f.extraCall), 1);
      const char* extra = bidFails ? "amazon_ad_error" : "amazon_ad_response";
      EXPECT_NE(MediationSdk::LocalExtra(kUnit, extra), nullptr);
    }
  }
}

TEST_F(AmazonFullScreenTest, ABidThatNeverAnswersLetsTheMediationLoadGoOnAfterTenSeconds) {
  for (const FullScreen& f : Formats()) {
    SCOPED_TRACE(f.name);
    Fresh();
    HeaderBiddingSdk::Script().SetNeverAnswer(kSlot, true);
    std::function<void()> load;
    auto adapter = f.make(load);
    load();
    // At 60 frames a second, ten seconds are 600 frames: 595 stops just short of the limit, and
    // the 10 frames below reach past it to 605.
    Step(595);
    EXPECT_EQ(MediationLoads(f), 0);
    ASSERT_TRUE(StepUntil([&] { return MediationLoads(f) == 1; }, 10));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "bid got no answer within 10 s"));
    EXPECT_EQ(MediationSdk::Recorder().Count(f.extraCall), 0);
  }
}

TEST_F(AmazonFullScreenTest, DestroyingAnAdapterWithABidOnItsWayDropsTheAnswer) {
  for (const FullScreen& f : Formats()) {
    SCOPED_TRACE(f.name);
    Fresh();
    std::function<void()> load;
    auto adapter = f.make(load);
    load();
    // The load closure owns the adapter as well; unless it is cleared too, the reset below would
    // destroy nothing.
    load = nullptr;
    adapter.reset();
    EXPECT_EQ(MediationSdk::Interstitial().OnAdLoadedEvent.Count() +
                  MediationSdk::Rewarded().OnAdLoadedEvent.Count(),
              0u);
    // 700 frames run past both the bid's normal answer and the ten-second limit, so neither route
    // may reach the mediation load.
    Step(700);
    EXPECT_EQ(MediationLoads(f), 0);
  }
}

class AmazonMaxInterstitialTest : public engine::testing::WorldTest {};

TEST_F(AmazonMaxInterstitialTest, HooksTheInterstitialCallbacksInOrder) {
  AmazonMaxInterstitial interstitial(kSlot, kUnit);
  EXPECT_EQ(ads_test::Hooks(MediationSdk::Recorder()),
            (std::vector<std::string>{"Interstitial.OnAdLoadedEvent", "Interstitial.OnAdLoadFailedEvent",
                                      "Interstitial.OnAdDisplayFailedEvent", "Interstitial.OnAdHiddenEvent",
                                      "Interstitial.OnAdDisplayedEvent", "Interstitial.OnAdRevenuePaidEvent",
                                      "Interstitial.OnAdClickedEvent"}));
}

TEST_F(AmazonMaxInterstitialTest, EachSdkCallbackRaisesItsEventWithTheLastShownPlacement) {
  AmazonMaxInterstitial interstitial(kSlot, kUnit);
  // Shown before the listeners are added, so the list below holds just the events raised by hand.
  // The show also stores the placement that the later events carry.
  interstitial.Show(AdPlacement("level_5"));
  EXPECT_EQ(MediationSdk::Recorder().Last("ShowInterstitial")->args,
            (platform::Json{{"unit", kUnit}, {"placement", "level_5"}, {"customData", ""}}))
      << "shown with the placement and no readiness test";
  ads_test::Log heard;
  ads_test::ListenAll(interstitial, heard);
  std::vector<framework::ImpressionData> paid;
  interstitial.OnImpressionSuccess.Add([&](framework::ImpressionData d) { paid.push_back(d); });
  platform::MediationCallbacks& cb = MediationSdk::Interstitial();
  const auto info = ads_test::Info("u", "level_5");
  // The units passed here are not the adapter's own and its events are still raised: the handlers
  // do not filter by unit.
  cb.OnAdLoadedEvent.Invoke("other-unit", info);
  cb.OnAdLoadFailedEvent.Invoke("u", {204, ""});
  cb.OnAdDisplayFailedEvent.Invoke("u", {204, ""}, info);
  cb.OnAdDisplayedEvent.Invoke("u", info);
  cb.OnAdHiddenEvent.Invoke("u", info);
  cb.OnAdClickedEvent.Invoke("u", info);
  cb.OnAdRevenuePaidEvent.Invoke("u", info);
  // Even the load failure carries the last shown placement, although its callback brings none.
  const std::string err = std::string("level_5") + ads_test::kNoAd;
  ASSERT_EQ(heard.size(), 7u);
  // The seventh entry is the impression; its text is dropped here and its fields are checked
  // through the paid list.
  heard.pop_back();
  EXPECT_EQ(heard, (ads_test::Log{"OnLoadSucceeded()", "OnLoadFailed(" + err + ")",
                                  "OnShowFailed(level_5," + err + ")", "OnShowSucceeded(level_5)",
                                  "OnClosed(level_5)", "OnClicked(level_5)"}));
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].AdFormat, framework::AdFormat::Interstitial);
  EXPECT_EQ(paid[0].InGamePlacement, AdPlacement("level_5"));
  EXPECT_EQ(paid[0].AdReward, framework::AdReward::None());
}

TEST_F(AmazonMaxInterstitialTest, ADefaultSessionBidsLoadsShowsAndCloses) {
  AmazonMaxInterstitial interstitial(kSlot, kUnit);
  ads_test::Log heard;
  ads_test::ListenAll(interstitial, heard);
  interstitial.Load();
  ASSERT_TRUE(StepUntil([&] { return interstitial.IsReady(); }, 120));
  interstitial.Show(AdPlacement("level_5"));
  ASSERT_TRUE(StepUntil([&] { return heard.size() == 4; }, 300));
  EXPECT_EQ(heard[0], "OnLoadSucceeded()");
  EXPECT_EQ(heard[1], "OnShowSucceeded(level_5)");
  EXPECT_EQ(heard[2].rfind("OnImpressionSuccess(", 0), 0u);
  EXPECT_EQ(heard[3], "OnClosed(level_5)");
  EXPECT_FALSE(interstitial.IsReady());
}

}  // namespace
