/*
 * Checks how one plugin moves between the mediated ads and the offline ad service as the
 * connection comes and goes. A test reports a connection change through the offline service's
 * observer, or invokes an ad event on either side, and then reads the call logs, the hint balance,
 * the messages heard and the error lines. The fixture's InstallPlugin has to run first, because it
 * creates the context, installs the plugin and starts listening to the messenger. Failed offline
 * banners are retried on scaled game time, so those tests step frames.
 */
#include "ads/plugins/playgap_plugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/time.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/currency/currency.h"
#include "tests/ads/plugins/ad_plugin_fixture.h"

namespace {

using ads_test::AdPluginTest;
using ads_test::Log;
using framework::AdError;
using framework::AdPlacement;

class PlaygapPluginTest : public AdPluginTest {
 protected:
  // Sets the context as initialised before installing, since unclaimed rewards are only checked in
  // that state. The offline log is cleared at the end, so tests see only the calls made after
  // installation.
  ads::PlaygapPlugin* InstallPlugin() {
    MakeContext();
    context->SetIsInitialized(true);
    plugin = Add<ads::PlaygapPlugin>();
    // Five seconds between banner retries. The frame counts and expected times in the retry tests
    // are built on this value.
    plugin->playgapAdsDelayTime = 5.f;
    Install(*plugin);
    framework::Messenger::AddListener<>(framework::MessageNames::OnShowClaimBannerPlaygap.name,
                                        [this] { heard.push_back("onshowclaimbannerplaygap"); });
    framework::Messenger::AddListener<int>(framework::MessageNames::ClaimRewardPlaygap.name, [this](int n) {
      heard.push_back("claimrewardplaygap " + std::to_string(n));
    });
    offline->calls.clear();
    return plugin;
  }
  int Hints() const {
    return context->CurrencyRepository()->GetCurrency(game::CurrencyType::Hint)->TotalAmount();
  }
  int ErrorLines(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 can match only at the start of the text, so this counts the lines that
    // begin with the prefix and not those that merely contain it.
    for (const auto& line : log->lines)
      if (line.level == engine::LogLevel::Error && line.text.rfind(prefix, 0) == 0) ++n;
    return n;
  }

  ads::PlaygapPlugin* plugin = nullptr;
  std::vector<std::string> heard;
};

TEST_F(PlaygapPluginTest, TheConnectionSwapsTheBannersAndReloadsTheAds) {
  InstallPlugin();
  ASSERT_EQ(offline->observers.size(), 1u);

  offline->TellConnected(false);
  EXPECT_FALSE(context->GameData()->IsConnectedInternet());
  EXPECT_EQ(offline->calls, Log{"ShowBanner"});
  EXPECT_TRUE(ads->interstitialCalls.empty());

  offline->calls.clear();
  offline->TellConnected(true);
  EXPECT_TRUE(context->GameData()->IsConnectedInternet());
  EXPECT_EQ(ads->interstitialCalls, Log{"Load()"});
  EXPECT_EQ(ads->rewardCalls, Log{"Load()"});
  EXPECT_EQ(ads->bannerCalls, Log{"Load(Bottom,Adaptive,Bottom)"});
  EXPECT_EQ(offline->calls, Log{"CheckRewards"});
  // The mediated banner's load hides the offline one; the offline one's impression hides the mediated.
  ads->banner->OnLoadSucceeded.Invoke(AdPlacement("Bottom"));
  // The log still holds the check made on connecting, so the hide shows up as the second entry.
  EXPECT_EQ(offline->calls, (Log{"CheckRewards", "HideBanner"}));
  offline->OnBannerShowImpression.Invoke("cached creative");
  // Only the last entry is read, because the banner's load from the reconnection comes before it
  // in the log.
  EXPECT_EQ(ads->bannerCalls.back(), "Hide()");
  // The plugin writes impressions at error level, not only failures.
  EXPECT_EQ(ErrorLines("Playgap banner show impression: cached creative"), 1);
}

TEST_F(PlaygapPluginTest, UnclaimedRewardsAreAnnouncedOnlyOnceTheContextIsInitialised) {
  struct Case {
    const char* name;
    bool initialized;
    std::optional<std::vector<std::string>> unclaimed;
    bool announced;
  };
  // Only the first row has both an initialised context and something to claim. A missing list and
  // an empty one are separate inputs with the same silent result.
  const std::vector<Case> cases = {
      {"initialised, two waiting", true, std::vector<std::string>{"a", "b"}, true},
      {"initialised, an empty list", true, std::vector<std::string>{}, false},
      {"initialised, no list", true, std::nullopt, false},
      {"not yet initialised, waiting", false, std::vector<std::string>{"a"}, false},
  };
  InstallPlugin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    offline->calls.clear();
    ads->interstitialCalls.clear();
    context->SetIsInitialized(c.initialized);
    offline->rewards.unclaimed = c.unclaimed;
    offline->TellConnected(true);
    EXPECT_EQ(ads->interstitialCalls, Log{"Load()"}) << "the ads load either way";
    EXPECT_EQ(offline->calls, c.initialized ? Log{"CheckRewards"} : Log{});
    EXPECT_EQ(heard, c.announced ? std::vector<std::string>{"onshowclaimbannerplaygap"}
                                 : std::vector<std::string>{});
  }
}

TEST_F(PlaygapPluginTest, ClaimedRewardsBecomeHints) {
  InstallPlugin();
  // One hint is given per claimed id: three ids raise the balance from 0 to 3, and the broadcast
  // carries the same 3.
  offline->OnUserClaimedRewards.Invoke({"r1", "r2", "r3"});
  EXPECT_EQ(Hints(), 3);
  EXPECT_EQ(heard, std::vector<std::string>{"claimrewardplaygap 3"});
  heard.clear();
  offline->OnUserClaimedRewards.Invoke({});
  EXPECT_EQ(Hints(), 3);
  EXPECT_TRUE(heard.empty()) << "an empty claim broadcasts nothing";
}

TEST_F(PlaygapPluginTest, AFailingOfflineBannerIsTriedAgainEveryDelayOfGameTime) {
  InstallPlugin();
  std::vector<double> shows;
  // Each show fails: the test reports it as the SDK would.
  const double start = engine::Time::timeAsDouble();
  // This first failure starts the first wait. No show has been asked for yet, so the log is still
  // empty.
  offline->OnBannerShowFailed.Invoke("no fill");
  for (int i = 0; i < 3; ++i) {
    // shows holds the retries seen so far, so each pass waits for exactly one more call. Six
    // seconds of frames leave one second beyond the delay.
    ASSERT_TRUE(StepUntil([&] { return offline->calls.size() > shows.size(); }, 60 * 6));
    shows.push_back(engine::Time::timeAsDouble() - start);
    // Each retry has to be reported as failed as well, since it is the failure that sets up the
    // next wait.
    offline->OnBannerShowFailed.Invoke("no fill");
  }
  // The waits follow one another, so the retries fall at about 5, 10 and 15 seconds from the
  // start.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(shows[i], 5.0 * (i + 1), 0.05) << i;
  // Four lines for three retries: the failure before the loop is logged too.
  EXPECT_EQ(ErrorLines("Playgap banner show failed: no fill"), 4);

  engine::Time::SetTimeScale(0.f);
  // Ten seconds of frames would be enough for two retries if the wait ran on real time.
  Step(60 * 10);
  EXPECT_EQ(offline->calls.size(), 3u) << "the retry waits while the game is stopped";
  engine::Time::SetTimeScale(1.f);
  ASSERT_TRUE(StepUntil([&] { return offline->calls.size() == 4u; }, 60 * 6));
  EXPECT_EQ(offline->calls, (Log{"ShowBanner", "ShowBanner", "ShowBanner", "ShowBanner"}));
}

TEST_F(PlaygapPluginTest, AFailedMediatedInterstitialFallsBackToTheOfflineOneOnlyWhileConnected) {
  InstallPlugin();
  for (bool connected : {true, false}) {
    SCOPED_TRACE(connected ? "connected" : "offline");
    offline->calls.clear();
    // Written straight to the game data and not reported through the observer, which would add its
    // own banner and reward calls to the log.
    context->GameData()->SetIsConnectedInternet(connected);
    ads->interstitial->OnShowFailed.Invoke(AdPlacement("Home"), AdError{});
    EXPECT_EQ(offline->calls, connected ? Log{"ShowInterstitial"} : Log{});
  }
}

TEST_F(PlaygapPluginTest, UninstallDropsTheHandlersButTheNetworkObserverStays) {
  InstallPlugin();
  Uninstall(*plugin);
  // Connected, so that the interstitial's failure would bring the offline one if its handler were
  // still attached.
  context->GameData()->SetIsConnectedInternet(true);
  ads->interstitial->OnShowFailed.Invoke(AdPlacement("Home"), AdError{});
  ads->banner->OnLoadSucceeded.Invoke(AdPlacement("Bottom"));
  offline->OnBannerShowFailed.Invoke("no fill");
  offline->OnBannerShowImpression.Invoke("info");
  offline->OnUserClaimedRewards.Invoke({"r1"});
  // One second more than the retry delay, so a wait started by the failed banner above would have
  // ended by now.
  Step(60 * 6);
  EXPECT_TRUE(offline->calls.empty());
  EXPECT_TRUE(ads->bannerCalls.empty());
  EXPECT_EQ(Hints(), 0);

  offline->TellConnected(false);
  EXPECT_FALSE(context->GameData()->IsConnectedInternet()) << "the observer is the SDK's for the launch";
  EXPECT_EQ(offline->calls, Log{"ShowBanner"});

  // Gone with its object, the plugin is no longer called.
  engine::Object::Destroy(plugin->gameObject());
  // Lets the frame pass so that the destruction has taken effect before the observer is called
  // again.
  Step(1);
  offline->calls.clear();
  EXPECT_NO_FATAL_FAILURE(offline->TellConnected(false));
  EXPECT_TRUE(offline->calls.empty());
}

}  // namespace
