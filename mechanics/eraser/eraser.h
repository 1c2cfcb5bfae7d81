#pragma once

#include <memory>

#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/image_effect.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/cancellation.h"
#include "engine/ui/graphic.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// Keeps what its camera drew in earlier frames: every frame the shader gets the previous frame
// beside the new one, so brush stamps pile up into a trail until ResetTexture.
class ClearFlagsImageEffect : public engine::ImageEffect {
 public:
  static constexpr const char* kShader = "Hidden/ClearFlagsImageEffect";
  static constexpr const char* kPrevFrame = "_PrevFrame";
  static constexpr const char* kMaxTransparency = "_MaxTransparency";
  static constexpr int kDepthBits = 16;

  float _maxTransparency = 1.f;
  std::shared_ptr<engine::RenderTexture> _pastFrame;

  // The material every effect shares, made at first use.
  static engine::Material* SharedMaterial();
  // The shared material if one exists now (null once an effect was disabled).
  static engine::Material* ExistingMaterial();

  // A fresh previous frame of the screen's size; the old one is released.
  void ResetTexture();

  void Start() override;
  void OnDisable() override;
  void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;
};

// The eraser overlay: a drawing camera renders the brush under `brushAreaRoot` into a screen-size
// texture that keeps its past frames; a raw image and a mask quad both show that texture.
class Eraser : public engine::Behaviour {
 public:
  static constexpr int kDepthBits = 24;

  engine::Ref<ClearFlagsImageEffect> clearFlagsImageEffect;
  engine::Ref<engine::RawImage> overlayImage;
  engine::Ref<engine::Camera> drawingCamera;
  engine::Ref<engine::GameObject> brushAreaRoot;
  engine::Ref<engine::MeshRenderer> maskRenderer;
  engine::Ref<engine::Transform> quadTrans;

  engine::Camera* MaskCamera() const { return drawingCamera.get(); }
  engine::Transform* BrushTransform() const { return brushTrans.get(); }

  // Takes the brush and gives the camera a new screen-size texture (releasing the one it had).
  void Init();
  // The quad covers the drawing camera's view.
  void ScaleMask();
  void SetBrushSize(float size);
  // Projection, view rectangle and position of `camera`.
  void CopyCamera(const engine::Camera* camera);
  void SetActiveBrush(bool active);
  void SetBrushPosition(const engine::Vector3& position);
  // Wipes the trail: both textures are replaced.
  void Clear();

 private:
  // A new screen-size target for the camera, shown by the image and the quad.
  void NewTarget();

  engine::Ref<engine::Transform> brushTrans;
};

// The visible tool that follows the finger while the player rubs.
class EraserBrush : public engine::Behaviour {
 public:
  // Its own transform unless another was set (also before Awake, while it starts inactive).
  engine::Transform* Transform() const { return transform_ ? transform_.get() : transform(); }
  void SetTransform(engine::Transform* transform) { transform_ = transform; }
  void SetActive(bool active);

  void Awake() override;

 private:
  engine::Ref<engine::Transform> transform_;
};

// Wipes the eraser's trail and completes at once (also without an eraser).
class ClearEraseBrush : public scripting::VisualAction {
 public:
  engine::Ref<Eraser> eraser;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace mechanics
