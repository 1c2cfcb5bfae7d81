#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/compose.h"
#include "engine/runtime/runtime.h"
#include "engine/storage/data_directory.h"
#include "engine/ui/event_system.h"
#include "game/autoplay/session_runner.h"
#include "tests/app/whole_game.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

fs::path FlowFile(const std::string& flow) { return ShippedContent() / "sessions" / (flow + ".fingers"); }

// Every shipped flow: content/sessions/<name>.fingers.
std::vector<std::string> ShippedFlows() { return ShippedNames("sessions", ".fingers"); }

// Each flow is played in a process of its own, as `puzzle --input FLOW --data-dir DIR` plays it:
// the world reset and the game composed afresh, the data directory its own folder, and the
// process's exit (the preferences written) at its end.
class SessionFlowTest : public WholeGameTest {
 protected:
  struct Played {
    game::SessionRunResult result;
    std::string shown;
  };

  // Plays `flow` into dataDir/<flow>: over a copy of what the flow it names in "after" left,
  // that one played first (and so on up its line) unless this test already played it.
  Played Play(const std::string& flow, std::set<std::string> line = {}) {
    Played played;
    if (!line.insert(flow).second) {
      played.result.error = "the flows' \"after\" go round through " + flow;
      return played;
    }
    std::string error;
    auto script = engine::InputScript::LoadFile(FlowFile(flow).string(), error);
    if (!script) {
      played.result.error = error;
      return played;
    }
    const fs::path dir = dataDir->path() / flow;
    fs::remove_all(dir);
    if (const std::string& after = script->after(); !after.empty()) {
      if (!fs::exists(FlowFile(after))) {
        played.result.error = flow + " comes after " + after + ", which is no flow of content/sessions";
        return played;
      }
      if (!fs::exists(dataDir->path() / after)) {
        Played before = Play(after, line);
        if (!before.result.error.empty() || !before.result.missed.empty()) {
          played.result.error = "the flow it comes after, " + after + ", failed: " +
                                (before.result.error.empty() ? "it missed \"" + before.result.missed + "\""
                                                             : before.result.error);
          return played;
        }
      }
      fs::copy(dataDir->path() / after, dir, fs::copy_options::recursive);
    }
    fs::create_directories(dir);

    engine::testing::ResetWorld();
    engine::UI::ConnectFingers();
    engine::Log::AddSink(log, true);
    app::Compose();
    engine::DataDirectory::Set(dir);
    std::ostringstream out;
    played.result = game::PlaySession({FlowFile(flow).string(), ShippedContent().string()}, out);
    engine::Runtime::Quit();
    engine::testing::ResetWorld();
    played.shown = out.str();
    return played;
  }
};

class ShippedFlowTest : public SessionFlowTest, public ::testing::WithParamInterface<std::string> {};

// A flow that does not print its expected lines in their order fails here, naming the first line
// it missed and the last screen line it printed.
TEST_P(ShippedFlowTest, PrintsItsExpectedLinesInOrder) {
  const Played played = Play(GetParam());
  const game::SessionRunResult& r = played.result;
  ASSERT_EQ(r.error, "");
  ASSERT_TRUE(r.script);
  EXPECT_FALSE(r.script->expect().empty()) << GetParam() << " expects nothing";
  EXPECT_TRUE(r.missed.empty()) << GetParam() << " missed expected line " << r.expectsMet + 1 << " of "
                                << r.script->expect().size() << ": \"" << r.missed
                                << "\"; the last screen line printed was \"" << r.lastScreenLine << "\"\n"
                                << played.shown;
  EXPECT_EQ(r.heldFor, "") << GetParam() << " was still waiting for its line\n" << played.shown;
  EXPECT_TRUE(r.script->finished()) << played.shown;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedFlowTest, ::testing::ValuesIn(ShippedFlows()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedFlowTest);

}  // namespace
}  // namespace app_test
