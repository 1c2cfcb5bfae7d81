/*
 * Fills game::BootServices with the analytics, offline-ad, ad-startup and app-open-ad services;
 * the offline ads are created before the ad startup, which is built around the same shared
 * instance that gets installed.
 */
#include "app/compose.h"

#include <memory>

#include "ads/admob/app_open_ad_manager.h"
#include "ads/boot/ad_startup.h"
#include "ads/playgap/playgap_offline_ads.h"
#include "analytics/level_sequence/game_analytics_factory.h"
#include "game/context/boot_services.h"

namespace app {

void Compose() {
  game::BootServices::SetAnalytics(std::make_shared<analytics::GameAnalyticsFactory>());
  std::shared_ptr<ads::PlaygapOfflineAds> offlineAds = ads::PlaygapOfflineAds::Create();
  game::BootServices::SetOfflineAds(offlineAds);
  game::BootServices::SetAdStartup(ads::AdStartup::Create(offlineAds));
  game::BootServices::SetAppOpenAds(ads::AppOpenAdManager::ForGame());
}

}  // namespace app
