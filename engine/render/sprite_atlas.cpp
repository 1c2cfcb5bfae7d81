/*
 * Finds an atlas's sprites by name with a linear scan; FindPart turns a miss into an error naming
 * the atlas, and Add uses the same scan to refuse duplicates.
 */
#include "engine/render/sprite_atlas.h"

#include "engine/core/type_registry.h"

namespace engine {

ENGINE_REGISTER(SpriteAtlas).Base<Asset>();

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  for (const auto& s : sprites_)
    if (s->name() == name) return s;
  return nullptr;
}

std::shared_ptr<Asset> SpriteAtlas::FindPart(const std::string& name, std::string& error) const {
  if (auto s = GetSprite(name)) return s;
  error = "the atlas \"" + address() + "\" has no sprite \"" + name + "\"";
  return nullptr;
}

bool SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
  // Null is refused too, before its name is read.
  if (!sprite || GetSprite(sprite->name())) return false;
  sprites_.push_back(std::move(sprite));
  return true;
}

}  // namespace engine
