/*
 * Drives the level cheat panel the way a player would: text goes into its input field, the load
 * button's click is invoked, and the resulting "playlv" broadcasts are compared with the numbers
 * expected. The fixture builds a small panel by hand and collects the broadcasts; the second test
 * keeps that collector but takes its panel from the shipped template.
 */
#include "screens/cheat/cheat_level.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/ui/canvas.h"
#include "framework/messaging/messenger.h"
#include "screens/core/screen_views.h"

namespace screens_test {
namespace {

// The debug panel below a root of its own, its presenter made without a scene.
class CheatLevelTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::GameObject* root = engine::GameObject::CreateUI("CheatRoot");
    engine::GameObject* go = engine::GameObject::CreateUI("CheatLevelView");
    go->transform()->SetParent(root->transform(), false);
    go->AddComponent<engine::Canvas>();
    go->AddComponent<engine::GraphicRaycaster>();
    view = go->AddComponent<screens::CheatLevelView>();
    view->inputField = Child(go, "Input")->AddComponent<engine::InputField>();
    view->loadBtn = Child(go, "Load")->AddComponent<engine::Button>();
    // The root's transform is all the presenter gets to find its view by, so the view already
    // hangs below the root here.
    presenter = std::make_shared<screens::CheatLevelPresenter>(nullptr, root->transform());
    presenter->Inititalize();
    // Broadcasts are appended, so a test can tell none at all from a wrong number or a repeated
    // one.
    framework::Messenger::AddListener<int>("playlv", [this](int order) { played.push_back(order); });
  }
  static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* child = engine::GameObject::CreateUI(name);
    child->transform()->SetParent(parent->transform(), false);
    return child;
  }

  screens::CheatLevelView* view = nullptr;
  std::shared_ptr<screens::CheatLevelPresenter> presenter;
  std::vector<int> played;
};

TEST_F(CheatLevelTest, LoadPlaysTheTypedLevelOnlyWhenTheWholeFieldIsA32BitNumber) {
  ASSERT_EQ(presenter->View(), view);
  struct Case {
    const char* typed;
    std::vector<int> played;
  };
  // 2147483647 is the largest 32-bit int and is played; one more plays nothing. "42abc" and "4.5"
  // begin with a valid number, so a parser that stops at the first bad character would fail here.
  const std::vector<Case> cases = {
      {"42", {42}},       {"0", {0}},  {"-3", {-3}},           {"2147483647", {2147483647}},
      {"2147483648", {}}, {"abc", {}}, {"42abc", {}},          {"", {}},
      {"4 2", {}},        {"4.5", {}}, {"99999999999999", {}},
  };
  for (const Case& c : cases) {
    // One fixture serves all the cases, so the broadcasts of the previous case have to go first.
    played.clear();
    view->inputField->SetText(c.typed);
    view->loadBtn->onClick.Invoke();
    EXPECT_EQ(played, c.played) << '"' << c.typed << '"';
  }
}

TEST_F(CheatLevelTest, TheShippedTemplateLoadsTheTypedLevel) {
  // A root of its own keeps the fixture's hand-made panel out of the subtree the new presenter is
  // given.
  engine::GameObject* root = engine::GameObject::CreateUI("PlacedRoot");
  ASSERT_NE(screens::PlaceView(root->transform(), "screens/CheatLevelView", screens::ScreenLayer::Dialog),
            nullptr);
  auto placed = std::make_shared<screens::CheatLevelPresenter>(nullptr, root->transform());
  placed->Inititalize();
  screens::CheatLevelView* shown = placed->View();
  ASSERT_NE(shown, nullptr);
  shown->inputField->SetText("42");
  shown->loadBtn->onClick.Invoke();
  // Exactly one 42: the fixture's own presenter is still alive and must not answer a click on this
  // other panel.
  EXPECT_EQ(played, (std::vector<int>{42}));
}

}  // namespace
}  // namespace screens_test
