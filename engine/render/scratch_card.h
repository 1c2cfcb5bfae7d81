#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class Sprite;
class SpriteRenderer;

enum class ScratchMode { Erase = 0, Restore = 1 };
// What draws the surface; only the sprite renderer is read headless (its sprite sizes the mask).
enum class ScratchRenderType { MeshRenderer = 0, SpriteRenderer = 1, CanvasRenderer = 2 };

// A picture rubbed through a brush. The mask holds one alpha per texture pixel of the surface's
// sprite (255: the surface shows, 0: rubbed out). Every frame the card stamps the brush under each
// finger on the screen (not over the interface, nor one that went down there), whoever listens, as long as
// `inputEnabled` is on. Stamping touches only the brush's rectangle and keeps a running erased sum, so the
// erased share is known without rescanning the mask.
class ScratchCard : public Behaviour {
 public:
  // A finger on the screen as the card sees it. The touch facility sits above the renderers and hands
  // them in each frame through the source it installs (only fingers that rub: none over the interface).
  struct Stroke {
    Vector2 screenPosition;
    Vector2 lastScreenPosition;
    bool down = false;  // went down this frame: a dab, not a line
  };
  using StrokeSource = std::function<void(std::vector<Stroke>& out)>;
  static void SetStrokeSource(StrokeSource source);

  // The renderer's own shaders, by name (nothing draws them headless).
  static constexpr const char* kMaskShader = "Scratch Card/Mask";
  static constexpr const char* kBrushShader = "Scratch Card/Brush";
  static constexpr const char* kMaskProgressShader = "Scratch Card/Mask Progress";

  struct ScratchData {
    Camera* camera = nullptr;  // converts finger points; the main camera when null
  };

  // Content fields.
  AssetRef<Material> surfaceMaterial;
  AssetRef<Material> brushMaterial;  // its main texture's alpha is the brush shape
  float brushSize = 1.f;             // brush texture pixels per mask pixel
  Ref<Transform> surface;            // carries the sprite renderer that is rubbed
  ScratchMode mode = ScratchMode::Erase;
  ScratchRenderType renderType = ScratchRenderType::SpriteRenderer;
  Vector2 brushOffset;  // texture pixels added to every scratched point
  bool inputEnabled = true;

  ScratchData scratchData;
  // Raised with the mask's render texture once Initialize has made it.
  Event<std::shared_ptr<RenderTexture>> OnRenderTextureInitialized;

  void SetRenderType(ScratchRenderType type, Camera* camera) {
    renderType = type;
    scratchData.camera = camera;
  }
  // Sizes the mask from the surface's sprite (a 1x1 mask without one) and makes the render texture.
  void Initialize();
  bool IsInitialized() const { return width_ > 0; }
  // Grows at every Initialize (the coverage is then all pixels again).
  uint64_t initializations() const { return initializations_; }

  // The surface shows whole / is rubbed out entirely; `scratched` marks the card as scratched.
  void Clear(bool scratched);
  void Fill(bool scratched);
  // The mask back to the whole surface, its render texture kept.
  void ResetRenderTexture();
  bool IsScratched() const { return scratched_; }

  // One brush stamp centred on a mask pixel (the brush offset added), in the card's mode.
  void ScratchAt(const Vector2& texturePixel);
  // Stamps from `from` to `to` (mask pixels) a quarter brush apart, ending on `to`.
  void ScratchLine(const Vector2& from, const Vector2& to);
  // A world point to mask pixels through the surface's transform and sprite.
  Vector2 WorldToTexture(const Vector3& world) const;

  // The pixels counted by the progress: all of them, or those of the sprite's rectangle on the
  // texture that are not transparent.
  void CountAllPixels();
  void CountOpaquePixels(const Texture2D& texture);
  // The erased share of the counted pixels, 0..1 (0 with none counted).
  float ErasedShare() const;
  // Grows by one at every change of the mask, so a reader can tell it changed.
  uint64_t version() const { return version_; }

  int width() const { return width_; }
  int height() const { return height_; }
  uint8_t MaskAt(int x, int y) const { return mask_[static_cast<size_t>(y) * width_ + x]; }
  RenderTexture* renderTexture() const { return renderTexture_.get(); }

  void Update() override;

  // The sprite's texture as pixels (from its file); null when it has none or it cannot be read.
  static std::shared_ptr<Texture2D> LoadSpriteTexture(const Sprite& sprite);

 private:
  static StrokeSource& Source();
  SpriteRenderer* SurfaceRenderer() const;
  void SetAll(uint8_t value);
  void Recount();
  void BuildBrush();

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> mask_;
  std::vector<uint8_t> counted_;
  int64_t countedPixels_ = 0;
  int64_t erasedSum_ = 0;  // sum of (255 - mask) over counted pixels
  uint64_t version_ = 0;
  uint64_t initializations_ = 0;
  bool scratched_ = false;
  std::shared_ptr<RenderTexture> renderTexture_;
  // The brush as scaled to mask pixels, built at first use for the current texture and size.
  std::vector<uint8_t> brush_;
  int brushW_ = 0;
  int brushH_ = 0;
  const Texture* brushSource_ = nullptr;
  float brushBuiltSize_ = -1.f;
};

enum class ProgressAccuracy { Low = 0, Default = 1, High = 2 };

// The erased share of a card, refreshed in every frame whose mask changed. With
// sampleSourceTexture on, only the pixels of the progress material's "_SourceTex" that are not
// transparent are counted.
class ScratchCardProgress : public Behaviour {
 public:
  Ref<ScratchCard> card;
  AssetRef<Material> progressMaterial;
  bool sampleSourceTexture = false;
  ProgressAccuracy accuracy = ProgressAccuracy::Default;

  static constexpr const char* kSourceTexture = "_SourceTex";

  float GetProgress() const { return progress_; }
  // Re-samples the source texture into the card's coverage and measures again.
  void UpdateProgress();
  // The progress back to 0 until the mask changes again.
  void ResetProgress();

  Event<float> OnProgress;

  void LateUpdate() override;

 private:
  void Measure();
  float progress_ = 0.f;
  uint64_t seen_ = 0;
  const Texture* sampled_ = nullptr;
  bool sampledFlag_ = false;
  uint64_t sampledInit_ = 0;
};

}  // namespace engine
