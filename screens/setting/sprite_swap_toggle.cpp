/*
 * Listens to a toggle and gives the picture the sprite that matches each new value. The sprite is
 * set on a change, so the authored picture stays until the first one.
 */
#include "screens/setting/sprite_swap_toggle.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"

namespace screens {

ENGINE_REGISTER(SpriteSwapToggle)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(toggle, graphicImage, onSprite, offSprite, iconImage, onIcon, offIcon))
    .Method("ValueChangeHandler", &SpriteSwapToggle::ValueChangeHandler);

void SpriteSwapToggle::Awake() {
  // Checked on each call, so a toggle that outlives this component calls nothing.
  engine::Ref<SpriteSwapToggle> self = this;
  if (engine::Toggle* t = toggle.get())
    t->onValueChanged.AddListener([self](bool value) {
      if (SpriteSwapToggle* swap = self.get()) swap->ValueChangeHandler(value);
    });
}

void SpriteSwapToggle::ValueChangeHandler(bool value) {
  if (engine::Image* image = graphicImage.get())
    image->SetSprite(value ? onSprite.shared() : offSprite.shared());
}

}  // namespace screens
