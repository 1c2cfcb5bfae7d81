/*
 * Checks what a level icon shows for its data and state and how it answers a tap. The fixture
 * builds the widgets as children of one UI object and hands them to the icon's public fields. The
 * tests then call BindData, SetState or SetLevel and read the widgets back. Taps are made by
 * invoking the button's onClick, and the tweens on the scaled child tell whether the icon reacted.
 */
#include "screens/select_level/icon_level.h"

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace screens_test {
namespace {

using engine::GameObject;
using screens::CellLevel;
using screens::IconLevel;

class IconLevelTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    GameObject* go = GameObject::CreateUI("Icon");
    icon = go->AddComponent<IconLevel>();
    auto child = [go](const char* name) {
      GameObject* c = GameObject::CreateUI(name);
      c->transform()->SetParent(go->transform(), false);
      return c;
    };
    icon->imgIcon = child("img")->AddComponent<engine::Image>();
    icon->unlockIcon = child("unlock");
    icon->lockIcon = child("lock");
    icon->lockIconAds = {child("ads0"), child("ads1")};
    icon->textLevel = child("text")->AddComponent<engine::Text>();
    icon->gameObjectIcon = child("scaled");
    icon->BtnItem = go->AddComponent<engine::Button>();
  }
  IconLevel* icon = nullptr;
};

TEST_F(IconLevelTest, AnEvenIndexMirrorsTheIconAndMovesTheFirstAdsMark) {
  struct Case {
    int idx;
    float yaw;
    float markX;
  };
  // One icon is bound again for each case, so index 3 after 2 must undo the mirroring and 0 after
  // 3 must bring it back. Zero counts as even.
  for (const Case& c : {Case{2, 180.f, -9.f}, Case{3, 0.f, 0.f}, Case{0, 180.f, -9.f}}) {
    icon->BindData(CellLevel{c.idx, "L" + std::to_string(c.idx)});
    EXPECT_NEAR(icon->imgIcon->transform()->localEulerAngles().y, c.yaw, 0.01f) << c.idx;
    EXPECT_NEAR(icon->unlockIcon->transform()->localEulerAngles().y, c.yaw, 0.01f) << c.idx;
    EXPECT_FLOAT_EQ(icon->lockIconAds[0]->transform()->localPosition().x, c.markX) << c.idx;
    EXPECT_FLOAT_EQ(icon->lockIconAds[0]->transform()->localPosition().y, 26.f) << c.idx;
    EXPECT_EQ(icon->textLevel->text(), "L" + std::to_string(c.idx));
    EXPECT_EQ(icon->gameObject()->name(), "Cell " + std::to_string(c.idx));
  }
  EXPECT_EQ((CellLevel{4, "Jar"}).ToString(), "Idx:4 Name:Jar");
  // SetLevel pads the number to two digits, while BindData shows the name as given.
  icon->SetLevel(7);
  EXPECT_EQ(icon->textLevel->text(), "07");
}

TEST_F(IconLevelTest, OnlyAnOpenLevelScalesWhenTappedAndRebindingTapsOnce) {
  icon->BindData(CellLevel{1, "a"});
  // Binding must replace the click handler, not add a second one; the tween count at the end
  // depends on it.
  icon->BindData(CellLevel{1, "a"});
  icon->SetState(game::LevelState::Lock);
  EXPECT_TRUE(icon->lockIcon->activeSelf());
  EXPECT_FALSE(icon->textLevel->gameObject()->activeSelf());
  icon->BtnItem->onClick.Invoke();
  EXPECT_FALSE(engine::Tweens::IsTweening(icon->gameObjectIcon->transform()));
  icon->SetState(game::LevelState::Playing);
  EXPECT_FALSE(icon->lockIcon->activeSelf());
  icon->BtnItem->onClick.Invoke();
  // Kill returns how many tweens it ended, and a single tap starts three.
  EXPECT_EQ(engine::Tweens::Kill(icon->gameObjectIcon->transform()), 3);
}

}  // namespace
}  // namespace screens_test
