/*
 * Runs the real chain of interstitial decorators over a scripted mediation SDK and compares
 * everything it does with one expected timeline. Load and Show enter at the cooldown throttle and
 * pass inward to the adapter that calls the SDK; results travel back outward to listeners on the
 * outermost layer. One test follows an ad from load to close, then the automatic reload and the
 * pause between ads. The other follows failed loads through their back-off.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/amazon/amazon_interstitial.h"
#include "ads/decorators/attribution_loggers.h"
#include "ads/decorators/auto_request.h"
#include "ads/decorators/load_timers.h"
#include "ads/decorators/request_strategy.h"
#include "ads/decorators/throttle_interstitial_by_cooldown.h"
#include "engine/log/log.h"
#include "engine/runtime/time.h"
#include "engine/testing/world_test.h"
#include "framework/messaging/messenger.h"
#include "game/progress/game_data.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/attribution/attribution_sdk.h"

namespace {

using framework::AdError;
using framework::AdPlacement;
using framework::ImpressionData;
using platform::AdOutcome;
using platform::MediationSdk;

constexpr const char* kSlot = "slot-inter";
// Also the key under which a test queues scripted outcomes, so both must name the same unit.
constexpr const char* kUnit = "unit-inter";

// One timeline of everything the stack does. Listeners, the messenger and the log write into it as
// things happen; the SDK calls and attribution events, which only their recorders see, are merged in
// before each entry (an inward SDK call ahead of the attribution event that follows it).
class Timeline : public engine::ILogSink {
 public:
  std::vector<std::string> entries;

  void Push(std::string entry) {
    Flush();
    entries.push_back(std::move(entry));
  }
  // The two cursors mark how far each recorder has been read, so a call is merged once. They only
  // move forward: if a recorder were reset while the timeline is in use, new calls would be
  // skipped until it had grown past the old position. SDK calls other than load and show are
  // passed over but still counted as read.
  void Flush() {
    const auto& sdk = MediationSdk::Recorder().Calls();
    for (; sdkSeen_ < sdk.size(); ++sdkSeen_)
      if (sdk[sdkSeen_].name == "LoadInterstitial" || sdk[sdkSeen_].name == "ShowInterstitial")
        entries.push_back("sdk " + sdk[sdkSeen_].name);
    const auto& attribution = platform::AttributionSdk::Recorder().Calls();
    for (; attributionSeen_ < attribution.size(); ++attributionSeen_)
      entries.push_back("attribution " + attribution[attributionSeen_].args["name"].get<std::string>());
  }
  // Flushes first, because calls made after the last Push are not in entries yet, then leaves the
  // list empty for the next stage of the test.
  std::vector<std::string> Take() {
    Flush();
    return std::exchange(entries, {});
  }
  void Write(const engine::LogLine& line) override {
    if (line.text == "Start interstitial ad cooldown") Push("log cooldown");
  }

 private:
  std::size_t sdkSeen_ = 0;
  std::size_t attributionSeen_ = 0;
};

using Lines = std::vector<std::string>;

class InterstitialStackTest : public engine::testing::WorldTest {
 protected:
  std::shared_ptr<Timeline> timeline = std::make_shared<Timeline>();
  std::shared_ptr<game::GameData> gameData = game::GameData::New();
  std::shared_ptr<framework::IInterstitialAdapter> ad;

  void SetUp() override {
    WorldTest::SetUp();
    engine::Log::AddSink(timeline, true);
    framework::Messenger::AddListener<>("starttimer", [this] { timeline->Push("starttimer"); });
    // The device's interstitial stack, outermost first.
    ad = std::make_shared<ads::ThrottleInterstitialByCooldown>(
        std::make_shared<ads::AutoRequestInterstitial>(
            std::make_shared<ads::ExponentialCooldown>(999, 2),
            std::make_shared<ads::SingularLogInterstitial>(
                std::make_shared<ads::LogInterstitialStartLoadingTime>(
                    std::make_shared<ads::AmazonMaxInterstitial>(kSlot, kUnit)))),
        ads::ThrottleInterstitialByCooldown::kDefaultIntervalSeconds, gameData);
    ad->OnLoadSucceeded.Add([this] { timeline->Push("OnLoadSucceeded"); });
    ad->OnLoadFailed.Add([this](AdError) { timeline->Push("OnLoadFailed"); });
    ad->OnShowSucceeded.Add([this](AdPlacement p) { timeline->Push("OnShowSucceeded " + p.location); });
    ad->OnShowFailed.Add([this](AdPlacement p, AdError) { timeline->Push("OnShowFailed " + p.location); });
    ad->OnImpressionSuccess.Add([this](ImpressionData) { timeline->Push("OnImpressionSuccess"); });
    ad->OnClosed.Add([this](AdPlacement p) {
      // The suffix would appear if the pause had begun before listeners heard the close; the plain
      // "OnClosed win" expected below proves the order.
      timeline->Push("OnClosed " + p.location + (gameData->IsAdCoolDowning ? " (cooling)" : ""));
    });
  }
  void TearDown() override {
    // The log holds its sinks beyond a single test, so one left in place would go on receiving
    // lines from later tests.
    engine::Log::RemoveSink(timeline);
    WorldTest::TearDown();
  }
  void Game(const std::string& what) { timeline->Push("game " + what); }
  // Looks only at the newest entry after a frame, so an entry followed by another in the same
  // frame is missed. SDK and attribution lines are merged ahead of a pushed entry and cannot be
  // waited for this way.
  bool StepUntilLast(const std::string& entry, int frames) {
    return StepUntil([&] { return !timeline->entries.empty() && timeline->entries.back() == entry; }, frames);
  }
};

TEST_F(InterstitialStackTest, OneInterstitialFromLoadToCloseThenTheReloadAndThePause) {
  Game("Load");
  ad->Load();
  ASSERT_TRUE(StepUntilLast("OnLoadSucceeded", 120));
  Game("Show win");
  ad->Show(AdPlacement("win"));
  ASSERT_TRUE(StepUntilLast("OnImpressionSuccess", 60));
  ASSERT_TRUE(StepUntil([&] { return gameData->IsAdCoolDowning; }, 300));
  ASSERT_TRUE(StepUntilLast("OnLoadSucceeded", 120));
  // On the first load the SDK call comes after the timer has started; on the reload it is made
  // inside Load and so precedes "starttimer". Attribution lines follow "OnLoadSucceeded" and
  // "OnShowSucceeded win" because the event is passed outward before it is reported.
  EXPECT_EQ(
      timeline->Take(),
      (Lines{"game Load", "starttimer", "sdk LoadInterstitial", "OnLoadSucceeded",
             "attribution sgn_inters_api_called", "game Show win", "sdk ShowInterstitial",
             "attribution sgn_inters_ad_eligible", "OnShowSucceeded win", "attribution sgn_inters_displayed",
             "OnImpressionSuccess", "OnClosed win", "log cooldown", "sdk LoadInterstitial", "starttimer",
             "OnLoadSucceeded", "attribution sgn_inters_api_called"}))
      << "the game hears the close before the pause starts, and the next ad loads at once";

  // During the pause a show is dropped before any layer below reports it.
  engine::Time::SetTimeScale(0.f);
  // 2280 frames are 38 s, so the show below falls inside the pause. The next 60 and 61 frames
  // bring the total just past 40 s.
  Step(60 * 38);
  Game("Show next");
  ad->Show(AdPlacement("next"));
  Step(60);
  EXPECT_EQ(timeline->Take(), (Lines{"game Show next"}));
  Step(61);
  EXPECT_FALSE(gameData->IsAdCoolDowning) << "40 s of unscaled time, though the game stood still";
  engine::Time::SetTimeScale(1.f);
  Game("Show next");
  ad->Show(AdPlacement("next"));
  ASSERT_TRUE(StepUntilLast("OnImpressionSuccess", 60));
  EXPECT_EQ(timeline->Take(),
            (Lines{"game Show next", "sdk ShowInterstitial", "attribution sgn_inters_ad_eligible",
                   "OnShowSucceeded next", "attribution sgn_inters_displayed", "OnImpressionSuccess"}));
}

TEST_F(InterstitialStackTest, FailedLoadsAreRetriedThroughEveryLayerAfterTheirBackOff) {
  // Two failures are queued for the unit, so the third load finds none left and succeeds.
  MediationSdk::Script().Push(kUnit, AdOutcome::Fail(204));
  MediationSdk::Script().Push(kUnit, AdOutcome::Fail(204));
  ad->Load();
  ASSERT_TRUE(StepUntilLast("OnLoadFailed", 120));
  const double firstFailure = engine::Time::timeAsDouble();
  ASSERT_TRUE(StepUntilLast("starttimer", 60 * 3));
  EXPECT_NEAR(engine::Time::timeAsDouble() - firstFailure, 2.0, 0.02);
  ASSERT_TRUE(StepUntilLast("OnLoadFailed", 120));
  const double secondFailure = engine::Time::timeAsDouble();
  ASSERT_TRUE(StepUntilLast("OnLoadSucceeded", 60 * 6));
  // Measured up to the successful load, not to the request, so it is the 4 s wait plus the loading
  // time; hence a lower bound only.
  EXPECT_GT(engine::Time::timeAsDouble() - secondFailure, 4.0);
  EXPECT_EQ(timeline->Take(),
            (Lines{"starttimer", "sdk LoadInterstitial", "OnLoadFailed", "sdk LoadInterstitial", "starttimer",
                   "OnLoadFailed", "sdk LoadInterstitial", "starttimer", "OnLoadSucceeded",
                   "attribution sgn_inters_api_called"}));
}

}  // namespace
