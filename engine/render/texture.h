#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };

// A picture's size and sampling settings.
class Texture : public Asset {
 public:
  // A texture known by its address and size only: nothing is read (headless nothing samples it).
  static std::shared_ptr<Texture> Describe(std::string address, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  Vector2 texelSize() const;

  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Clamp;

 protected:
  int width_ = 0;
  int height_ = 0;
};

// A texture whose pixels live in memory: read and written by the game, row 0 at the bottom.
// Writes are kept until Apply, which counts uploads (headless: there is no GPU copy).
class Texture2D : public Texture {
 public:
  Texture2D() = default;
  // A texture of the given size, every pixel clear (0, 0, 0, 0).
  static std::shared_ptr<Texture2D> Create(int width, int height);
  // Decodes a PNG (the one image format read); null with `error` set when it cannot.
  static std::shared_ptr<Texture2D> LoadFromFile(const std::string& file, std::string& error);
  bool LoadImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

  // Coordinates outside the texture are clamped to its edge (wrap mode Repeat wraps them).
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  // u, v in 0..1, nearest pixel.
  Color GetPixelBilinear(float u, float v) const;
  std::vector<Color32> GetPixels32() const { return pixels_; }
  const std::vector<Color32>& pixels() const { return pixels_; }
  std::vector<Color> GetPixels() const;
  // Sizes must match the texture's; a wrong size is ignored with an error logged.
  void SetPixels32(const std::vector<Color32>& pixels);
  void SetPixels(const std::vector<Color>& pixels);
  // Copies pixels from the active render texture (source rect in its pixels) to (destX, destY).
  // Nothing happens, with an error logged, when no render texture is active.
  void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  // Changes the size; the pixels become clear.
  bool Reinitialize(int width, int height);

  int applyCount() const { return applyCount_; }
  bool isReadable() const { return readable_; }

 private:
  int Index(int x, int y) const;
  std::vector<Color32> pixels_;
  int applyCount_ = 0;
  bool readable_ = true;
};

// A texture a camera can render into. Headless cameras draw nothing, so its pixels are whatever
// the game wrote (SetPixel, Clear); ReadPixels copies them out.
// A screen-size texture is 8 MB and a post-process copies it several times a frame: a copy of the
// same size shares the pixels until one side writes, and a texture nobody wrote holds no pixels.
class RenderTexture : public Texture {
 public:
  RenderTexture() = default;
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depth = 0);

  int depth() const { return depth_; }
  bool Create();
  void Release();
  bool IsCreated() const { return created_; }
  void Clear(const Color& c);
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  // This texture's pixels become `source`'s, scaled to this size (nearest pixel).
  void CopyFrom(const RenderTexture& source);

  // The render texture ReadPixels reads from (null: the screen, which has no pixels headless).
  static RenderTexture* active();
  static void SetActive(RenderTexture* rt);
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);
  static void ResetStatics();

  // Whether this texture and `other` hold the very same pixel memory (a copy nobody wrote to since).
  bool SharesPixelsWith(const RenderTexture& other) const {
    return pixels_ != nullptr && pixels_ == other.pixels_;
  }

 private:
  using Pixels = std::vector<Color32>;
  // The pixels, alone to this texture from here on; a fresh buffer when they were shared or
  // never written, filled with `fill` unless `keep` asks for the present pixels.
  Pixels& Own(bool keep, Color32 fill = Color32(0, 0, 0, 0));
  size_t Size() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_); }

  // Null: every pixel clear. Shared with other textures until one of them writes.
  std::shared_ptr<Pixels> pixels_;
  int depth_ = 0;
  bool created_ = false;
};

}  // namespace engine
