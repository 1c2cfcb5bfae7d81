/*
 * Keeps a mask with one byte for each pixel of a surface sprite, 255 covered and 0 erased, and
 * stamps a brush into it. Update turns screen strokes into mask pixels, and ScratchLine lays them
 * down as a row of ScratchAt dabs. A running sum of erased amounts over the counted pixels gives
 * the erased share without a scan. Each change raises a version number, which ScratchCardProgress
 * compares with the last it saw to decide when to measure and notify. Update does nothing until
 * the card is initialized, while the drawing and filling calls initialize it themselves.
 */
#include "engine/render/scratch_card.h"

#include <algorithm>
#include <cmath>

#include "engine/content/assets.h"
#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"

namespace engine {

ENGINE_REGISTER(ScratchCard)
    .Base<Behaviour>()
    .Fields(ENGINE_FIELDS(surfaceMaterial, brushMaterial, brushSize, surface, mode, renderType, brushOffset,
                          inputEnabled));
ENGINE_REGISTER(ScratchCardProgress)
    .Base<Behaviour>()
    .Fields(ENGINE_FIELDS(card, progressMaterial, sampleSourceTexture, accuracy));

namespace {

constexpr int kDefaultBrushPixels = 64;  // a round brush when the brush material has no texture

}  // namespace

SpriteRenderer* ScratchCard::SurfaceRenderer() const {
  Transform* t = surface.get();
  return t != nullptr ? t->gameObject()->GetComponent<SpriteRenderer>() : nullptr;
}

// Sizes the mask from the sprite's rectangle and starts it fully covered. Calling it again
// discards all scratches and any choice of counted pixels.
void ScratchCard::Initialize() {
  int w = 1, h = 1;
  if (SpriteRenderer* r = SurfaceRenderer(); r != nullptr && r->sprite() != nullptr) {
    // At least one pixel each way, so the mask is never empty, even without a sprite.
    w = std::max(1, static_cast<int>(std::lround(r->sprite()->rect().width)));
    h = std::max(1, static_cast<int>(std::lround(r->sprite()->rect().height)));
  }
  width_ = w;
  height_ = h;
  mask_.assign(static_cast<size_t>(w) * h, 255);
  counted_.assign(mask_.size(), 1);
  countedPixels_ = static_cast<int64_t>(mask_.size());
  erasedSum_ = 0;
  ++version_;
  // Tells ScratchCardProgress that the choice of counted pixels was reset and must be made again.
  ++initializations_;
  renderTexture_ = RenderTexture::Create(w, h);
  renderTexture_->SetName(gameObject()->name() + " Mask");
  // Raised last, so listeners find the mask, the counts and the texture ready.
  OnRenderTextureInitialized.Invoke(renderTexture_);
}

void ScratchCard::SetAll(uint8_t value) {
  if (!IsInitialized()) Initialize();
  std::fill(mask_.begin(), mask_.end(), value);
  // With one value everywhere no scan is needed: 100 counted pixels set to 0 give 255 * 100 =
  // 25500, a share of 1.
  erasedSum_ = static_cast<int64_t>(255 - value) * countedPixels_;
  ++version_;
}

// The flag is the caller's word and is not worked out from the mask, which is fully covered either
// way.
void ScratchCard::Clear(bool scratched) {
  SetAll(255);
  scratched_ = scratched;
}

void ScratchCard::Fill(bool scratched) {
  SetAll(0);
  scratched_ = scratched;
}

// Covers the card like Clear but leaves the scratched flag as it was.
void ScratchCard::ResetRenderTexture() { SetAll(255); }

// The running sum holds only for the counted set it was built with, so a change of counted_ must
// be followed by this full scan.
void ScratchCard::Recount() {
  countedPixels_ = 0;
  erasedSum_ = 0;
  for (size_t i = 0; i < mask_.size(); ++i) {
    if (!counted_[i]) continue;
    ++countedPixels_;
    erasedSum_ += 255 - mask_[i];
  }
  ++version_;
}

void ScratchCard::CountAllPixels() {
  if (!IsInitialized()) Initialize();
  std::fill(counted_.begin(), counted_.end(), 1);
  Recount();
}

void ScratchCard::CountOpaquePixels(const Texture2D& texture) {
  if (!IsInitialized()) Initialize();
  int ox = 0, oy = 0;
  if (SpriteRenderer* r = SurfaceRenderer(); r != nullptr && r->sprite() != nullptr) {
    // The texture may be a sheet, so reads start at the sprite's corner: with the rectangle at
    // (64, 32), mask pixel (0, 0) looks at texel (64, 32). Any alpha above 0 makes a pixel count.
    ox = static_cast<int>(r->sprite()->rect().x);
    oy = static_cast<int>(r->sprite()->rect().y);
  }
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      counted_[static_cast<size_t>(y) * width_ + x] = texture.GetPixel(ox + x, oy + y).a > 0.f ? 1 : 0;
  Recount();
}

float ScratchCard::ErasedShare() const {
  // With no counted pixels the share is 0, which also avoids dividing by zero.
  if (countedPixels_ == 0) return 0.f;
  return static_cast<float>(static_cast<double>(erasedSum_) / (255.0 * static_cast<double>(countedPixels_)));
}

// Scales the brush's alpha to mask pixels and keeps it until the texture pointer or brushSize
// changes, so it is cheap to call before each dab.
void ScratchCard::BuildBrush() {
  const Texture* source = brushMaterial ? brushMaterial->mainTexture() : nullptr;
  if (source == brushSource_ && brushSize == brushBuiltSize_ && !brush_.empty()) return;
  brushSource_ = source;
  brushBuiltSize_ = brushSize;
  // A size that is negative or NaN becomes 0, and the brush then shrinks to a single pixel.
  const float scale = brushSize > 0.f ? brushSize : 0.f;
  const auto* pixels = dynamic_cast<const Texture2D*>(source);
  const int sw = pixels != nullptr ? pixels->width() : kDefaultBrushPixels;
  const int sh = pixels != nullptr ? pixels->height() : kDefaultBrushPixels;
  brushW_ = std::max(1, static_cast<int>(std::lround(sw * scale)));
  brushH_ = std::max(1, static_cast<int>(std::lround(sh * scale)));
  brush_.assign(static_cast<size_t>(brushW_) * brushH_, 0);
  for (int y = 0; y < brushH_; ++y) {
    for (int x = 0; x < brushW_; ++x) {
      // Nearest brush texel of the mask pixel's centre.
      const int bx = std::min(sw - 1, static_cast<int>((x + 0.5f) * sw / brushW_));
      // A 64-texel brush drawn 16 pixels high reads texel 0.5 * 64 / 16 = 2 for its first row and
      // 62 for its last. The min keeps rounding from stepping past the end.
      const int by = std::min(sh - 1, static_cast<int>((y + 0.5f) * sh / brushH_));
      uint8_t a = 0;
      if (pixels != nullptr) {
        a = static_cast<uint8_t>(std::lround(std::clamp(pixels->GetPixel(bx, by).a, 0.f, 1.f) * 255.f));
      } else {
        const float dx = (bx + 0.5f) - sw * 0.5f, dy = (by + 0.5f) - sh * 0.5f;
        // Compares squared distances with the squared radius: for 64 texels that is 32 * 32 =
        // 1024, and the corner texel, at 31.5 * 31.5 * 2 = 1984.5, stays empty.
        a = dx * dx + dy * dy <= sw * sw * 0.25f ? 255 : 0;
      }
      brush_[static_cast<size_t>(y) * brushW_ + x] = a;
    }
  }
}

void ScratchCard::ScratchAt(const Vector2& texturePixel) {
  if (!IsInitialized()) Initialize();
  BuildBrush();
  // Centres the brush: 64 pixels wide at x = 100.7 it covers 68 to 131.
  const int x0 = static_cast<int>(std::floor(texturePixel.x + brushOffset.x)) - brushW_ / 2;
  const int y0 = static_cast<int>(std::floor(texturePixel.y + brushOffset.y)) - brushH_ / 2;
  // Clips the brush to the mask, ends exclusive. With x0 = -10 and a width of 64, columns 0 to 53
  // are touched. A brush wholly outside returns without raising the version.
  const int xa = std::max(0, x0), xb = std::min(width_, x0 + brushW_);
  const int ya = std::max(0, y0), yb = std::min(height_, y0 + brushH_);
  if (xa >= xb || ya >= yb) return;
  const bool erase = mode == ScratchMode::Erase;
  int64_t delta = 0;
  for (int y = ya; y < yb; ++y) {
    // Skips the brush columns clipped off on the left, 10 of them when x0 is -10.
    const uint8_t* b = &brush_[static_cast<size_t>(y - y0) * brushW_ + (xa - x0)];
    const size_t row = static_cast<size_t>(y) * width_;
    for (int x = xa; x < xb; ++x, ++b) {
      const int a = *b;
      if (a == 0) continue;
      uint8_t& m = mask_[row + x];
      const int old = m;
      // Alpha 128 erases 255 to 127 and then to 63, so soft dabs build up; alpha 255 goes straight
      // to 0. Restoring 127 with alpha 128 gives 127 + 64 = 191. Integer division can leave the
      // value unchanged, as from 254 with alpha 128.
      const int now = erase ? old * (255 - a) / 255 : old + (255 - old) * a / 255;
      if (now == old) continue;
      m = static_cast<uint8_t>(now);
      // Positive when erasing, negative when restoring. Uncounted pixels change in the mask but
      // stay out of the sum.
      if (counted_[row + x]) delta += old - now;
    }
  }
  erasedSum_ += delta;
  ++version_;
}

void ScratchCard::ScratchLine(const Vector2& from, const Vector2& to) {
  if (!IsInitialized()) Initialize();
  BuildBrush();
  // Dabs lie at most a quarter of the brush's smaller side apart, so they overlap: a 64-pixel
  // brush gives 16, and a line of 100 takes 7 steps. The brush must be built first for its size to
  // be known.
  const float spacing = std::max(1.f, std::min(brushW_, brushH_) / 4.f);
  const float length = Vector2::Distance(from, to);
  const int steps = static_cast<int>(std::ceil(length / spacing));
  // Starts at 1, leaving out the from point, so joined lines do not stamp their shared point
  // twice.
  for (int i = 1; i <= steps; ++i) ScratchAt(Vector2::Lerp(from, to, static_cast<float>(i) / steps));
  // A line without length still leaves one dab.
  if (steps == 0) ScratchAt(to);
}

Vector2 ScratchCard::WorldToTexture(const Vector3& world) const {
  Transform* t = surface.get();
  const Vector3 local = t != nullptr ? t->InverseTransformPoint(world) : world;
  SpriteRenderer* r = SurfaceRenderer();
  // Without a sprite the local origin is the mask's middle, at 100 pixels a unit.
  if (r == nullptr || r->sprite() == nullptr)
    return {local.x * 100.f + width_ * 0.5f, local.y * 100.f + height_ * 0.5f};
  const Sprite& s = *r->sprite();
  const Vector2 pivot = s.pivot();
  // The local origin is the sprite's pivot, so its pixel position is added: at 100 pixels a unit
  // with pivot (32, 32), local (0.1, 0) is pixel (42, 32).
  return {local.x * s.pixelsPerUnit() + pivot.x, local.y * s.pixelsPerUnit() + pivot.y};
}

// One source is shared by all cards. It is made on the first call, so it can be set whatever the
// order of static initialisation.
ScratchCard::StrokeSource& ScratchCard::Source() {
  static StrokeSource source;
  return source;
}

void ScratchCard::SetStrokeSource(StrokeSource source) { Source() = std::move(source); }

void ScratchCard::Update() {
  if (!inputEnabled || !IsInitialized()) return;
  const Camera* camera = scratchData.camera != nullptr ? scratchData.camera : Camera::main();
  if (camera == nullptr) return;
  Transform* t = surface.get();
  // The z distance from camera to surface, passed to ScreenToWorldPoint so that the point lands on
  // the surface's plane for a camera looking along z.
  const float depth =
      (t != nullptr ? t->position().z : 0.f) - camera->gameObject()->transform()->position().z;
  static std::vector<Stroke> strokes;  // reused: a steady frame allocates nothing
  strokes.clear();
  if (StrokeSource& source = Source()) source(strokes);
  for (const Stroke& stroke : strokes) {
    const Vector2 now =
        WorldToTexture(camera->ScreenToWorldPoint({stroke.screenPosition.x, stroke.screenPosition.y, depth}));
    // A new press leaves one dab; a held one draws from its last position, so fast movement leaves
    // no gaps.
    if (stroke.down)
      ScratchAt(now);
    else
      ScratchLine(WorldToTexture(camera->ScreenToWorldPoint(
                      {stroke.lastScreenPosition.x, stroke.lastScreenPosition.y, depth})),
                  now);
  }
}

// Returns null when the sprite names no texture, no file is found or loading fails; the error text
// is dropped.
std::shared_ptr<Texture2D> ScratchCard::LoadSpriteTexture(const Sprite& sprite) {
  if (sprite.texture().empty()) return nullptr;
  const std::string file = Assets::FileOf(sprite.texture());
  if (file.empty()) return nullptr;
  std::string error;
  return Texture2D::LoadFromFile(file, error);
}

// ---- ScratchCardProgress

void ScratchCardProgress::Measure() {
  ScratchCard* c = card.get();
  if (c == nullptr) return;
  progress_ = c->ErasedShare();
  // Stored before listeners run, so if one scratches the card the version differs again and the
  // next LateUpdate measures anew.
  seen_ = c->version();
  OnProgress.Invoke(progress_);
}

// Chooses which pixels count, then measures. Without a readable source texture, or with sampling
// off, all pixels count.
void ScratchCardProgress::UpdateProgress() {
  ScratchCard* c = card.get();
  if (c == nullptr) return;
  const Texture* source = progressMaterial ? progressMaterial->GetTexture(kSourceTexture) : nullptr;
  const auto* pixels = dynamic_cast<const Texture2D*>(source);
  if (sampleSourceTexture && pixels != nullptr)
    c->CountOpaquePixels(*pixels);
  else
    c->CountAllPixels();
  sampled_ = source;
  sampledFlag_ = sampleSourceTexture;
  // Read after the counting calls, since they may initialize the card and raise this number.
  sampledInit_ = c->initializations();
  Measure();
}

// Sets the progress to 0 without notifying and without touching the mask. Taking the current
// version keeps it at 0 until the card next changes.
void ScratchCardProgress::ResetProgress() {
  progress_ = 0.f;
  if (ScratchCard* c = card.get()) seen_ = c->version();
}

void ScratchCardProgress::LateUpdate() {
  ScratchCard* c = card.get();
  if (c == nullptr || !c->IsInitialized()) return;
  const Texture* source = progressMaterial ? progressMaterial->GetTexture(kSourceTexture) : nullptr;
  // A new texture, a switched flag or a fresh mask makes the counted set stale and needs a
  // recount; otherwise a changed version needs only a new reading. Many dabs between two calls
  // give one notification.
  if (source != sampled_ || sampleSourceTexture != sampledFlag_ || c->initializations() != sampledInit_)
    UpdateProgress();
  else if (c->version() != seen_)
    Measure();
}

}  // namespace engine
