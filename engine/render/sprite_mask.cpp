/*
 * Registers the mask's content fields and answers its local box with that of the sprite it holds,
 * or a default box while it holds none.
 */
#include "engine/render/sprite_mask.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"

namespace engine {

ENGINE_REGISTER(SpriteMask)
    .Base<Renderer>()
    .Field("sprite", &SpriteMask::spriteField)
    .Fields(ENGINE_FIELDS(alphaCutoff));

void SpriteMask::SetSprite(std::shared_ptr<Sprite> s) {
  spriteField = AssetRef<Sprite>(s ? s->address() : "", std::move(s));
}

Bounds SpriteMask::localBounds() const { return spriteField ? spriteField->bounds() : Bounds(); }

}  // namespace engine
