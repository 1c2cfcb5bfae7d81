// A level list that gives no level is a clear error, and the boot still completes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/sheets/rsd_asset.h"
#include "game/catalogue/level_repository.h"
#include "game/context/null_boot_services.h"
#include "game/scene/game_scene.h"
#include "tests/game/boot/boot_fixture.h"

namespace boot_test {
namespace {

class EmptyCatalogueTest : public BootTest {};

// A first session, which starts the top level at once: there is none.
TEST_F(EmptyCatalogueTest, AnEmptyLevelRepoIsAClearErrorAndTheBootGoesOnWithNothingToPlay) {
  std::vector<std::string> shown;
  auto seen = game::PlayerView::Lines().Add([&](const std::string& line) { shown.push_back(line); });
  LoadGame();
  Context()->OnServiceStep.Add([this](const std::string& step) {
    if (step == "InitLevels")
      Context()->gameSheetData =
          engine::AssetRef<framework::RSDAsset>("empty", std::make_shared<framework::RSDAsset>());
  });
  ASSERT_TRUE(StepUntil(
      [] {
        for (game::GameScene* scene : engine::GameObject::FindObjectsOfType<game::GameScene>())
          return scene->EntryCompleted();
        return false;
      },
      60 * 30))
      << "the boot waits";
  EXPECT_TRUE(BootCompleted());
  EXPECT_EQ(Context()->LevelRepository()->LevelNumber(), 0);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no playable level"));
  EXPECT_NE(std::find(shown.begin(), shown.end(), "The level list is empty: there is no level to play"),
            shown.end());
  game::PlayerView::Lines().Remove(seen);
}

}  // namespace
}  // namespace boot_test
