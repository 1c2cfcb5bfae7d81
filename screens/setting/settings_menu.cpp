/*
 * Drives a menu that unfolds from its first child. Start collects the items, listens to the main
 * button and stacks the items on its position; each click then runs ToggleMenu, which flips the
 * state, announces it and tweens items and button. An item click goes through SettingsMenuItem to
 * the menu with the index the item took in Awake.
 */
#include "screens/setting/settings_menu.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"

namespace screens {

ENGINE_REGISTER(SettingsMenu)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(spacing, rotationDuration, rotationEase, expandDuration, collapseDuration,
                          expandEase, collapseEase, expandFadeDuration, collapseFadeDuration))
    .Method("ToggleMenu", &SettingsMenu::ToggleMenu);
ENGINE_REGISTER(SettingsMenuItem)
    .Base<engine::Behaviour>()
    .Method("OnItemClick", &SettingsMenuItem::OnItemClick);

void SettingsMenu::Start() {
  engine::Transform* self = transform();
  const int children = self->childCount();
  if (children == 0) {
    engine::Log::Error("SettingsMenu on \"" + name() + "\": no main button (its first child)");
    return;
  }
  // Child 0 is the main button, so four children give three items, taken from children 1 to 3.
  itemsCount = children - 1;
  menuItems.clear();
  // A child without a SettingsMenuItem still takes a slot, which keeps the spacing of those after
  // it; later loops skip the empty slot.
  for (int i = 0; i < itemsCount; ++i)
    menuItems.emplace_back(self->GetChild(i + 1)->gameObject()->GetComponent<SettingsMenuItem>());
  engine::Transform* main = self->GetChild(0);
  mainButton = main->gameObject()->GetComponent<engine::Button>();
  if (engine::Button* button = mainButton.get()) {
    // The listener holds a Ref and checks it, so a click after the menu is gone does nothing.
    engine::Ref<SettingsMenu> menu = this;
    mainButtonToken_ = button->onClick.AddListener([menu] {
      if (SettingsMenu* m = menu.get()) m->ToggleMenu();
    });
  }
  // Drawn above the items that slide out from under it.
  main->SetAsLastSibling();
  auto* mainRect = dynamic_cast<engine::RectTransform*>(main);
  mainButtonPosition = mainRect != nullptr ? mainRect->anchoredPosition() : engine::Vector2();
  for (const auto& item : menuItems)
    if (SettingsMenuItem* it = item.get(); it != nullptr && it->rectTrans)
      it->rectTrans->SetAnchoredPosition(mainButtonPosition);
}

void SettingsMenu::OnDestroy() {
  if (engine::Button* button = mainButton.get()) button->onClick.RemoveListener(mainButtonToken_);
}

// Listeners hear the new state before any item starts to move. With spacing (0, -80), item 0 opens
// to 80 below the main button and item 2 to 240 below; closing brings them all back to its
// position.
void SettingsMenu::ToggleMenu() {
  isExpanded = !isExpanded;
  OnToggleMenu.Invoke(isExpanded);
  for (int i = 0; i < static_cast<int>(menuItems.size()); ++i) {
    SettingsMenuItem* item = menuItems[i].get();
    if (item == nullptr) continue;
    if (isExpanded) {
      if (item->rectTrans)
        engine::Tweens::AnchorPos(item->rectTrans.get(),
                                  mainButtonPosition + spacing * static_cast<float>(i + 1), expandDuration)
            .SetEase(expandEase);
      if (engine::Image* image = item->img.get()) {
        engine::Color c = image->color();
        // Starts from clear so that the fade in runs its full range.
        c.a = 0;
        image->SetColor(c);
        engine::Tweens::Fade(image, 1.f, expandFadeDuration);
      }
    } else {
      if (item->rectTrans)
        engine::Tweens::AnchorPos(item->rectTrans.get(), mainButtonPosition, collapseDuration)
            .SetEase(collapseEase);
      if (engine::Image* image = item->img.get()) engine::Tweens::Fade(image, 0.f, collapseFadeDuration);
    }
  }
  if (engine::Button* button = mainButton.get()) {
    engine::Transform* t = button->transform();
    // Turning back to zero first gives each toggle the same half turn; otherwise the second would
    // start at its own target of 180 and not move.
    t->SetLocalEulerAngles(engine::Vector3::zero());
    engine::Tweens::LocalRotate(t, engine::Vector3(0, 0, 180), rotationDuration).SetEase(rotationEase);
  }
}

void SettingsMenu::OnItemClick(int index) {
  static constexpr const char* kItems[] = {"Music", "Sounds", "Vibration"};
  if (index >= 0 && index < 3) engine::Log::Info(kItems[index]);
}

void SettingsMenuItem::Awake() {
  img = GetComponent<engine::Image>();
  rectTrans = dynamic_cast<engine::RectTransform*>(transform());
  if (engine::Transform* parent = transform()->parent())
    settingsMenu = parent->gameObject()->GetComponent<SettingsMenu>();
  // Must be read while the main button is still the first child, before Start moves it last:
  // sibling 1 becomes index 0.
  index = transform()->GetSiblingIndex() - 1;
}

void SettingsMenuItem::OnItemClick() {
  if (SettingsMenu* menu = settingsMenu.get()) menu->OnItemClick(index);
}

}  // namespace screens
