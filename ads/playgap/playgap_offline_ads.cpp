/*
 * Forwards the game's offline-ad calls to the static OfflineAdsSdk and raises the SDK's callbacks
 * again on the service's own events. The forwarding calls run Hook first, so the callbacks are
 * attached before the SDK is asked for anything. An initialisation begun from the settings takes
 * one extra step in InitializationCompleted, which prepares the banner before the game hears the
 * result. TellBanner keeps the player's banner lines in step with impressions and hides.
 */
#include "ads/playgap/playgap_offline_ads.h"

#include <memory>
#include <utility>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "game/context/null_boot_services.h"
#include "platform/ads/offline_ads_sdk.h"

namespace ads {
namespace {

using platform::OfflineAdsSdk;

}  // namespace

PlaygapOfflineAds::PlaygapOfflineAds() = default;

std::shared_ptr<PlaygapOfflineAds> PlaygapOfflineAds::Create() {
  // The SDK's callbacks end with each run of the runtime; so do the handlers of the service made
  // last (the one the game reaches).
  static std::weak_ptr<PlaygapOfflineAds> latest;
  // A static initialiser runs once, so the reset step is registered a single time however many
  // services are made. It reads `latest` when the reset happens and clears that service only if it
  // is still alive.
  static const bool hooked = [] {
    engine::Runtime::AddReset(engine::ResetStage::Services, [] {
      if (auto alive = latest.lock()) alive->ClearHandlers();
    });
    return true;
  }();
  (void)hooked;
  auto service = std::make_shared<PlaygapOfflineAds>();
  latest = service;
  return service;
}

bool PlaygapOfflineAds::InitializeFromSettings(const AdSettings& settings) {
  if (settings.OfflineAdsApiKey.empty()) return false;
  // Set before the call, so that a completion raised from inside Initialize still counts as the
  // boot one.
  bootInitialization_ = true;
  Initialize(settings.OfflineAdsApiKey);
  return true;
}

void PlaygapOfflineAds::Hook() {
  // Subscribes once per SDK generation: with -1 stored and the SDK at 3, the first call hooks and
  // stores 3, and later calls return here until the number changes.
  if (hookedGeneration_ == OfflineAdsSdk::Generation()) return;
  hookedGeneration_ = OfflineAdsSdk::Generation();
  sdkHooks_.End();
  sdkHooks_.Listen(OfflineAdsSdk::OnInitializationComplete(),
                   [this](std::optional<std::string> error) { InitializationCompleted(error); });
  sdkHooks_.Listen(OfflineAdsSdk::OnShowCompleted(), [this] { OnShowCompleted.Invoke(); });
  sdkHooks_.Listen(OfflineAdsSdk::OnUserEarnedReward(),
                   [this](std::string rewardId) { OnUserEarnedReward.Invoke(rewardId); });
  sdkHooks_.Listen(OfflineAdsSdk::OnUserClaimedRewards(),
                   [this](std::vector<std::string> rewardIds) { OnUserClaimedRewards.Invoke(rewardIds); });
  sdkHooks_.Listen(OfflineAdsSdk::OnBannerShowFailed(),
                   [this](std::string error) { OnBannerShowFailed.Invoke(error); });
  sdkHooks_.Listen(OfflineAdsSdk::OnBannerShowImpression(), [this](std::string info) {
    TellBanner(true);
    OnBannerShowImpression.Invoke(info);
  });
  // A new generation starts with no banner told, otherwise a banner shown before the reset would
  // swallow the line of the next impression.
  bannerTold_ = false;
}

void PlaygapOfflineAds::TellBanner(bool visible) {
  if (visible == bannerTold_) return;
  bannerTold_ = visible;
  game::PlayerView::Show(visible ? kBannerShownLine : kBannerHiddenLine);
}

void PlaygapOfflineAds::InitializationCompleted(const std::optional<std::string>& error) {
  if (bootInitialization_) {
    // Cleared at once, so a later Initialize by the game does not make the banner again.
    bootInitialization_ = false;
    if (!error) {
      engine::Log::Error("Initialization playgap completed triggered");
      CreateBanner();
      HideBanner();
    } else {
      engine::Log::Error("Initialzation playgap failed triggered: " + *error);
    }
  }
  // Raised last, for success and failure alike: a handler that shows the banner is then not undone
  // by the HideBanner above.
  OnInitializationComplete.Invoke(error);
}

void PlaygapOfflineAds::Initialize(const std::string& apiKey) {
  Hook();
  OfflineAdsSdk::Initialize(apiKey);
}

void PlaygapOfflineAds::CreateBanner() {
  Hook();
  OfflineAdsSdk::CreateBanner(platform::OfflineBannerPosition::BottomCenter);
}

void PlaygapOfflineAds::ShowBanner() {
  Hook();
  // The player is told nothing here; the line waits for the SDK's impression callback.
  OfflineAdsSdk::ShowBanner();
}

void PlaygapOfflineAds::HideBanner() {
  Hook();
  OfflineAdsSdk::HideBanner();
  TellBanner(false);
}

void PlaygapOfflineAds::ShowInterstitial() {
  Hook();
  OfflineAdsSdk::ShowInterstitial();
}

void PlaygapOfflineAds::ShowRewarded() {
  Hook();
  OfflineAdsSdk::ShowRewarded();
}

void PlaygapOfflineAds::ObserveNetwork(std::function<void(bool connected)> observer) {
  Hook();
  OfflineAdsSdk::ObserveNetwork(std::move(observer));
}

game::IOfflineAds::Rewards PlaygapOfflineAds::CheckRewards() {
  Hook();
  platform::OfflineRewards rewards = OfflineAdsSdk::CheckRewards();
  return Rewards{std::move(rewards.claimed), std::move(rewards.unclaimed)};
}

void PlaygapOfflineAds::ClaimRewards() {
  Hook();
  OfflineAdsSdk::ClaimRewards();
}

void PlaygapOfflineAds::ClearHandlers() {
  OnInitializationComplete.Clear();
  OnShowCompleted.Clear();
  OnUserEarnedReward.Clear();
  OnUserClaimedRewards.Clear();
  OnBannerShowFailed.Clear();
  OnBannerShowImpression.Clear();
  // A boot initialisation still pending when the run ends must not make a banner in the next one.
  bootInitialization_ = false;
}

}  // namespace ads
