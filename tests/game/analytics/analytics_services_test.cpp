#include "game/analytics/analytics_services.h"

#include <gtest/gtest.h>

#include "framework/testing/tree_test.h"
#include "game/analytics/loggable_actions.h"
#include "scripting/signals/signal_steps.h"

namespace game_test {
namespace {

using LoggableActionsTest = framework::testing::TreeTest;

// Without the analytics library the context still gets a tracker, one that sends nothing.
TEST_F(LoggableActionsTest, WithoutAnalyticsTheContextGetsASilentTracker) {
  // The game's tests link the analytics library, which installs its maker: take it away meanwhile.
  const game::TrackerFactory installed = game::InstalledTrackerFactory();
  game::SetTrackerFactory(nullptr);
  std::unique_ptr<game::IAnalyticTracker> tracker = game::CreateTracker();
  game::SetTrackerFactory(installed);
  EXPECT_NE(dynamic_cast<game::NullAnalyticTracker*>(tracker.get()), nullptr);
}

TEST_F(LoggableActionsTest, ContentListsTheLevelStepsInItsOwnOrder) {
  engine::GameObject* level = Place(
      {{"name", "Level"},
       {"components",
        {{{"type", "LoggableActions"},
          {"fields",
           {{"eventName", 7},
            {"actions",
             {{{"ref", "B"}, {"component", "LogAction"}}, {{"ref", "A"}, {"component", "LogAction"}}}}}}}}},
       {"children",
        {{{"name", "A"}, {"components", {{{"type", "LogAction"}}}}},
         {{"name", "B"}, {"components", {{{"type", "LogAction"}}}}}}}});
  ASSERT_NE(level, nullptr);
  auto* list = level->GetComponent<game::LoggableActions>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->eventName, 7);
  ASSERT_EQ(list->actions.size(), 2u);
  EXPECT_EQ(list->actions[0].get(), At<scripting::LogAction>(level, "B"));
  EXPECT_EQ(list->actions[1].get(), At<scripting::LogAction>(level, "A"));
}

}  // namespace
}  // namespace game_test
