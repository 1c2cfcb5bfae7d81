/*
 * Checks that app::Compose replaces the null analytics, offline ads and ad start-up with the real
 * ones, and that calling it again makes a new analytics factory. BootServices is shared by the
 * whole process, so the test depends on the state it finds and puts the null services back itself.
 */
#include <gtest/gtest.h>

#include "ads/boot/ad_startup.h"
#include "ads/playgap/playgap_offline_ads.h"
#include "analytics/level_sequence/game_analytics_factory.h"
#include "game/context/null_boot_services.h"
#include "tests/app/whole_game.h"

namespace app_test {
namespace {

// Every layer is linked into this binary, yet nothing is installed until the composition runs; it
// installs fresh services each time.
TEST(ComposeTest, InstallsTheLayersServicesOnlyWhenCalled) {
  EXPECT_NE(dynamic_cast<game::NullAnalyticsFactory*>(&game::BootServices::Analytics()), nullptr);
  EXPECT_NE(dynamic_cast<game::NullOfflineAds*>(&game::BootServices::OfflineAds()), nullptr);
  EXPECT_NE(dynamic_cast<game::NullAdStartup*>(&game::BootServices::AdStartup()), nullptr);

  app::Compose();
  game::IAnalyticsFactory* analytics = &game::BootServices::Analytics();
  EXPECT_NE(dynamic_cast<analytics::GameAnalyticsFactory*>(analytics), nullptr);
  EXPECT_NE(dynamic_cast<ads::PlaygapOfflineAds*>(&game::BootServices::OfflineAds()), nullptr);
  EXPECT_NE(dynamic_cast<ads::AdStartup*>(&game::BootServices::AdStartup()), nullptr);
  app::Compose();
  // The old pointer is only compared, not followed, since the second Compose may have destroyed
  // its object.
  EXPECT_NE(&game::BootServices::Analytics(), analytics);

  game::BootServices::SetAnalytics(nullptr);
  game::BootServices::SetOfflineAds(nullptr);
  game::BootServices::SetAdStartup(nullptr);
}

}  // namespace
}  // namespace app_test
