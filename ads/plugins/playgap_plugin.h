#pragma once

#include <string>
#include <vector>

#include "ads/plugins/ad_policy_plugins.h"
#include "engine/tasks/lifetime.h"
#include "game/context/boot_services.h"

namespace ads {

// Follows the connection as the offline-ads SDK reports it: records it for the screens, swaps the
// offline and mediated banners, reloads the mediated ads when the connection returns, falls back to
// the offline interstitial when a mediated one fails to show, and turns claimed offline rewards
// into hints.
class PlaygapPlugin : public AdPolicyPlugin {
 public:
  static constexpr const char* kBannerPlacement = "Bottom";

  // Content field: seconds of scaled time before the offline banner is tried again after it failed.
  float playgapAdsDelayTime = 5.f;

  engine::Task<> Install() override;
  engine::Task<> Uninstall() override;

  void PlaygapObserveNetworkHandler(bool isConnected);
  void ShowPlaygapBannerAds();
  void PlaygapBannerShowFailedHandler(const std::string& error);
  void PlaygapBannerShowImpressionHandler(const std::string& info);
  void InterstitialAdsShowFailedHandler(const framework::AdPlacement& adPlacement,
                                        const framework::AdError& error);
  void BannerLoadSucceedHandler(const framework::AdPlacement& adPlacement);
  void OnUserClaimRewardsPlayGap(const std::vector<std::string>& rewardsId);
  void TryToShowClaimRewardsPlayGap();

 private:
  static game::IOfflineAds& OfflineAds() { return game::BootServices::OfflineAds(); }
  engine::Task<> ShowBannerLater();

  engine::LifetimeScope whileInstalled_;
};

}  // namespace ads
