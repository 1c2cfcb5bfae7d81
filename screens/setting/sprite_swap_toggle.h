#pragma once

#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace screens {

// Swaps a toggle's picture between its on and off sprites as the toggle changes.
class SpriteSwapToggle : public engine::Behaviour {
 public:
  // Content fields.
  engine::Ref<engine::Toggle> toggle;
  engine::Ref<engine::Image> graphicImage;
  engine::AssetRef<engine::Sprite> onSprite;
  engine::AssetRef<engine::Sprite> offSprite;
  // Authored beside the picture; the toggle does not change them.
  engine::Ref<engine::Image> iconImage;
  engine::AssetRef<engine::Sprite> onIcon;
  engine::AssetRef<engine::Sprite> offIcon;

  void Awake() override;
  void ValueChangeHandler(bool value);
};

}  // namespace screens
