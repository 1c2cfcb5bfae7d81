/*
 * Boots the scene that PUZZLE_CONTENT points to and checks which ad plugins it carries and how
 * banners and ad loads follow the network going down and coming back. The fixture gathers printed
 * lines in seen, while the mediation SDK's recorder holds the ad calls. A test calls Boot before
 * it uses Context(), then steps virtual time until a line or a state turns up. Step limits are
 * frames at 60 to the second, so 60 * 5 allows five seconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ads/playgap/playgap_offline_ads.h"
#include "ads/plugins/ad_policy_plugins.h"
#include "ads/plugins/playgap_plugin.h"
#include "engine/content/scene_loader.h"
#include "engine/scene/game_object.h"
#include "game/context/game_context.h"
#include "game/context/null_boot_services.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/network/web_request.h"
#include "tests/app/whole_game.h"

namespace app_test {
namespace {

// The shipped game scene booted in virtual time over the simulated SDKs and network, with the ad
// plugins its installer carries.
class AdScenarioTest : public WholeGameTest {
 protected:
  void SetUp() override {
    WholeGameTest::SetUp();
    // A skip here ends SetUp before the listener is added, yet TearDown still runs, so Remove is
    // then given a default-made token.
    if (std::getenv("PUZZLE_CONTENT") == nullptr) GTEST_SKIP() << "PUZZLE_CONTENT is not set";
    // The lambda holds this, so TearDown has to remove it before the fixture is destroyed.
    seenToken_ = game::PlayerView::Lines().Add([this](const std::string& line) { seen.push_back(line); });
  }
  void TearDown() override {
    game::PlayerView::Lines().Remove(seenToken_);
    WholeGameTest::TearDown();
  }
  void Boot() {
    std::string error;
    ASSERT_TRUE(engine::LoadStartScene(std::getenv("PUZZLE_CONTENT"), error)) << error;
    // The null test comes first because the wait may begin before a context exists; Context()
    // searches the scene again on each call.
    ASSERT_TRUE(StepUntil([this] { return Context() != nullptr && Context()->IsInitialized(); }, 60 * 40));
  }
  static game::GameContext* Context() {
    auto contexts = engine::GameObject::FindObjectsOfType<game::GameContext>();
    return contexts.empty() ? nullptr : contexts.front();
  }
  bool Seen(const std::string& line) const { return std::find(seen.begin(), seen.end(), line) != seen.end(); }
  // Counts from the recorder's whole log, so a test that wants new calls must compare with a count
  // taken earlier.
  static int Calls(const std::string& name) {
    int n = 0;
    for (const auto& call : platform::MediationSdk::Recorder().Calls()) n += call.name == name ? 1 : 0;
    return n;
  }

  std::vector<std::string> seen;

 private:
  engine::ListenerToken seenToken_;
};

TEST_F(AdScenarioTest, TheSceneCarriesTheAdPolicyButNotTheWinScreenAfterEveryInterstitial) {
  Boot();
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<ads::LoadFirstAdsPlugin>().size(), 1u);
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<ads::ReloadAdsPlugin>().size(), 1u);
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<ads::ShowOpenAdAfterBootPlugin>().size(), 1u);
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<ads::ShowOpenAdOnResumePlugin>().size(), 1u);
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<ads::PlaygapPlugin>().size(), 1u);
  // It would bring the win screen back after the pause, lose or resume interstitial too.
  EXPECT_TRUE(engine::GameObject::FindObjectsOfType<ads::ShowAdLevelCompletePlugin>().empty());
}

TEST_F(AdScenarioTest, StartedOfflineThePlayerSeesTheOfflineBanner) {
  // Set before Boot, so that start-up itself runs without a connection.
  platform::Network::SetOnline(false);
  Boot();
  ASSERT_TRUE(StepUntil([this] { return Seen(ads::PlaygapOfflineAds::kBannerShownLine); }, 60 * 20))
      << "the offline banner never came on screen";
  EXPECT_FALSE(Context()->GameData()->IsConnectedInternet());
}

TEST_F(AdScenarioTest, LosingAndRegainingTheNetworkSwapsTheBannersAndReloadsTheAds) {
  Boot();
  Step(60 * 10);
  ASSERT_TRUE(Context()->GameData()->IsConnectedInternet());
  EXPECT_FALSE(Seen(ads::PlaygapOfflineAds::kBannerShownLine));

  platform::Network::SetOnline(false);
  ASSERT_TRUE(StepUntil([this] { return Seen(ads::PlaygapOfflineAds::kBannerShownLine); }, 60 * 5));
  EXPECT_FALSE(Context()->GameData()->IsConnectedInternet());
  Step(60);

  // Baselines taken after the offline second, so loads made during boot or the outage can't pass
  // for reloads.
  const int interstitials = Calls("LoadInterstitial");
  const int rewarded = Calls("LoadRewardedAd");
  // Emptied so that only a hidden line printed after the network returns can satisfy the last
  // wait.
  seen.clear();
  platform::Network::SetOnline(true);
  ASSERT_TRUE(StepUntil([this] { return Context()->GameData()->IsConnectedInternet(); }, 60 * 2));
  // No step lies between the connected flag turning true and these checks, so the new loads must
  // already be recorded by then. With 2 interstitial loads before, at least 3 are needed now.
  EXPECT_GT(Calls("LoadInterstitial"), interstitials);
  EXPECT_GT(Calls("LoadRewardedAd"), rewarded);
  EXPECT_TRUE(StepUntil([this] { return Seen(ads::PlaygapOfflineAds::kBannerHiddenLine); }, 60 * 10))
      << "the mediated banner's load hides the offline one";
}

}  // namespace
}  // namespace app_test
