#include "screens/setting/settings_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/ui/canvas.h"

namespace screens_test {
namespace {

class SettingsMenuTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* root = engine::GameObject::CreateUI("Menu");
    root->transform()->SetParent(canvas->transform(), false);
    menu = root->AddComponent<screens::SettingsMenu>();
    menu->spacing = {0, -150};
    engine::GameObject* main = engine::GameObject::CreateUI("Main");
    main->transform()->SetParent(root->transform(), false);
    main->AddComponent<engine::Image>();
    main->AddComponent<engine::Button>();
    static_cast<engine::RectTransform*>(main->transform())->SetAnchoredPosition({100, 200});
    for (const char* name : {"Music", "Sounds", "Vibration"}) {
      engine::GameObject* item = engine::GameObject::CreateUI(name);
      item->transform()->SetParent(root->transform(), false);
      item->AddComponent<engine::Image>();
      items.push_back(item->AddComponent<screens::SettingsMenuItem>());
    }
    mainButton = main;
    Step();
  }
  engine::Vector2 At(int i) const { return items[i]->rectTrans->anchoredPosition(); }

  screens::SettingsMenu* menu = nullptr;
  engine::GameObject* mainButton = nullptr;
  std::vector<screens::SettingsMenuItem*> items;
};

TEST_F(SettingsMenuTest, ItemsSlideOutInStepsOfTheSpacingAndBackUnderTheMainButton) {
  EXPECT_EQ(menu->ItemsCount(), 3);
  EXPECT_EQ(mainButton->transform()->GetSiblingIndex(), 3);  // drawn above the items
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items[i]->Index(), i);
    EXPECT_EQ(At(i), engine::Vector2(100, 200));
  }
  std::vector<bool> told;
  menu->OnToggleMenu.Add([&told](bool expanded) { told.push_back(expanded); });

  mainButton->GetComponent<engine::Button>()->onClick.Invoke();
  Step(60);
  EXPECT_TRUE(menu->IsExpanded());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(At(i), engine::Vector2(100, 200 - 150.f * (i + 1))) << i;
    EXPECT_FLOAT_EQ(items[i]->img->color().a, 1.f);
  }
  EXPECT_FLOAT_EQ(mainButton->transform()->localEulerAngles().z, 180.f);

  menu->ToggleMenu();
  Step(60);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(At(i), engine::Vector2(100, 200)) << i;
    EXPECT_FLOAT_EQ(items[i]->img->color().a, 0.f);
  }
  EXPECT_EQ(told, (std::vector<bool>{true, false}));

  for (int i = 0; i < 3; ++i) items[i]->OnItemClick();
  for (const char* line : {"Music", "Sounds", "Vibration"}) EXPECT_TRUE(log->Contains(line)) << line;
}

}  // namespace
}  // namespace screens_test
