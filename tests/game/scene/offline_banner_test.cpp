/*
 * Boots the game twice, once as connected and once as offline, and compares the ad calls made up
 * to the end of the scene's entry with an exact list. Recording doubles for the ad service and the
 * offline ads append text lines to one shared vector, so calls to either side keep their relative
 * order. The doubles go in after the base set-up and before Boot(), because the boot sequence is
 * what calls them. The connection state reaches the game through InitPlaygapSDK, which writes the
 * test parameter into the game data.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ads/null_ad_adapters.h"
#include "game/context/null_boot_services.h"
#include "game/scene/game_scene.h"
#include "tests/game/boot/boot_fixture.h"

namespace scene_test {
namespace {

using Calls = std::vector<std::string>;

// Holds the list by reference, so the vector has to outlive the banner. Destroy is not recorded,
// which keeps tear-down out of the compared list.
class RecordingBanner final : public framework::IBannerAdapter {
 public:
  explicit RecordingBanner(Calls& calls) : calls_(calls) {}
  void Load(framework::AdPlacement placement, framework::BannerSize size,
            framework::BannerPosition position) override {
    // The line is location, size, position. A placement at Bottom with an adaptive size at the
    // bottom gives "Banner.Load Bottom Adaptive Bottom", the text the test expects.
    calls_.push_back("Banner.Load " + placement.location + " " + framework::ToString(size) + " " +
                     framework::ToString(position));
  }
  void Show() override { calls_.push_back("Banner.Show"); }
  void Hide() override { calls_.push_back("Banner.Hide"); }
  void Destroy() override {}

 private:
  Calls& calls_;
};

// Ad facade with one real recorder, the banner; the other formats hand out the shared null
// adapters, so their use leaves no trace in the list.
class RecordingAds final : public framework::IAdAdapter {
 public:
  // The banner is built once and returned by each Banner() call.
  explicit RecordingAds(Calls& calls) : banner_(std::make_shared<RecordingBanner>(calls)) {}
  std::shared_ptr<framework::IBannerAdapter> Banner() const override { return banner_; }
  std::shared_ptr<framework::IInterstitialAdapter> Interstitial() const override {
    return framework::NullInterstitialAdapter::Instance();
  }
  std::shared_ptr<framework::IRewardVideoAdapter> RewardVideo() const override {
    return framework::NullRewardVideoAdapter::Instance();
  }
  std::shared_ptr<framework::IAppOpenAdapter> AppOpen() const override {
    return framework::NullAppOpenAdapter::Instance();
  }
  std::shared_ptr<framework::IMrecAdapter> Mrec() const override {
    return framework::NullMrecAdapter::Instance();
  }
  engine::Task<> Initialize() override { co_return; }
  // The setters drop their argument, so nothing can swap the recording banner out during boot.
  void SetBanner(std::shared_ptr<framework::IBannerAdapter>) override {}
  void SetInterstitial(std::shared_ptr<framework::IInterstitialAdapter>) override {}
  void SetRewardVideo(std::shared_ptr<framework::IRewardVideoAdapter>) override {}
  void SetAppOpen(std::shared_ptr<framework::IAppOpenAdapter>) override {}
  void SetMrec(std::shared_ptr<framework::IMrecAdapter>) override {}

 private:
  std::shared_ptr<RecordingBanner> banner_;
};

// The null ad start-up, with a recording ad facade and the connection state the offline-ads SDK's
// network observer would have reported by the time the scene is entered.
class ConnectionStartup final : public game::IAdStartup {
 public:
  ConnectionStartup(Calls& calls, bool connected) : calls_(calls), connected_(connected) {}
  engine::Task<> InitAdmobConsent(game::GameContext& context) override {
    return null_.InitAdmobConsent(context);
  }
  engine::Task<> InitGoogleMobileAds(game::GameContext& context) override {
    return null_.InitGoogleMobileAds(context);
  }
  engine::Task<> InitAdsService(game::GameContext& context) override {
    // Installs the recording facade in the context; later code that asks the context for ads
    // reaches the recorder through it.
    context.SetAds(std::make_shared<RecordingAds>(calls_));
    co_return;
  }
  void InitPlaygapSDK(game::GameContext& context) override {
    // Sets the state directly, without waiting for a network callback.
    context.GameData()->SetIsConnectedInternet(connected_);
  }

 private:
  game::NullAdStartup null_;
  Calls& calls_;
  bool connected_;
};

// Each method except CheckRewards appends its name.
class RecordingOfflineAds final : public game::IOfflineAds {
 public:
  explicit RecordingOfflineAds(Calls& calls) : calls_(calls) {}
  void Initialize(const std::string&) override { calls_.push_back("Offline.Initialize"); }
  void CreateBanner() override { calls_.push_back("Offline.CreateBanner"); }
  void ShowBanner() override { calls_.push_back("Offline.ShowBanner"); }
  void HideBanner() override { calls_.push_back("Offline.HideBanner"); }
  void ShowInterstitial() override { calls_.push_back("Offline.ShowInterstitial"); }
  void ShowRewarded() override { calls_.push_back("Offline.ShowRewarded"); }
  // The callback is dropped, so this double never reports a change and the state set by
  // InitPlaygapSDK stands for the whole test.
  void ObserveNetwork(std::function<void(bool)>) override { calls_.push_back("Offline.ObserveNetwork"); }
  // Answers with no rewards and records nothing, so a mere query does not alter the expected list.
  Rewards CheckRewards() override { return {}; }
  void ClaimRewards() override { calls_.push_back("Offline.ClaimRewards"); }

 private:
  Calls& calls_;
};

class OfflineBannerTest : public boot_test::BootTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    if (IsSkipped()) return;
    game::BootServices::SetAdStartup(std::make_shared<ConnectionStartup>(calls, GetParam()));
    // The setter hands back the service it replaces, kept for TearDown.
    previousOffline_ = game::BootServices::SetOfflineAds(std::make_shared<RecordingOfflineAds>(calls));
  }
  void TearDown() override {
    // Still null when SetUp returned early on a skip; then nothing was replaced and nothing is put
    // back.
    if (previousOffline_) game::BootServices::SetOfflineAds(previousOffline_);
    BootTest::TearDown();
  }

  // Shared by the banner and offline recorders, which is what makes their order comparable.
  Calls calls;

 private:
  std::shared_ptr<game::IOfflineAds> previousOffline_;
};

TEST_P(OfflineBannerTest, TheEntryShowsTheOfflineBannerBesideTheBottomBannerOnlyWhenOffline) {
  const bool connected = GetParam();
  Boot();
  game::GameScene* scene = nullptr;
  // The entry runs over several steps, so the test steps until it completes and fails after 240
  // steps.
  ASSERT_TRUE(StepUntil(
      [&] {
        for (game::GameScene* s : engine::GameObject::FindObjectsOfType<game::GameScene>()) scene = s;
        return scene != nullptr && scene->EntryCompleted();
      },
      240));
  // The offline-ads plugin below the scene's installer starts observing the network before the entry.
  Calls expected = {"Offline.ObserveNetwork", "Banner.Load Bottom Adaptive Bottom"};
  // Offline adds one line at the end: the bottom banner is loaded in both cases, and the offline
  // banner comes after it.
  if (!connected) expected.push_back("Offline.ShowBanner");
  // Whole lists are compared, so an extra call such as Banner.Show or Offline.CreateBanner fails
  // the test as much as a missing one.
  EXPECT_EQ(calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Connection, OfflineBannerTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Online" : "Offline";
                         });

}  // namespace
}  // namespace scene_test
