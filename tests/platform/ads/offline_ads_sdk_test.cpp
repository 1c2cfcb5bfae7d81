/*
 * Checks the offline ads SDK from key validation through its banner and full-screen ads to the
 * network observer and the claiming of rewards. Its state is static, and results reach the tests
 * through subscriptions and an observer on later frames. Order matters: a banner has to be created
 * before it can show, and a full-screen show before initialisation leads to nothing. The banner
 * and full-screen tests therefore try a show first and call Ready afterwards.
 */
#include "platform/ads/offline_ads_sdk.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/testing/world_test.h"
#include "platform/network/web_request.h"

namespace {

using platform::AdOutcome;
using platform::OfflineAdsSdk;

// Sixteen letters and digits, which Initialize accepts. The bad keys in the table differ by one
// character: one lacks the final n and has 15, the other has a dash in place of the I.
constexpr const char* kKey = "Ab3dEf6hIj9kLm2n";

class OfflineAdsSdkTest : public engine::testing::WorldTest {
 protected:
  // Initialised, with the bottom-centre banner made.
  void Ready() {
    OfflineAdsSdk::Initialize(kKey);
    Step(2);
    // A failed ASSERT leaves only this helper, before the banner is made; the calling test itself
    // carries on.
    ASSERT_TRUE(OfflineAdsSdk::IsInitialized());
    OfflineAdsSdk::CreateBanner(platform::OfflineBannerPosition::BottomCenter);
  }
};

TEST_F(OfflineAdsSdkTest, InitialisationAnswersLaterAndKeepsTheKeyOutOfEveryRecord) {
  // An empty script leaves the outcome to the key check, and an empty error means that
  // initialisation is expected to succeed.
  struct Case {
    const char* name;
    std::string key;
    std::optional<AdOutcome> script;
    std::optional<std::string> error;
  };
  const std::vector<Case> cases = {
      {"a key of 16 letters and digits", kKey, std::nullopt, std::nullopt},
      {"a key too short", "Ab3dEf6hIj9kLm2", std::nullopt, "invalid API key"},
      {"a key with a dash", "Ab3dEf6h-j9kLm2n", std::nullopt, "invalid API key"},
      {"a scripted failure", kKey, AdOutcome::Fail(7, 0, "service down"), "service down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the success of the first case would still stand when the bad keys are tried.
    OfflineAdsSdk::Reset();
    if (c.script) OfflineAdsSdk::ScriptInitialize(*c.script);
    std::vector<std::optional<std::string>> heard;
    auto hook = OfflineAdsSdk::OnInitializationComplete().Subscribe(
        [&](std::optional<std::string> error) { heard.push_back(error); });
    OfflineAdsSdk::Initialize(c.key);
    EXPECT_TRUE(heard.empty()) << "never inside the call";
    Step(2);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], c.error);
    EXPECT_EQ(OfflineAdsSdk::IsInitialized(), !c.error.has_value());
    // The arguments of each recorded call are searched as text for the key. Its length is what the
    // record keeps: 16 for the good key, 15 for the short one.
    for (const auto& call : OfflineAdsSdk::Recorder().Calls())
      EXPECT_EQ(call.args.dump().find(c.key), std::string::npos) << call.name;
    EXPECT_EQ(OfflineAdsSdk::Recorder().Last("Initialize")->args["keyLength"], c.key.size());
  }
}

TEST_F(OfflineAdsSdkTest, TheBannerShowsOnlyOnceMadeAndAHideDropsAShowOnItsWay) {
  std::vector<std::string> heard;
  auto failed = OfflineAdsSdk::OnBannerShowFailed().Subscribe(
      [&](const std::string& error) { heard.push_back("failed " + error); });
  auto impression = OfflineAdsSdk::OnBannerShowImpression().Subscribe(
      [&](const std::string&) { heard.push_back("impression"); });

  OfflineAdsSdk::ShowBanner();
  Step(10);
  EXPECT_EQ(heard, std::vector<std::string>{"failed no banner"}) << "no banner before it is made";

  Ready();
  EXPECT_EQ(OfflineAdsSdk::BannerPosition(), platform::OfflineBannerPosition::BottomCenter);
  EXPECT_FALSE(OfflineAdsSdk::IsBannerVisible()) << "hidden until shown";
  OfflineAdsSdk::ShowBanner();
  Step(10);
  EXPECT_EQ(heard.back(), "impression");
  EXPECT_TRUE(OfflineAdsSdk::IsBannerVisible());

  OfflineAdsSdk::HideBanner();
  EXPECT_FALSE(OfflineAdsSdk::IsBannerVisible());
  // Show and hide fall in the same frame, so the show is still on its way when it is dropped. The
  // list stays at two lines, the first failure and the one impression.
  OfflineAdsSdk::ShowBanner();
  OfflineAdsSdk::HideBanner();
  Step(10);
  EXPECT_EQ(heard.size(), 2u) << "the hidden show makes no impression";
  EXPECT_FALSE(OfflineAdsSdk::IsBannerVisible());

  // Now that a banner exists, the failure text comes from the script and no longer reads "no
  // banner".
  OfflineAdsSdk::Script().Push("banner", AdOutcome::Fail(3, 0, "no cached banner"));
  OfflineAdsSdk::ShowBanner();
  Step(2);
  EXPECT_EQ(heard.back(), "failed no cached banner");
}

TEST_F(OfflineAdsSdkTest, FullScreenAdsEndWithTheirCallbackAndWithoutAnAdNothingFollows) {
  std::vector<std::string> heard;
  auto completed = OfflineAdsSdk::OnShowCompleted().Subscribe([&] { heard.push_back("completed"); });
  auto earned = OfflineAdsSdk::OnUserEarnedReward().Subscribe(
      [&](const std::string& id) { heard.push_back("earned " + id); });

  OfflineAdsSdk::ShowInterstitial();
  // 200 frames are over 3 s, longer than the 2 s an ad stays up, so a show that had started would
  // have completed by now.
  Step(200);
  EXPECT_TRUE(heard.empty()) << "before the initialisation there is no ad";

  Ready();
  OfflineAdsSdk::ShowInterstitial();
  // The flag is set inside the call, so the rewarded show on the next line is turned away without
  // a frame in between.
  EXPECT_TRUE(OfflineAdsSdk::IsShowingFullScreen());
  OfflineAdsSdk::ShowRewarded();  // ignored: an ad is on screen
  Step(60);
  EXPECT_TRUE(heard.empty()) << "on screen for its 2 s";
  // With the 60 before, this makes 160 frames, past the 120 that 2 s take. The single line shows
  // that the ignored rewarded ad was dropped and not queued.
  Step(100);
  EXPECT_EQ(heard, std::vector<std::string>{"completed"});
  EXPECT_FALSE(OfflineAdsSdk::IsShowingFullScreen());

  OfflineAdsSdk::ShowRewarded();
  Step(160);
  // A rewarded ad ends with "earned" in place of "completed", so the list grows by one line and
  // not two.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], "earned offline_reward_1");

  OfflineAdsSdk::Script().Push("rewarded", AdOutcome::Fail(204));
  OfflineAdsSdk::ShowRewarded();
  Step(200);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_FALSE(OfflineAdsSdk::IsShowingFullScreen());
}

TEST_F(OfflineAdsSdkTest, TheObserverFollowsTheNetworkAndClaimedRewardsArriveOnce) {
  std::vector<bool> states;
  OfflineAdsSdk::ObserveNetwork([&](bool connected) { states.push_back(connected); });
  EXPECT_TRUE(states.empty());
  // The first report is the current state, given one frame after observing starts; the later ones
  // are changes.
  Step(1);
  EXPECT_EQ(states, std::vector<bool>{true});
  platform::Network::SetOnline(false);
  Step(3);
  platform::Network::SetOnline(true);
  Step(3);
  EXPECT_EQ(states, (std::vector<bool>{true, false, true})) << "once per change";

  platform::OfflineRewards none = OfflineAdsSdk::CheckRewards();
  // Having no rewards reads as nullopt here, whereas the claim event further down passes an empty
  // list.
  EXPECT_FALSE(none.claimed.has_value());
  EXPECT_FALSE(none.unclaimed.has_value());
  OfflineAdsSdk::AddUnclaimedReward("r1");
  OfflineAdsSdk::AddUnclaimedReward("r2");
  EXPECT_EQ(OfflineAdsSdk::CheckRewards().unclaimed, (std::vector<std::string>{"r1", "r2"}));

  std::vector<std::vector<std::string>> claims;
  auto hook = OfflineAdsSdk::OnUserClaimedRewards().Subscribe(
      [&](const std::vector<std::string>& ids) { claims.push_back(ids); });
  OfflineAdsSdk::ClaimRewards();
  Step(10);
  // A claim with nothing waiting still raises the event, so handlers have to accept an empty list.
  OfflineAdsSdk::ClaimRewards();
  Step(10);
  ASSERT_EQ(claims.size(), 2u);
  EXPECT_EQ(claims[0], (std::vector<std::string>{"r1", "r2"}));
  EXPECT_TRUE(claims[1].empty()) << "nothing left to claim";
  platform::OfflineRewards after = OfflineAdsSdk::CheckRewards();
  // Claiming moves the ids from unclaimed to claimed, and the second, empty claim does not clear
  // them.
  EXPECT_EQ(after.claimed, (std::vector<std::string>{"r1", "r2"}));
  EXPECT_FALSE(after.unclaimed.has_value());
}

}  // namespace
