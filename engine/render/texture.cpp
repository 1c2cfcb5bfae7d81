/*
 * Holds texture pixels in main memory: PNG bytes are decoded into a Texture2D, and render textures
 * are arrays that are written, copied, and read back through the active one. Pixels lie in rows
 * from the bottom up, at index y * width + x. A render texture without a buffer reads as clear,
 * and copies of equal size share one buffer until one of them is written, so pixel writes must go
 * through Own.
 */
#include "engine/render/texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/render/sprite.h"
#include "engine/runtime/runtime.h"

namespace engine {

ENGINE_REGISTER(Texture).Base<Asset>();
ENGINE_REGISTER(Texture2D).Base<Texture>();
ENGINE_REGISTER(RenderTexture).Base<Texture>();

std::shared_ptr<Texture> Texture::Describe(std::string address, int width, int height) {
  auto t = std::make_shared<Texture>();
  Asset::Adopt(t, &TypeOf<Texture>());
  // The name is set before the address is moved away; the other order would name the texture from
  // a moved-from string.
  t->SetName(address);
  t->SetAddress(std::move(address));
  t->width_ = width;
  t->height_ = height;
  return t;
}

namespace {

// The decoder grows its buffer to each chunk's declared length before reading it: a short file that
// declares a 2 GB chunk must be refused first.
bool ChunksFit(const std::vector<uint8_t>& png) {
  size_t at = 8;                  // past the signature
  while (at + 8 <= png.size()) {  // a chunk's length and type are there: its data and CRC must be too
    const size_t length = (size_t{png[at]} << 24) | (size_t{png[at + 1]} << 16) | (size_t{png[at + 2]} << 8) |
                          size_t{png[at + 3]};
    // The 12 bytes are a chunk's length, type and CRC around its data. Comparing with what is
    // left, instead of adding to the position, cannot wrap, and the first test keeps the
    // subtraction from going below zero. A chunk at 8 with 13 data bytes needs a file of at least
    // 33 bytes.
    if (png.size() - at < 12 || length > png.size() - at - 12) return false;
    at += 12 + length;
  }
  return true;
}

struct RenderState {
  // Weak, so being active does not keep a render texture alive: once its last owner lets go,
  // active() gives null.
  std::weak_ptr<Object> active;
};

RenderState& R() {
  static RenderState s;
  return s;
}

const bool kRegistered = [] {
  Runtime::AddReset(ResetStage::Services, [] { RenderTexture::ResetStatics(); });
  return true;
}();

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

Vector2 Texture::texelSize() const {
  // A side of zero gives 0 instead of a division by zero; a 4x2 texture gives (0.25, 0.5).
  return Vector2(width_ > 0 ? 1.f / static_cast<float>(width_) : 0.f,
                 height_ > 0 ? 1.f / static_cast<float>(height_) : 0.f);
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height) {
  auto t = std::make_shared<Texture2D>();
  Asset::Adopt(t, &TypeOf<Texture2D>());
  t->Reinitialize(width, height);
  return t;
}

bool Texture2D::Reinitialize(int width, int height) {
  // A refused size leaves the old size and pixels as they were. Zero is allowed and gives an empty
  // pixel array.
  if (width < 0 || height < 0) {
    Log::Error("Texture2D: invalid size " + std::to_string(width) + "x" + std::to_string(height));
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32(0, 0, 0, 0));
  return true;
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes, std::string* error) {
  if (!IsPngData(bytes.data(), bytes.size())) {
    if (error) *error = "not a PNG image (the only image format read)";
    return false;
  }
  if (!ChunksFit(bytes)) {
    if (error) *error = "cannot decode image: a PNG chunk runs past the end of the file";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four bytes per pixel whatever the file holds, which the copy below
  // relies on when it steps by 4.
  unsigned char* data =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (data == nullptr) {
    if (error) *error = std::string("cannot decode image: ") + stbi_failure_reason();
    return false;
  }
  // The failure returns all come before this, so a load that fails leaves the old pixels in place.
  Reinitialize(w, h);
  // Image rows run top to bottom; texture rows bottom to top.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With h = 3, texture row 0 is read from image row 2.
      const unsigned char* p = data + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
      pixels_[static_cast<size_t>(Index(x, y))] = Color32(p[0], p[1], p[2], p[3]);
    }
  stbi_image_free(data);
  return true;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot open";
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto t = Create(0, 0);
  std::string why;
  if (!t->LoadImage(bytes, &why)) {
    error = file + ": " + why;
    return nullptr;
  }
  return t;
}

// Brings a coordinate inside the texture by wrapping or clamping. Both sides must be above zero,
// since the wrap divides by them.
int Texture2D::Index(int x, int y) const {
  if (wrapMode == TextureWrapMode::Repeat) {
    // The % operator keeps the sign of its left side, so the width is added and the remainder
    // taken again: x = -1 at width 4 goes to -1, then 3, and stays 3.
    x = ((x % width_) + width_) % width_;
    y = ((y % height_) + height_) % height_;
  } else {
    x = Clamp(x, 0, width_ - 1);
    y = Clamp(y, 0, height_ - 1);
  }
  return y * width_ + x;
}

Color Texture2D::GetPixel(int x, int y) const {
  // An empty texture has no valid index, so this must come before Index.
  if (pixels_.empty()) return Color::clear();
  return Color(pixels_[static_cast<size_t>(Index(x, y))]);
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  // Writes outside the texture go nowhere (reads clamp, writes do not).
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y * width_ + x)] = Color32(c);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  // Takes the one texel the point falls in, without blending. Rounding down keeps points just
  // below 0 outside the texture, to be wrapped or clamped: u = -0.1 at width 4 gives -0.4, so
  // texel -1.
  int x = static_cast<int>(std::floor(u * static_cast<float>(width_)));
  int y = static_cast<int>(std::floor(v * static_cast<float>(height_)));
  return GetPixel(x, y);
}

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  out.reserve(pixels_.size());
  for (auto& p : pixels_) out.push_back(Color(p));
  return out;
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  // The count must match exactly, because the index arithmetic relies on the array holding width *
  // height pixels. On a mismatch nothing is written.
  if (pixels.size() != pixels_.size()) {
    Log::Error("Texture2D.SetPixels32: " + std::to_string(pixels.size()) + " pixels given for a " +
               std::to_string(width_) + "x" + std::to_string(height_) + " texture");
    return;
  }
  pixels_ = pixels;
}

void Texture2D::SetPixels(const std::vector<Color>& pixels) {
  if (pixels.size() != pixels_.size()) {
    Log::Error("Texture2D.SetPixels: " + std::to_string(pixels.size()) + " pixels given for a " +
               std::to_string(width_) + "x" + std::to_string(height_) + " texture");
    return;
  }
  for (size_t i = 0; i < pixels.size(); ++i) pixels_[i] = Color32(pixels[i]);
}

// Copies from whichever render texture is active, so SetActive must come first; without one, an
// error is logged and nothing changes.
void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps) {
  (void)recalculateMipMaps;
  RenderTexture* rt = RenderTexture::active();
  if (rt == nullptr) {
    Log::Error("Texture2D.ReadPixels: no active render texture to read from");
    return;
  }
  const int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
  const int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int rx = sx + x, ry = sy + y;
      // Source pixels outside the render texture are skipped, leaving the destination pixel as it
      // was.
      if (rx < 0 || ry < 0 || rx >= rt->width() || ry >= rt->height()) continue;
      SetPixel(destX + x, destY + y, rt->GetPixel(rx, ry));
    }
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
  (void)updateMipmaps;
  // Pixel writes have already taken effect by now; this only counts the call and can drop the
  // readable flag.
  ++applyCount_;
  if (makeNoLongerReadable) readable_ = false;
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depth) {
  (void)kRegistered;
  auto t = std::make_shared<RenderTexture>();
  Asset::Adopt(t, &TypeOf<RenderTexture>());
  t->width_ = std::max(0, width);
  t->height_ = std::max(0, height);
  t->depth_ = depth;
  t->Create();
  return t;
}

bool RenderTexture::Create() {
  pixels_.reset();  // clear until written
  created_ = true;
  return true;
}

// The size is kept, so a later SetPixel, Clear or CopyFrom creates the texture again at that size.
void RenderTexture::Release() {
  pixels_.reset();
  created_ = false;
}

// Returns a buffer that no other render texture shares, ready to be written. With keep the present
// pixels carry over, or clear ones if there were none; without it the buffer is filled with the
// given colour.
RenderTexture::Pixels& RenderTexture::Own(bool keep, Color32 fill) {
  // A use count above 1 means CopyFrom shared the buffer, and writing in place would change the
  // other texture too.
  if (pixels_ == nullptr || pixels_.use_count() > 1) {
    if (keep && pixels_ != nullptr)
      pixels_ = std::make_shared<Pixels>(*pixels_);
    else
      pixels_ = std::make_shared<Pixels>(Size(), keep ? Color32(0, 0, 0, 0) : fill);
  } else if (!keep) {
    std::fill(pixels_->begin(), pixels_->end(), fill);
  }
  return *pixels_;
}

void RenderTexture::Clear(const Color& c) {
  if (!created_) Create();
  const Color32 fill(c);
  // Full clear is stored as no buffer at all; a copy sharing the old buffer still keeps its
  // pixels.
  if (fill == Color32(0, 0, 0, 0))
    pixels_.reset();
  else
    Own(false, fill);
}

Color RenderTexture::GetPixel(int x, int y) const {
  // Reads outside give clear here, where a Texture2D would wrap or clamp them.
  if (!created_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  if (pixels_ == nullptr) return Color::clear();
  return Color((*pixels_)[static_cast<size_t>(y * width_ + x)]);
}

void RenderTexture::SetPixel(int x, int y, const Color& c) {
  if (!created_) Create();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Own(true)[static_cast<size_t>(y * width_ + x)] = Color32(c);
}

void RenderTexture::CopyFrom(const RenderTexture& source) {
  if (&source == this) return;
  if (!created_) Create();
  if (!source.created_ || source.width_ <= 0 || source.height_ <= 0 || source.pixels_ == nullptr) {
    pixels_.reset();
    return;
  }
  if (source.width_ == width_ && source.height_ == height_) {
    // No pixels are copied; the next write to either texture makes Own split them.
    pixels_ = source.pixels_;
    return;
  }
  const std::shared_ptr<const Pixels> from = source.pixels_;  // kept alive while ours is replaced
  Pixels& to = Own(false);
  // Picks the nearest source pixel by whole-number division: going from width 4 to 2, x = 1 reads
  // column 2; from 2 to 4, x = 3 reads column 1.
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      to[static_cast<size_t>(y) * width_ + x] =
          (*from)[static_cast<size_t>(y * source.height_ / height_) * source.width_ +
                  x * source.width_ / width_];
}

RenderTexture* RenderTexture::active() {
  auto o = R().active.lock();
  return o ? dynamic_cast<RenderTexture*>(o.get()) : nullptr;
}

void RenderTexture::SetActive(RenderTexture* rt) {
  R().active = rt ? rt->WeakFromThis() : std::weak_ptr<Object>();
}

// There is no pool: each call makes a new texture, and releasing one only drops its pixels while
// the caller's pointer stays valid.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth) {
  return Create(width, height, depth);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
  if (rt) rt->Release();
}

void RenderTexture::ResetStatics() { R() = RenderState{}; }

}  // namespace engine
