#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/storage/save_files.h"
#include "game/autoplay/level_runner.h"
#include "tests/app/whole_game.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

// Every shipped level with a solution: content/levels/<address>.fingers.
std::vector<std::string> ShippedLevels() { return ShippedNames("levels", ".fingers"); }

std::string Fingers(const std::string& address) {
  return (ShippedContent() / "levels" / (address + ".fingers")).string();
}

// Exception lines and the error lines of the level's own run, less the diagnostics written at
// error level by design: the quarter-turn step's "check", the game scene's and the boot's
// bracketed trace lines ("[StartNewLevel] ...") and the ad stack's start-up lines.
std::string Problems(const engine::CaptureLogSink& log) {
  std::string out;
  for (const auto& line : log.lines) {
    if (line.level != engine::LogLevel::Error && line.level != engine::LogLevel::Exception) continue;
    if (line.level == engine::LogLevel::Error && (line.text == "check" || line.text.rfind('[', 0) == 0))
      continue;
    // The ad stack's start-up writes these at error level by design.
    if (line.text.rfind("use admob banner: ", 0) == 0 ||
        line.text == "Initialization playgap completed triggered")
      continue;
    // A first session starts level 1 by itself; asking for another level cancels it, and says so.
    if (line.text == "engine::OperationCanceledException: The operation was cancelled.") continue;
    out += line.text + "\n";
  }
  return out;
}

// The player's record in the save the win left: its last completed level.
int LastCompletedInSave() {
  std::string text;
  if (!engine::SaveFiles::LoadText("Save0", text).ok) return -1;
  std::smatch m;
  if (!std::regex_search(text, m, std::regex("\"LastCompleteLevel\"\\s*:\\s*(-?\\d+)"))) return -1;
  return std::stoi(m[1]);
}

class LevelCommandTest : public WholeGameTest {
 protected:
  game::LevelRunResult Play(const std::string& address, const std::string& fingers, double seconds = 0.0) {
    return game::PlayLevel({address, fingers, seconds, ShippedContent().string()}, out);
  }
  int Run(const std::string& address, const std::string& fingers, double seconds = 0.0) {
    return game::RunLevelCommand({address, fingers, seconds, ShippedContent().string()}, out, err);
  }
  std::ostringstream out;
  std::ostringstream err;
};

class ShippedLevelTest : public LevelCommandTest, public ::testing::WithParamInterface<std::string> {};

// A level that its own solution can't win within the script's time plus 5 s fails here. Each is
// played through the game itself, from a fresh data directory.
TEST_P(ShippedLevelTest, ItsFingerScriptWinsIt) {
  game::LevelRunResult result = Play(GetParam(), Fingers(GetParam()));
  ASSERT_EQ(result.error, "");
  EXPECT_TRUE(result.won) << out.str();
  EXPECT_NE(out.str().find("lvwin"), std::string::npos) << out.str();
  EXPECT_EQ(Problems(*log), "");
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedLevelTest);

// The first level of a first session: the game's own lines, the level's steps, the win, and the
// save the win path leaves.
TEST_F(LevelCommandTest, AWinGoesThroughTheGameScenesWinPathAndLeavesItsSave) {
  EXPECT_EQ(Run("New_006", Fingers("New_006")), 0) << err.str() << out.str();
  const std::string shown = out.str();
  EXPECT_EQ(shown.rfind("Level New_006", 0), 0u) << shown;
  const size_t starts = shown.find("Level 1 (New_006) starts at");
  const size_t tap = shown.find("done: Steps/TapGift (ContinueIfSelect)");
  const size_t win = shown.find("lvwin: the level is won");
  const size_t won = shown.find("Level 1 won at");
  ASSERT_NE(starts, std::string::npos) << shown;
  ASSERT_NE(tap, std::string::npos) << shown;
  ASSERT_NE(win, std::string::npos) << shown;
  ASSERT_NE(won, std::string::npos) << shown;
  EXPECT_LT(starts, tap);
  EXPECT_LT(tap, win);
  EXPECT_EQ(LastCompletedInSave(), 1);
}

// Not the level a first session starts with: it is found in the level list and started as
// "playlv" starts it; its finger times count from its own start.
TEST_F(LevelCommandTest, ALaterLevelIsStartedByItsOrderAndItsFingersCountFromItsStart) {
  // Level 2 of the order: its steps all come with its file, so the slow loads delay only its start.
  const std::vector<std::string> levels = ShippedLevels();
  auto other = std::find(levels.begin(), levels.end(), "New_016");
  if (other == levels.end()) GTEST_SKIP() << "level 2 is not shipped";
  engine::Assets::SetLatencyFrames(90);
  EXPECT_EQ(Run(*other, Fingers(*other)), 0) << err.str() << out.str();
  EXPECT_NE(out.str().find("(" + *other + ") starts at"), std::string::npos) << out.str();
}

TEST_F(LevelCommandTest, TimeRunningOutLeavesTheLevelUnwon) {
  EXPECT_EQ(Run("New_006", "", 1.0), 1);
  EXPECT_NE(out.str().find("time ran out: level New_006 not won"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("lvwin"), std::string::npos);
}

TEST_F(LevelCommandTest, AnUnknownLevelOrABrokenFingerScriptIsAClearError) {
  dataDir->Write("bad.fingers", "{\"t\": 1, \"finger\": 0, \"phase\": \"sideways\"}\n");
  EXPECT_EQ(Run("New_006", (dataDir->path() / "bad.fingers").string()), 1);
  EXPECT_NE(err.str().find("bad.fingers"), std::string::npos) << err.str();

  err.str("");
  EXPECT_EQ(Run("No_Such_Level", ""), 1);
  EXPECT_NE(err.str().find("\"No_Such_Level\" is not in the level list"), std::string::npos) << err.str();
}

// A copy of the content whose first level is broken: the game scene's load error is the run's.
TEST_F(LevelCommandTest, ABrokenLevelFileIsAClearError) {
  const fs::path content = dataDir->path() / "content";
  fs::copy(ShippedContent(), content, fs::copy_options::recursive);
  dataDir->Write("content/levels/New_006.json",
                 R"({"name": "New_006", "children": [{"name": "Steps", "children": [
                       {"name": "Win", "components": [{"type": "LevelWin", "fields": {"colour": 1}}]}]}]})");
  EXPECT_EQ(game::RunLevelCommand({"New_006", "", 0.0, content.string()}, out, err), 1);
  EXPECT_NE(err.str().find("New_006.json"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("New_006/Steps/Win"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("colour"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace app_test
