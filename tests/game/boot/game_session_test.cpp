#include "game/context/game_session.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/storage/player_prefs.h"
#include "engine/testing/world_test.h"

namespace game {
namespace {

using engine::LogLevel;

class GameSessionTest : public engine::testing::WorldTest {};

// A count out of range in the preferences is read as the nearest bound, so counting on from it
// never overflows.
TEST_F(GameSessionTest, ACountOutOfRangeIsBoundedWithALineNamingTheFileAndTheKey) {
  struct Case {
    int stored;
    int read;
    int afterRecord;
  };
  for (const Case& c : {Case{INT_MAX, 1'000'000'000, 1'000'000'000}, Case{-3, 0, 1}, Case{INT_MIN, 0, 1}}) {
    SCOPED_TRACE(c.stored);
    log->Clear();
    engine::PlayerPrefs::SetInt("session_count", c.stored);
    GameSession session;
    EXPECT_EQ(session.SessionCount(), c.read);
    EXPECT_TRUE(log->Contains(LogLevel::Error,
                              "prefs.json: field 'session_count' holds " + std::to_string(c.stored)));
    session.RecordSession();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("session_count"), std::min(c.read + 1, 1'000'000'000));
    EXPECT_EQ(session.SessionCount(), c.afterRecord);
  }
}

}  // namespace
}  // namespace game
