/*
 * Checks which user properties are set in the SDK on installation and in response to messages.
 * Installation asks a source whether this is the first session and, if so, sends five starting
 * values. After that, broadcasts drive the updates until the plugin is uninstalled.
 */
#include "analytics/plugins/log_user_property.h"

#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "tests/analytics/plugins/plugin_fixture.h"

namespace analytics_test {
namespace {

using namespace analytics;
using framework::Messenger;
using platform::AnalyticsSdk;
namespace names = framework::MessageNames;

class UserPropertyTest : public AnalyticsPluginTest {
 protected:
  // The source has to be set before Install runs, because the starting values are decided there.
  // The flag is captured by value, so the lambda stays valid after this function returns.
  LogUserProperty* Install(bool firstSession) {
    auto* plugin = Add<LogUserProperty>();
    plugin->SetFirstSessionSource([firstSession] { return firstSession; });
    Run(plugin->Install());
    return plugin;
  }
  // Reads the recorded calls and not the final property map, so repeated values and their order
  // remain visible.
  static std::vector<std::string> SetCalls() {
    std::vector<std::string> out;
    for (const auto& c : AnalyticsSdk::Recorder().Calls())
      if (c.name == "SetUserProperty")
        out.push_back(c.args["name"].get<std::string>() + "=" + c.args["value"].get<std::string>());
    return out;
  }
};

TEST_F(UserPropertyTest, FirstSessionSetsTheStartingValuesInOrder) {
  Install(true);
  EXPECT_EQ(SetCalls(),
            (std::vector<std::string>{"current_level=1", "current_mode=normal", "connection_type=online",
                                      "win_streak=0", "lose_streak=0"}));
  Messenger::Broadcast(names::UpdateCurrentLevel, 1);
  // Before this broadcast the last call was lose_streak=0, so a repeated current_level=1 is still
  // sent and not skipped as unchanged.
  EXPECT_EQ(SetCalls().back(), "current_level=1");
}

TEST_F(UserPropertyTest, EachMessageSetsItsPropertyAndUninstallStopsListening) {
  LogUserProperty* plugin = Install(false);
  EXPECT_TRUE(SetCalls().empty());
  Messenger::Broadcast(names::UpdateCurrentLevel, 12);
  Messenger::Broadcast(names::UpdateCurrentMode, std::string("hard"));
  // Enumeration values are sent by member name, and a streak of 0 is sent like any other number.
  Messenger::Broadcast(names::UpdateConnectionType, ConnectionType::unknown);
  Messenger::Broadcast(names::UpdateConnectionType, ConnectionType::offline);
  Messenger::Broadcast(names::UpdateWinStreak, 0);
  Messenger::Broadcast(names::UpdateLostStreak, 3);
  EXPECT_EQ(SetCalls(),
            (std::vector<std::string>{"current_level=12", "current_mode=hard", "connection_type=unknown",
                                      "connection_type=offline", "win_streak=0", "lose_streak=3"}));
  EXPECT_EQ(AnalyticsSdk::UserProperties().at("lose_streak"), "3");

  Run(plugin->Uninstall());
  Messenger::Broadcast(names::UpdateWinStreak, 5);
  EXPECT_EQ(SetCalls().size(), 6u);
}

}  // namespace
}  // namespace analytics_test
