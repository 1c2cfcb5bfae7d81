#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "analytics/plugins/level_analytics_plugins.h"
#include "analytics/plugins/log_user_property.h"
#include "engine/content/scene_loader.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/storage/player_prefs.h"
#include "framework/context/base_context.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/context/game_context.h"
#include "game/records/records.h"
#include "game/scene/game_scene.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/android/android_bridge.h"
#include "tests/app/whole_game.h"

namespace app_test {
namespace {

using platform::AnalyticsSdk;
using platform::AndroidBridge;
using platform::JavaValue;

// The shipped game scene, booted in virtual time: the plugins below its installer work from the
// game's own tracker, session counter and game scene, with nothing set by the test.
class ShippedAnalyticsTest : public WholeGameTest {
 protected:
  void SetUp() override {
    WholeGameTest::SetUp();
    if (std::getenv("PUZZLE_CONTENT") == nullptr) GTEST_SKIP() << "PUZZLE_CONTENT is not set";
  }
  void StartFirstLevel() {
    std::string error;
    ASSERT_TRUE(engine::LoadStartScene(std::getenv("PUZZLE_CONTENT"), error)) << error;
    ASSERT_TRUE(StepUntil([] { return !AnalyticsSdk::EventsNamed("level_start").empty(); }, 60 * 30))
        << "no level_start in a first session";
  }
};

TEST_F(ShippedAnalyticsTest, AFirstSessionReportsItsLevelThroughTheGamesOwnServices) {
  StartFirstLevel();
  // Installed by the scene's plugin installer, beside the play counter, which sits outside it.
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<analytics::LogLevelCompletedPlugin>().size(), 1u);
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<analytics::LevelAnalysisTracking>().size(), 1u);

  // The session counter says first session: the five starting values, before the level starts
  // (the ad stack's attribution id of this launch aside).
  std::vector<std::pair<std::string, std::string>> properties;
  for (const platform::RecordedCall& call : AnalyticsSdk::Recorder().Calls())
    if (call.name == "SetUserProperty" && call.args.at("name") != "attribution_id")
      properties.emplace_back(call.args.at("name"), call.args.at("value"));
  ASSERT_GE(properties.size(), 5u);
  const std::vector<std::pair<std::string, std::string>> starting = {{"current_level", "1"},
                                                                     {"current_mode", "normal"},
                                                                     {"connection_type", "online"},
                                                                     {"win_streak", "0"},
                                                                     {"lose_streak", "0"}};
  EXPECT_EQ(std::vector(properties.begin(), properties.begin() + 5), starting);

  const auto starts = AnalyticsSdk::EventsNamed("level_start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].params.at(1), platform::Param("level", "1"));
  EXPECT_EQ(starts[0].params.at(2), platform::Param("play_type", "home"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("time_player_play_level1"), 1);

  // A trip to the background during the level: the game scene's record of the level left, with
  // the recorder's five chunks (nothing played yet).
  engine::Runtime::SetPaused(true);
  const auto alarms = AndroidBridge::ScheduledAlarms();
  ASSERT_EQ(alarms.size(), 1u);
  const std::vector<platform::IntentExtra>& extras = alarms[0].extras;
  ASSERT_EQ(extras.size(), 13u);
  EXPECT_EQ(extras[0].name, "level");
  EXPECT_EQ(extras[0].value, JavaValue(1));
  EXPECT_EQ(extras[10].name, "action_seq");
  EXPECT_EQ(extras[10].value, JavaValue(std::vector<std::string>(5, "-1")));
  EXPECT_EQ(extras[11].value, JavaValue(std::string("exit")));
  EXPECT_EQ(extras[12].value, JavaValue(std::string("none")));
  // Back at once, well within the scene's limit: the report is called off.
  engine::Runtime::SetPaused(false);
  EXPECT_TRUE(AndroidBridge::ScheduledAlarms().empty());
}

// A later launch: the session counter says so, and no starting values are set.
TEST_F(ShippedAnalyticsTest, ALaterSessionSetsNoStartingUserProperties) {
  engine::PlayerPrefs::SetInt("session_count", 1);
  std::string error;
  ASSERT_TRUE(engine::LoadStartScene(std::getenv("PUZZLE_CONTENT"), error)) << error;
  ASSERT_TRUE(StepUntil(
      [] {
        for (game::GameScene* scene : engine::GameObject::FindObjectsOfType<game::GameScene>())
          if (scene->EntryCompleted()) return true;
        return false;
      },
      60 * 30));
  // Only the ad stack's attribution id, which every launch sets afresh.
  EXPECT_EQ(AnalyticsSdk::Recorder().Count("SetUserProperty"), 1);
  EXPECT_EQ(AnalyticsSdk::UserProperties().count("attribution_id"), 1u);
  EXPECT_TRUE(AnalyticsSdk::EventsNamed("level_start").empty());
  // Installed all the same: a change is reported.
  framework::Messenger::Broadcast(framework::MessageNames::UpdateWinStreak, 4);
  EXPECT_EQ(AnalyticsSdk::UserProperties().at("win_streak"), "4");
}

// The ad records the ad stack and the screens publish reach the game's tracker (and, for the
// impression, the analytics SDK itself).
TEST_F(ShippedAnalyticsTest, AdRecordsOnTheGamesBusBecomeAdEvents) {
  StartFirstLevel();
  auto* context = dynamic_cast<game::GameContext*>(framework::BaseContext::Instance());
  ASSERT_NE(context, nullptr);
  framework::IAsyncPublisher* bus = context->EventPublisher();
  ASSERT_TRUE(bus->PublishAsync(game::AdsRequested("Interstitial", "ApplovinMax", "", "probe", 1))
                  .IsCompletedSuccessfully());
  ASSERT_TRUE(bus->PublishAsync(game::AdsImpression("Interstitial", "Other", "", "probe", 1, 0.5))
                  .IsCompletedSuccessfully());
  ASSERT_TRUE(bus->PublishAsync(game::AdsCompleted("Interstitial", "ApplovinMax", "", "", 1200, "probe"))
                  .IsCompletedSuccessfully());
  for (const char* name : {"ad_request", "ad_impression", "ad_complete"}) {
    const auto events = AnalyticsSdk::EventsNamed(name);
    ASSERT_FALSE(events.empty()) << name;
    bool probed = false;
    for (const platform::Param& p : events.back().params)
      probed = probed || p == platform::Param("placement", "probe");
    EXPECT_TRUE(probed) << name;
  }
}

}  // namespace
}  // namespace app_test
