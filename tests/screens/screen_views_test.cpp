/*
 * Checks that a screen view is loaded by address, placed under a canvas on the sorting layer asked
 * for, and refused with a logged error when its template is unusable. The views come from the
 * content folder named by PUZZLE_CONTENT, so the fixture sets that root before PlaceView is
 * called.
 */
#include "screens/core/screen_views.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/content/assets.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace screens_test {
namespace {

class ScreenViewsTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // A skip in SetUp returns at once and keeps the test body from running, so canvas is not used
    // while it is still null.
    if (std::getenv("PUZZLE_CONTENT") == nullptr) GTEST_SKIP() << "PUZZLE_CONTENT is not set";
    engine::Assets::SetRoot(std::getenv("PUZZLE_CONTENT"));
    engine::Screen::SetResolution(1080, 1920);
    canvas = engine::GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  engine::GameObject* canvas = nullptr;
};

TEST_F(ScreenViewsTest, AViewIsPlacedBelowTheCanvasOnItsLayerAndAFullScreenCatchesEveryFinger) {
  engine::GameObject* view =
      screens::PlaceView(canvas->transform(), "test/screens/FullPanel", screens::ScreenLayer::FullScreen);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->transform()->parent(), canvas->transform());
  EXPECT_EQ(view->GetComponent<engine::Canvas>()->sortingOrder(), 20);
  EXPECT_FALSE(view->activeSelf());  // as authored: shown by its presenter
  // An inactive view takes no touches, so it is switched on before the pointer checks.
  view->SetActive(true);
  // Two points lie 5 pixels from opposite corners of the 1080 by 1920 screen and one at its
  // centre, so a panel smaller than the screen would fail.
  for (engine::Vector2 p : {engine::Vector2(5, 5), engine::Vector2(540, 960), engine::Vector2(1075, 1915)})
    EXPECT_TRUE(engine::UI::IsPointerOverInterface(p)) << p;
  EXPECT_EQ(engine::UI::ClickAt({540, 500}), view->transform()->Find("closeBtn")->gameObject());
}

TEST_F(ScreenViewsTest, ABrokenViewTemplateIsRefusedWithWhatIsWrong) {
  struct Case {
    const char* address;
    const char* error;
  } cases[] = {
      {"test/screens/Missing", "Screen view \"test/screens/Missing\": "},
      {"test/screens/NoCanvas", "Screen view \"test/screens/NoCanvas\": its root has no Canvas"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screens::PlaceView(canvas->transform(), c.address, screens::ScreenLayer::Overlay), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.error)) << c.address;
  }
  // A refused template must leave nothing behind: the one without a Canvas does load, yet must not
  // stay under the parent.
  EXPECT_EQ(canvas->transform()->childCount(), 0);
}

}  // namespace
}  // namespace screens_test
