#pragma once

#include <memory>

#include "engine/content/asset.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

// A sprite-shaped mask for the renderers that interact with masks. Headless nothing is drawn, so
// it masks nothing; what game code uses is its world box (its sprite's box carried by its
// transform) and its enabled switch, both from the Renderer base.
class SpriteMask : public Renderer {
 public:
  Sprite* sprite() const { return spriteField.get(); }
  void SetSprite(std::shared_ptr<Sprite> s);

  // Empty (at the object's origin) without a sprite.
  Bounds localBounds() const override;

  // Content fields.
  AssetRef<Sprite> spriteField;  // "sprite"
  float alphaCutoff = 0.2f;      // texels at or below this alpha lie outside the mask
};

}  // namespace engine
