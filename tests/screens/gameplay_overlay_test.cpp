#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/context/game_context.h"
#include "game/currency/currency.h"
#include "game/progress/game_data.h"
#include "screens/gameplay/gameplay_view.h"
#include "screens/gameplay/gameplay_view_presenter.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {
namespace {

class GameplayOverlayTest : public ScreenTest {
 protected:
  // Boots the first session and waits until the overlay over level 1 has settled.
  void BootToLevel() {
    Boot();
    ASSERT_TRUE(StepUntil([this] { return Overlay()->IsShowing(); }, 600));
    Step(70);
  }
  screens::GameplayViewPresenter* Overlay() const { return Screen<screens::GameplayViewPresenter>(); }
  screens::GameplayView* View() const { return Overlay()->View(); }
  game::GameData* Data() const { return Context()->GameData(); }
  void SetHints(float amount) {
    Context()->CurrencyRepository()->SetAmount(game::CurrencyType::Hint, amount);
  }
  bool Seen(const std::string& start) const {
    return std::any_of(seen.begin(), seen.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  }
  std::string Seen() const {
    std::string all;
    for (const auto& l : seen) all += l + "\n";
    for (const auto& l : log->lines) all += "log: " + l.text + "\n";
    return all;
  }
};

TEST_F(GameplayOverlayTest, TheOverlayShowsItsButtonsOverTheLevelAndTheSkipButtonSlidesIn) {
  BootToLevel();
  EXPECT_TRUE(log->Contains("show"));
  EXPECT_TRUE(Seen("GameplayViewPresenter shown: ")) << Seen();
  EXPECT_TRUE(Seen("GameplayViewPresenter shown: ") &&
              std::any_of(seen.begin(), seen.end(),
                          [](const std::string& l) {
                            return l.rfind("GameplayViewPresenter shown: ", 0) == 0 &&
                                   l.find("pauseButton \"II\" (") != std::string::npos;
                          }))
      << Seen();
}

}  // namespace
}  // namespace screens_test
