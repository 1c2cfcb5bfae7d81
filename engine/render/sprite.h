#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/content/asset.h"
#include "engine/math/bounds.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {

class Texture;

// A rectangle of a texture shown as a 2D picture. Sizes and the pivot are in texture pixels;
// world sizes follow from pixelsPerUnit.
class Sprite : public Asset {
 public:
  Sprite() = default;
  // A sprite over `rect` of a texture of the given size; the pivot is normalised (0..1 of the rect).
  static std::shared_ptr<Sprite> Create(std::string texture, const Vector2& textureSize, const Rect& rect,
                                        const Vector2& normalizedPivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.f);

  // The texture's address (or file), and its size in pixels.
  const std::string& texture() const { return texture_; }
  const Vector2& textureSize() const { return textureSize_; }
  // The texture behind the sprite (its address and size), to put into a material; the same
  // object each time.
  std::shared_ptr<Texture> textureAsset() const;
  // The sprite's rectangle on the texture, in pixels.
  const Rect& rect() const { return rect_; }
  // The pivot in pixels from the rectangle's bottom left corner.
  Vector2 pivot() const { return Vector2(pivot_.x * rect_.width, pivot_.y * rect_.height); }
  const Vector2& normalizedPivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // The local box of the sprite in world units, the pivot at the origin (no depth).
  Bounds bounds() const;

 private:
  std::string texture_;
  Vector2 textureSize_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.f;
  mutable std::shared_ptr<Texture> textureAsset_;  // made on first use
};

// Whether the bytes start with the PNG signature. PNG is the one image format read.
bool IsPngData(const void* data, size_t size);

// The pixel size of a PNG without decoding it; false if it is not a readable PNG.
bool ReadImageSize(const std::string& file, int& width, int& height, std::string& error);

}  // namespace engine
