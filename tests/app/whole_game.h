#pragma once

#include "app/compose.h"
#include "engine/testing/world_test.h"
#include "game/context/boot_services.h"

namespace app_test {

// The world with the game composed the way `main` composes it; the null services are back after
// each test.
class WholeGameTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    app::Compose();
  }
  void TearDown() override {
    WorldTest::TearDown();
    game::BootServices::SetAnalytics(nullptr);
    game::BootServices::SetOfflineAds(nullptr);
    game::BootServices::SetAdStartup(nullptr);
    game::BootServices::SetScreens(nullptr);
  }
};

}  // namespace app_test
