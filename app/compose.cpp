#include "app/compose.h"

#include <memory>

#include "ads/admob/app_open_ad_manager.h"
#include "ads/playgap/playgap_offline_ads.h"
#include "analytics/level_sequence/game_analytics_factory.h"
#include "game/context/boot_services.h"
#include "screens/install/screen_presenter_factory.h"

namespace app {

void Compose() {
  game::BootServices::SetAnalytics(std::make_shared<analytics::GameAnalyticsFactory>());
  game::BootServices::SetOfflineAds(ads::PlaygapOfflineAds::Create());
  screens::Install();
  game::BootServices::SetAppOpenAds(ads::AppOpenAdManager::ForGame());
}

}  // namespace app
