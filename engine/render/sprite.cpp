/*
 * Builds sprites as rectangles over a named texture without loading its pixels, and checks PNG
 * files by signature and header. It also carries the image decoder's implementation, which the
 * texture code calls. World sizes are pixel sizes divided by pixelsPerUnit, so Create keeps that
 * divisor positive.
 */
#include "engine/render/sprite.h"

// The one definition of stb_image in the program. The content is PNG only, so only the PNG decoder
// is built: the others are attack surface for no use. A side beyond 8192 pixels is refused before
// anything is allocated for it.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_MAX_DIMENSIONS 8192
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <cstdio>
#include <cstring>

#include "engine/core/type_registry.h"
#include "engine/render/texture.h"

namespace engine {

ENGINE_REGISTER(Sprite).Base<Asset>();

std::shared_ptr<Sprite> Sprite::Create(std::string texture, const Vector2& textureSize, const Rect& rect,
                                       const Vector2& normalizedPivot, float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  Asset::Adopt(s, &TypeOf<Sprite>());
  s->texture_ = std::move(texture);
  s->textureSize_ = textureSize;
  s->rect_ = rect;
  s->pivot_ = normalizedPivot;
  s->pixelsPerUnit_ = pixelsPerUnit > 0.f ? pixelsPerUnit : 100.f;
  return s;
}

std::shared_ptr<Texture> Sprite::textureAsset() const {
  // Built on demand, so a sprite whose texture is not asked for makes no texture object.
  if (!textureAsset_)
    textureAsset_ =
        Texture::Describe(texture_, static_cast<int>(textureSize_.x), static_cast<int>(textureSize_.y));
  return textureAsset_;
}

Bounds Sprite::bounds() const {
  Vector2 size(rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_);
  // The rectangle's middle lies (0.5 - pivot) of its size away from the pivot: 200x100 pixels at
  // 100 per unit with pivot (0, 0) is 2x1 units centred on (1, 0.5).
  Vector2 centre((0.5f - pivot_.x) * size.x, (0.5f - pivot_.y) * size.y);
  return Bounds(Vector3(centre.x, centre.y, 0.f), Vector3(size.x, size.y, 0.f));
}

bool IsPngData(const void* data, size_t size) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The size is tested first, so memcmp does not read past a shorter buffer.
  return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

bool ReadImageSize(const std::string& file, int& width, int& height, std::string& error) {
  unsigned char head[8] = {};
  size_t got = 0;
  // A file that cannot be opened leaves got at 0 and fails the signature test with the same
  // message.
  if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
    got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
  }
  if (!IsPngData(head, got)) {
    error = "not a PNG image (the only image format read)";
    return false;
  }
  int channels = 0;
  if (stbi_info(file.c_str(), &width, &height, &channels) == 1 && width > 0 && height > 0) return true;
  const char* why = stbi_failure_reason();
  error = std::string("not a readable image") + (why ? std::string(" (") + why + ")" : std::string());
  return false;
}

}  // namespace engine
