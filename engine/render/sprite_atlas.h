#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/render/sprite.h"

namespace engine {

// Named sprites cut from one texture. Content reaches one as "atlas[name]"; the file is
//   {"texture": ADDRESS, "pixelsPerUnit": N,
//    "sprites": [{"name": "Icon", "rect": [x, y, w, h], "pivot": [px, py], "pixelsPerUnit": N}, ...]}
// where each sprite's rect, pivot and pixelsPerUnit are as in a sprite descriptor (the atlas's
// pixelsPerUnit is the default of its sprites).
class SpriteAtlas : public Asset {
 public:
  const std::string& texture() const { return texture_; }
  const std::vector<std::shared_ptr<Sprite>>& sprites() const { return sprites_; }
  // Null when the atlas has no sprite of that name.
  std::shared_ptr<Sprite> GetSprite(const std::string& name) const;

  std::shared_ptr<Asset> FindPart(const std::string& name, std::string& error) const override;

  // Sprite names are unique in an atlas; false (and nothing added) for a name it has.
  bool Add(std::shared_ptr<Sprite> sprite);
  void SetTexture(std::string texture) { texture_ = std::move(texture); }

 private:
  std::string texture_;
  std::vector<std::shared_ptr<Sprite>> sprites_;
};

}  // namespace engine
