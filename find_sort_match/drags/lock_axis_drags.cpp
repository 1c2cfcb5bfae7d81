/*
 * Implements two one-axis drags. The free slide leaves the movement to its Draggable and adds the
 * axis lock and sounds. The texture scroll moves no object: a press records the finger point and
 * the material's offset, each held update computes a new offset from that record, and the release
 * decides whether the step is complete. Its handlers hang on metricsReady_, which only a
 * successful ComputeMetrics sets.
 */
#include "find_sort_match/drags/lock_axis_drags.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "mechanics/core/gesture_wait.h"
#include "scripting/presentation/step_audio.h"

namespace find_sort_match {

ENGINE_REGISTER(DragLockAxisNoTarget)
    .Base<mechanics::BaseDrag>()
    .Fields(ENGINE_FIELDS(orientation, startDragSound, endDragSound));
ENGINE_REGISTER(DragLockAxisWithRepeatMaterial)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(selectable, rendererMaterial, isHorizontal, isLerp));

// ---- DragLockAxisNoTarget

engine::Task<> DragLockAxisNoTarget::OnInitializing() {
  co_await BaseDrag::OnInitializing();
  // Without a draggable the lock is skipped and initialisation still succeeds.
  if (mechanics::Draggable* d = Draggable()) mechanics::LockAxisOf(*d, orientation);
}

void DragLockAxisNoTarget::OnDragStart() {
  // The opposite sound is stopped first, here and in OnDragEnd, so quick press and release pairs
  // don't pile the two sounds up.
  scripting::StopStepSound(*this, endDragSound);
  scripting::PlayStepSound(*this, startDragSound);
}

void DragLockAxisNoTarget::OnDragEnd(engine::Finger*) {
  scripting::StopStepSound(*this, startDragSound);
  scripting::PlayStepSound(*this, endDragSound);
}

// ---- DragLockAxisWithRepeatMaterial

engine::Task<> DragLockAxisWithRepeatMaterial::OnInitializing() {
  co_await VisualAction::OnInitializing();
  if (engine::Renderer* r = rendererMaterial.get()) {
    // Shared ownership keeps the material alive until Dispose has put its offset back. If the
    // renderer or its material is absent, material_ stays null, ComputeMetrics fails, and the
    // handlers return before they would dereference it.
    material_ = r->materialField.shared();
    if (material_) initialOffset_ = material_->mainTextureOffset();
  }
  listening_.Listen(engine::TouchInput::OnFingerDown, this,
                    &DragLockAxisWithRepeatMaterial::FingerDownHandler);
  listening_.Listen(engine::TouchInput::OnFingerUpdate, this,
                    &DragLockAxisWithRepeatMaterial::FingerUpdateHandler);
  listening_.Listen(engine::TouchInput::OnFingerUp, this, &DragLockAxisWithRepeatMaterial::FingerUpHandler);
}

// The checks keep the later divisors above zero: the camera size, the texture width and both
// screen sides. They all come before the first assignment, so a failure leaves the earlier metrics
// untouched.
bool DragLockAxisWithRepeatMaterial::ComputeMetrics() {
  const std::string who = GetType().name() + " on \"" + name() + "\": ";
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr || camera->orthographicSize <= 0.f) {
    engine::Log::Error(who + "no main camera with a size to measure the screen by");
    return false;
  }
  const engine::Texture* texture = material_ ? material_->mainTexture() : nullptr;
  if (texture == nullptr || texture->width() <= 0) {
    engine::Log::Error(who + "the material of rendererMaterial has no main texture with a width");
    return false;
  }
  if (engine::Screen::width() <= 0 || engine::Screen::height() <= 0) {
    engine::Log::Error(who + "the screen has no size");
    return false;
  }
  cameraSize = camera->orthographicSize;
  screenRatio = static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
  screenUnitWidth = 2.f * cameraSize / screenRatio;
  textureUnitWidth = static_cast<float>(texture->width()) / kPixelsPerUnit;
  // Example: camera size 5 on a 2000 by 1000 screen gives ratio 0.5 and a visible width of 20
  // units; a texture 1000 pixels wide covers 10 units, so k is 2.
  k = screenUnitWidth / textureUnitWidth;
  halfScreenUnitWidth = 0.5f * screenUnitWidth;
  return true;
}

engine::Task<> DragLockAxisWithRepeatMaterial::OnExecuting(engine::CancellationToken token) {
  // Measured once: a later run scales by the same screen.
  if (!metricsReady_) metricsReady_ = ComputeMetrics();
  // A destructor does the closing work so that it happens however the coroutine is left:
  // completion, cancellation or an exception.
  struct AtEnd {
    DragLockAxisWithRepeatMaterial* self;
    ~AtEnd() {
      if (engine::SelectableObject* s = self->selectable.get()) s->SetEnabled(false);
      self->listening_.End();
    }
  } atEnd{this};
  co_await mechanics::WaitForFlag(complete, *this, token);
}

void DragLockAxisWithRepeatMaterial::Dispose() {
  VisualAction::Dispose();
  // Covers a step destroyed before its first run has ended; otherwise AtEnd has already stopped
  // the listening.
  listening_.End();
  // The material outlives the level: the next play starts from the authored offset, also after a
  // completed scroll left it at (0, 0).
  if (material_) material_->SetMainTextureOffset(initialOffset_);
}

bool DragLockAxisWithRepeatMaterial::Held() const {
  const engine::SelectableObject* s = selectable.get();
  return s != nullptr && s->isSelected();
}

engine::Vector2 DragLockAxisWithRepeatMaterial::FingerPoint(engine::Finger* finger) const {
  const engine::Vector3 p = finger->GetWorldPosition(0.f, engine::Camera::main());
  return {p.x, p.y};
}

void DragLockAxisWithRepeatMaterial::FingerDownHandler(engine::Finger* finger) {
  if (!metricsReady_) return;
  startPos = FingerPoint(finger);
  // Updates start from this offset and not from the previous frame's, so rounding doesn't build up
  // during a long drag.
  currentOffset = material_->mainTextureOffset();
  if (isHorizontal) {
    tempStartPos = startPos.x + halfScreenUnitWidth;
    tempStartTexturePos = tempStartPos / screenUnitWidth;
  } else {
    tempStartPos = startPos.y + cameraSize;
    tempStartTexturePos = tempStartPos / (2.f * cameraSize);
  }
}

void DragLockAxisWithRepeatMaterial::FingerUpdateHandler(engine::Finger* finger) {
  if (!metricsReady_ || !Held()) return;
  currentPos = FingerPoint(finger);
  engine::Vector2 target = currentOffset;
  if (isHorizontal) {
    // Both positions are shares of the screen width, so the half width added to each cancels out
    // and only the travel counts. With a width of 20 and k 2, a finger going from x -5 to 0 moves
    // from share 0.25 to 0.5, and the offset drops by 0.5.
    target.x -= ((currentPos.x + halfScreenUnitWidth) / screenUnitWidth - tempStartTexturePos) * k;
  } else {
    // Here the share is of the visible height, twice cameraSize, scaled by the same k.
    target.y -= ((currentPos.y + cameraSize) / (2.f * cameraSize) - tempStartTexturePos) * k;
  }
  engine::Vector2 offset = target;
  if (isLerp) {
    // The blend starts at the press offset, so it doesn't catch up over time. With k at 1 or more
    // it changes nothing; with k 0.5, a target shift of 0.25 is applied as 0.125.
    const float t = std::clamp(k, 0.f, 1.f);
    offset = currentOffset + (target - currentOffset) * t;
  }
  material_->SetMainTextureOffset(offset);
}

void DragLockAxisWithRepeatMaterial::FingerUpHandler(engine::Finger*) {
  if (!Held()) return;
  selectable->Deselect();
  // A release before the run has scrolled anything is no answer.
  if (!metricsReady_) return;
  const engine::Vector2 offset = material_->mainTextureOffset();
  const float o = isHorizontal ? offset.x : offset.y;
  // Subtracting the floor gives a fraction from 0 up to 1 for negative offsets too. An offset of
  // -0.95 gives 0.05 and completes; -1.05 gives 0.95 and doesn't, although it is equally near to
  // -1.
  if (std::fabs(o - std::floor(o)) < kWholeRepeat) {
    complete = true;
    material_->SetMainTextureOffset({0.f, 0.f});
  }
}

}  // namespace find_sort_match
