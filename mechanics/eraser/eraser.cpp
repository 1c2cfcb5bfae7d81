/*
 * Builds up an erase trail: a camera draws the brush into a screen-size texture, and the image
 * effect combines each new frame with the one it saved before. Init must come first, since it
 * stores the brush transform that the size and position setters use and creates the texture shared
 * by camera, image and mask. Clear replaces both that texture and the saved frame, which removes
 * the trail; ClearEraseBrush does the same as a script step.
 */
#include "mechanics/eraser/eraser.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/runtime/runtime.h"
#include "scripting/core/step_errors.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(ClearFlagsImageEffect).Base<engine::ImageEffect>().Fields(ENGINE_FIELDS(_maxTransparency));
ENGINE_REGISTER(Eraser).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(clearFlagsImageEffect, overlayImage,
                                                                       drawingCamera, brushAreaRoot,
                                                                       maskRenderer, quadTrans));
ENGINE_REGISTER(EraserBrush).Base<engine::Behaviour>();
ENGINE_REGISTER(ClearEraseBrush).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(eraser));

namespace {

std::shared_ptr<engine::Material>& EffectMaterial() {
  static std::shared_ptr<engine::Material> material;
  return material;
}

// Dropping the shared material at the content reset makes the next SharedMaterial call create a
// new one.
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Content, [] { EffectMaterial().reset(); });
  return true;
}();

std::shared_ptr<engine::RenderTexture> ScreenTexture(int depthBits) {
  return engine::RenderTexture::Create(engine::Screen::width(), engine::Screen::height(), depthBits);
}

}  // namespace

// ---- ClearFlagsImageEffect

engine::Material* ClearFlagsImageEffect::SharedMaterial() {
  (void)kReset;
  std::shared_ptr<engine::Material>& material = EffectMaterial();
  if (!material) material = engine::Material::Create(kShader);
  return material.get();
}

engine::Material* ClearFlagsImageEffect::ExistingMaterial() { return EffectMaterial().get(); }

void ClearFlagsImageEffect::ResetTexture() {
  if (_pastFrame) _pastFrame->Release();
  _pastFrame = ScreenTexture(kDepthBits);
}

void ClearFlagsImageEffect::Start() {
  // A frame already made by an earlier ResetTexture is kept.
  if (!_pastFrame) _pastFrame = ScreenTexture(kDepthBits);
}

void ClearFlagsImageEffect::OnDisable() {
  // The material is common to all effects, so another effect that is still running gets a new one
  // from its next SharedMaterial call.
  EffectMaterial().reset();
  if (_pastFrame) _pastFrame->Release();
}

void ClearFlagsImageEffect::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
  // Enabled again after a disable released it: start a new past.
  if (!_pastFrame || !_pastFrame->IsCreated()) ResetTexture();
  engine::Material* material = SharedMaterial();
  // The saved frame must be read before it is overwritten: the first blit combines it with the
  // source, and the copy after that becomes the past of the next frame.
  material->SetTexture(kPrevFrame, _pastFrame);
  material->SetFloat(kMaxTransparency, std::clamp(_maxTransparency, 0.f, 1.f));
  engine::Graphics::Blit(source, destination, material);
  engine::Graphics::BlitActive(*_pastFrame);
}

// ---- Eraser

void Eraser::NewTarget() {
  engine::Camera& camera = Require(drawingCamera, *this);
  std::shared_ptr<engine::RenderTexture> texture = ScreenTexture(kDepthBits);
  camera.SetTargetTexture(texture);
  if (engine::RawImage* image = overlayImage.get())
    image->texture = engine::AssetRef<engine::Texture>("", texture);
  if (engine::MeshRenderer* mask = maskRenderer.get()) {
    // The texture goes onto the shared material, so other renderers using that material show it
    // too.
    if (mask->sharedMaterial() == nullptr) mask->SetSharedMaterial(engine::Material::Create());
    mask->sharedMaterial()->SetMainTexture(texture);
  }
}

void Eraser::Init() {
  brushTrans = Require(brushAreaRoot, *this).transform();
  // Each run calls Init: the texture of the previous run goes before a new one is made.
  engine::Camera& camera = Require(drawingCamera, *this);
  if (const std::shared_ptr<engine::RenderTexture>& old = camera.targetTexture()) old->Release();
  NewTarget();
}

// Fits a one-unit quad under unscaled parents to an orthographic view, whose half height is
// orthographicSize. With size 5 on a 1920 by 1080 screen the aspect is about 1.78 and the scale
// about 17.8 by 10. The casts matter: integer division would give an aspect of 1. Call this after
// CopyCamera, which can change the size.
void Eraser::ScaleMask() {
  const engine::Camera* camera = drawingCamera.get();
  engine::Transform* quad = quadTrans.get();
  if (camera == nullptr || quad == nullptr) return;
  const float s = camera->orthographicSize;
  const float aspect =
      static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  quad->SetLocalScale({2.f * s * aspect, 2.f * s, 0.f});
}

void Eraser::SetBrushSize(float size) {
  if (engine::Transform* brush = brushTrans.get()) brush->SetLocalScale({size, size, size});
}

// Rotation and clip planes are not copied; the drawing camera keeps its own.
void Eraser::CopyCamera(const engine::Camera* camera) {
  engine::Camera* drawing = drawingCamera.get();
  if (camera == nullptr || drawing == nullptr) return;
  drawing->orthographic = camera->orthographic;
  drawing->orthographicSize = camera->orthographicSize;
  drawing->rect = camera->rect;
  drawing->transform()->SetPosition(camera->transform()->position());
}

// Goes through brushAreaRoot, so unlike the size and position setters it works before Init.
void Eraser::SetActiveBrush(bool active) {
  if (engine::GameObject* root = brushAreaRoot.get()) root->SetActive(active);
}

void Eraser::SetBrushPosition(const engine::Vector3& position) {
  if (engine::Transform* brush = brushTrans.get()) brush->SetPosition(position);
}

void Eraser::Clear() {
  if (ClearFlagsImageEffect* effect = clearFlagsImageEffect.get()) effect->ResetTexture();
  engine::Camera& camera = Require(drawingCamera, *this);
  // The camera is off while its target is released and replaced, so it cannot render into a
  // released texture. It ends up enabled even if it was disabled before.
  camera.SetEnabled(false);
  if (const std::shared_ptr<engine::RenderTexture>& old = camera.targetTexture()) old->Release();
  NewTarget();
  camera.SetEnabled(true);
}

// ---- EraserBrush

void EraserBrush::Awake() { transform_ = transform(); }

void EraserBrush::SetActive(bool active) { gameObject()->SetActive(active); }

// ---- ClearEraseBrush

engine::Task<> ClearEraseBrush::OnExecuting(engine::CancellationToken) {
  // The wipe is cosmetic: a broken overlay is reported and the script goes on.
  if (Eraser* target = eraser.get()) {
    try {
      target->Clear();
    } catch (const std::exception& error) {
      engine::Log::Error(GetType().name() + " on \"" + name() + "\": " + error.what());
    }
  }
  // Nothing suspends here, so the token has no wait to cancel.
  return engine::Task<>::CompletedTask();
}

}  // namespace mechanics
