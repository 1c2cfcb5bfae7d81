#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/compose.h"
#include "engine/testing/world_test.h"
#include "game/context/boot_services.h"

namespace app_test {

// The shipped content: PUZZLE_CONTENT, else content/ below the working folder.
inline std::filesystem::path ShippedContent() {
  const char* root = std::getenv("PUZZLE_CONTENT");
  return root != nullptr && *root != '\0' ? std::filesystem::path(root) : std::filesystem::path("content");
}

// The names of the shipped files content/<folder>/<name><extension>, sorted.
inline std::vector<std::string> ShippedNames(const std::string& folder, const std::string& extension) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ShippedContent() / folder, ec))
    if (entry.path().extension() == extension) out.push_back(entry.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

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
