/*
 * Plays levels from finger scripts and checks how they end. One suite is built from the content
 * folder, a test for each .fingers file found, which must win its level and leave no unplanned
 * error in the log. The other runs the level command with two text streams in place of the console
 * and checks its return value, 0 for a win and 1 otherwise, along with what it prints.
 */
#include "game/autoplay/level_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/testing/world_test.h"

namespace game_test {
namespace {

namespace fs = std::filesystem;

// An empty variable counts as unset. The null test comes first, as getenv returns null for a
// missing name and reading through it would be undefined behaviour.
fs::path ShippedContent() {
  const char* root = std::getenv("PUZZLE_CONTENT");
  return root != nullptr && *root != '\0' ? fs::path(root) : fs::path("content");
}

// Every shipped level with a solution: content/levels/<address>.fingers.
std::vector<std::string> ShippedLevels() {
  std::vector<std::string> out;
  std::error_code ec;
  // With an error code passed in, a missing folder gives an empty range instead of an exception,
  // which would otherwise end the program before its first test.
  for (const auto& entry : fs::directory_iterator(ShippedContent() / "levels", ec))
    if (entry.path().extension() == ".fingers") out.push_back(entry.path().stem().string());
  // Directories are listed in no fixed order, so sorting keeps the order of the tests steady.
  std::sort(out.begin(), out.end());
  return out;
}

// Error and exception lines, less the diagnostics that steps write at error level by design (the
// quarter-turn step's "check" at each test of its angle).
std::string Problems(const engine::CaptureLogSink& log) {
  static const std::vector<std::string> kByDesign = {"check"};
  std::string out;
  for (const auto& line : log.lines) {
    if (line.level != engine::LogLevel::Error && line.level != engine::LogLevel::Exception) continue;
    // The whole text has to match, and only at error level: an exception that reads "check" is
    // still reported.
    if (line.level == engine::LogLevel::Error &&
        std::find(kByDesign.begin(), kByDesign.end(), line.text) != kByDesign.end())
      continue;
    out += line.text + "\n";
  }
  return out;
}

class ShippedLevelTest : public engine::testing::WorldTest,
                         public ::testing::WithParamInterface<std::string> {};

// A level that its own solution can't win within the script's time plus 5 s fails here.
TEST_P(ShippedLevelTest, ItsFingerScriptWinsIt) {
  const std::string fingers = (ShippedContent() / "levels" / (GetParam() + ".fingers")).string();
  std::ostringstream out;
  // The 0.0 sets no time of its own, which leaves the script's time plus 5 s as the limit.
  game::LevelRunResult result = game::PlayLevel({GetParam(), fingers, 0.0}, out);
  ASSERT_EQ(result.error, "");
  EXPECT_TRUE(result.won) << out.str();
  EXPECT_NE(out.str().find("lvwin"), std::string::npos) << out.str();
  EXPECT_EQ(Problems(*log), "");
}

// The list is read while tests are being registered, so a new script gets its test with no change
// here. The level's address becomes the test's name, and googletest takes only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
// Without this line googletest reports a failure when the list is empty, as it is with no content
// folder.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedLevelTest);

class LevelRunnerTest : public engine::testing::WorldTest {
 protected:
  int Run(const game::LevelRunOptions& options) { return game::RunLevelCommand(options, out, err); }
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(LevelRunnerTest, ShowsTheLevelItsStepsAndTheWin) {
  const std::string fingers = (ShippedContent() / "levels" / "New_006.fingers").string();
  EXPECT_EQ(Run({"New_006", fingers, 0.0}), 0) << err.str();
  const std::string shown = out.str();
  // Searching backwards from position 0 can match only at the start, so this asks whether the text
  // begins with the level's name.
  EXPECT_EQ(shown.rfind("Level New_006", 0), 0u) << shown;
  const size_t tap = shown.find("done: Steps/TapGift (ContinueIfSelect)");
  const size_t win = shown.find("lvwin: the level is won");
  ASSERT_NE(tap, std::string::npos) << shown;
  ASSERT_NE(win, std::string::npos) << shown;
  EXPECT_LT(tap, win);
}

TEST_F(LevelRunnerTest, FingerTimesCountFromTheLevelsStartNotFromTheLoad) {
  // Loads now take 90 frames. Were the finger times counted from the load, the taps would come too
  // early and the level would not be won.
  engine::Assets::SetLatencyFrames(90);
  const std::string fingers = (ShippedContent() / "levels" / "New_006.fingers").string();
  EXPECT_EQ(Run({"New_006", fingers, 0.0}), 0) << out.str();
}

TEST_F(LevelRunnerTest, TimeRunningOutLeavesTheLevelUnwon) {
  // With no finger script nothing touches the level, and the limit is one second.
  EXPECT_EQ(Run({"New_006", "", 1.0}), 1);
  EXPECT_NE(out.str().find("time ran out: level New_006 not won"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("lvwin"), std::string::npos);
}

TEST_F(LevelRunnerTest, MissingOrBrokenInputIsAClearError) {
  EXPECT_EQ(Run({"No_Such_Level", "", 0.0}), 1);
  EXPECT_NE(err.str().find("\"No_Such_Level\""), std::string::npos) << err.str();

  // Emptied so that an earlier message can't satisfy the checks that follow.
  err.str("");
  dataDir->Write("content/levels/Broken.json",
                 R"({"name": "Broken", "children": [{"name": "Steps", "children": [
                       {"name": "Win", "components": [{"type": "LevelWin", "fields": {"colour": 1}}]}]}]})");
  // From here on levels are read from the test's own directory, where the broken one was just
  // written.
  engine::Assets::SetRoot((dataDir->path() / "content").string());
  EXPECT_EQ(Run({"Broken", "", 0.0}), 1);
  EXPECT_NE(err.str().find("Broken.json"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("Broken/Steps/Win"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("colour"), std::string::npos) << err.str();

  err.str("");
  dataDir->Write("bad.fingers", "{\"t\": 1, \"finger\": 0, \"phase\": \"sideways\"}\n");
  // The level named here is broken as well, yet the message has to name the script.
  EXPECT_EQ(Run({"Broken", (dataDir->path() / "bad.fingers").string(), 0.0}), 1);
  EXPECT_NE(err.str().find("bad.fingers"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace game_test
