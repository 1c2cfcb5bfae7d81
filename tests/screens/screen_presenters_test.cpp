/*
 * Boots the game through the shared fixture and checks its set of screens from outside. The first
 * test asks for the screens by class, by the interface the scene uses, by their count and by their
 * log lines. The second steps the game until gameplay is up, then searches the lines told to the
 * player, which collect in seen in the order they came. Boot has to come first in both, since the
 * lookups need the screens it makes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/context/null_boot_services.h"
#include "screens/gameplay/gameplay_view_presenter.h"
#include "screens/lose/lose_view_presenter.h"
#include "screens/pause/pause_view_presenter.h"
#include "screens/result/result_view_presenter.h"
#include "screens/select_level/select_level_presenter.h"
#include "screens/setting/setting_view_presenter.h"
#include "screens/splash/splash_view_presenter.h"
#include "screens/timer/timer_view_presenter.h"
#include "screens/unlock/unlock_level_presenter.h"
#include "screens/win/win_view_presenter.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {
namespace {

TEST_F(ScreenTest, TheBootMakesEveryScreenOnceAndEachPlaysItsRoleForTheScene) {
  Boot();
  // Each screen finds the others by class and "default" from the start.
  EXPECT_NE(Screen<screens::SplashViewPresenter>(), nullptr);
  EXPECT_NE(dynamic_cast<game::IGameplayScreen*>(Screen<screens::GameplayViewPresenter>()), nullptr);
  EXPECT_NE(Screen<screens::SettingViewPresenter>(), nullptr);
  EXPECT_NE(Screen<screens::PauseViewPresenter>(), nullptr);
  EXPECT_NE(dynamic_cast<game::ISelectLevelScreen*>(Screen<screens::SelectLevelPresenter>()), nullptr);
  EXPECT_NE(Screen<screens::WinViewPresenter>(), nullptr);
  EXPECT_NE(dynamic_cast<game::ITimerScreen*>(Screen<screens::TimerViewPresenter>()), nullptr);
  EXPECT_NE(dynamic_cast<game::ILoseScreen*>(Screen<screens::LoseViewPresenter>()), nullptr);
  EXPECT_NE(dynamic_cast<game::IResultScreen*>(Screen<screens::ResultViewPresenter>()), nullptr);
  EXPECT_NE(Screen<screens::UnlockLevelPresenter>(), nullptr);
  // Ten matches the ten classes looked up above, so a screen made twice fails here even when its
  // lookup succeeds.
  EXPECT_EQ(Presenter()->Presenters().size(), 10u);
  for (const char* name : {"GameplayViewPresenter", "SettingViewPresenter", "PauseViewPresenter",
                           "SelectLevelPresenter", "WinViewPresenter", "TimerViewPresenter",
                           "LoseViewPresenter", "ResultViewPresenter", "UnlockLevelPresenter"})
    EXPECT_TRUE(log->Contains(std::string("[Screens] ") + name + " created")) << name;

  // The screens were given the fixture's ad services, and the splash told the player it showed.
  EXPECT_EQ(Context()->Ads().get(), ads.get());
  EXPECT_EQ(Context()->CollapsibleBanner().get(), collapsible.get());
  // Stops the test before front() is called on an empty vector, which would be undefined.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "SplashViewPresenter shown");
}

TEST_F(ScreenTest, TheFirstSessionPlaysTheTopLevelBehindTheGameplayOverlay) {
  Boot();
  // The wait ends as soon as gameplay is up, or fails at the bound of 600. The extra Step gives
  // the report a frame to tell the change.
  ASSERT_TRUE(StepUntil([this] { return Screen<screens::GameplayViewPresenter>()->IsShowing(); }, 600));
  Step();
  // A line starting so (a screen with controls lists them after ": ").
  auto shown = [this](const std::string& line) {
    // rfind from position 0 can match only at the start, so "X shown" also accepts "X shown: a (1,
    // 2)".
    return std::any_of(seen.begin(), seen.end(),
                       [&line](const std::string& l) { return l.rfind(line, 0) == 0; });
  };
  EXPECT_TRUE(shown("GameplayViewPresenter shown"));
  EXPECT_TRUE(shown("ResultViewPresenter shown"));
}

}  // namespace
}  // namespace screens_test
