#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace screens {

class SettingsMenuItem;

// An expandable menu: its first child is the main button, the others are items that slide out
// from it in steps of `spacing` and fade in, and slide back and fade out.
class SettingsMenu : public engine::Behaviour {
 public:
  // Content fields.
  engine::Vector2 spacing;        // space between menu items
  float rotationDuration = 0.3f;  // main button rotation
  int rotationEase = 0;
  float expandDuration = 0.3f;
  float collapseDuration = 0.3f;
  int expandEase = 0;
  int collapseEase = 0;
  float expandFadeDuration = 0.3f;
  float collapseFadeDuration = 0.3f;

  // The new expanded state.
  engine::Event<bool> OnToggleMenu;

  void Start() override;
  void OnDestroy() override;
  void ToggleMenu();
  void OnItemClick(int index);

  bool IsExpanded() const { return isExpanded; }
  int ItemsCount() const { return itemsCount; }

 private:
  engine::Ref<engine::Button> mainButton;
  std::vector<engine::Ref<SettingsMenuItem>> menuItems;
  bool isExpanded = false;
  engine::Vector2 mainButtonPosition;
  int itemsCount = 0;
  engine::ListenerToken mainButtonToken_;
};

// One item of a SettingsMenu, at its sibling position after the main button.
class SettingsMenuItem : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> img;
  engine::Ref<engine::RectTransform> rectTrans;

  void Awake() override;
  int Index() const { return index; }
  // Bound by content, if at all.
  void OnItemClick();

 private:
  engine::Ref<SettingsMenu> settingsMenu;
  int index = 0;
  engine::Ref<engine::Button> button;  // authored; the item does not bind it
};

}  // namespace screens
