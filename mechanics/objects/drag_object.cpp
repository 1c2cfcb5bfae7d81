/*
 * Gives a level object its held look when its selectable is picked up and takes that look away on
 * release. Lifting the finger just deselects; the deselected event then starts the release
 * coroutine, which resuming from a pause also starts directly. Both animations aim at scales and
 * angles stored at the first enabling, so cutting one short does not shift the next target.
 * Renderers and their stored values are paired by index.
 */
#include "mechanics/objects/drag_object.h"

#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"

namespace mechanics {

ENGINE_REGISTER(DragObject)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectable, spriteRenderers, selectDuration, releaseDuration, selectEase,
                          releaseEase, scaleAfterSelect, rotateAfterSelect, returnOnDeselect, startPoint,
                          changeAfterReturn))
    .Method("Pause", &DragObject::Pause)
    .Method("Resume", &DragObject::Resume);

namespace {

// std::fmod keeps the sign of its first argument, so a negative angle needs one more turn added:
// -30 stays -30 and becomes 330, while 725 gives 5.
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.f);
  if (d < 0.f) d += 360.f;
  return d;
}

}  // namespace

void DragObject::OnEnable() {
  if (!firstEnabled) {
    firstEnabled = true;
    // Captured once, since a later enabling could find the renderers scaled or tilted. An empty
    // slot still gets an entry, zero angles and unit scale, so that the indexes stay in step.
    for (const engine::Ref<engine::SpriteRenderer>& r : spriteRenderers) {
      const engine::Transform* t = r ? r->transform() : nullptr;
      const engine::Vector3 e = t != nullptr ? t->localEulerAngles() : engine::Vector3::zero();
      startRotations.push_back({Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)});
      startScales.push_back(t != nullptr ? t->localScale() : engine::Vector3::one());
    }
  }
  // Enabling again lifts a pause.
  paused_ = false;
  // Only this component's own listeners, and only while it is enabled: other steps may be
  // listening to the same selectable. A pause leaves them hooked but deaf.
  engine::LifetimeScope& hooks = whileEnabled();
  hooks.Listen(engine::TouchInput::OnFingerDown, [this](engine::Finger* f) {
    if (!paused_) FingerDownHandler(f);
  });
  hooks.Listen(engine::TouchInput::OnFingerUpdate, [this](engine::Finger* f) {
    if (!paused_) FingerUpdateHandler(f);
  });
  hooks.Listen(engine::TouchInput::OnFingerUp, [this](engine::Finger* f) {
    if (!paused_) FingerUpHandler(f);
  });
  // The selectable is looked up at enabling; one assigned afterwards is not listened to until the
  // component is enabled again.
  if (engine::SelectableObject* s = selectable.get()) {
    hooks.Listen(s->OnSelected, [this](engine::SelectableObject* o) {
      if (!paused_) SelectHandler(o);
    });
    hooks.Listen(s->OnDeselected, [this](engine::SelectableObject* o) {
      if (!paused_) DeselectHandler(o);
    });
  }
}

void DragObject::FingerDownHandler(engine::Finger*) {}
void DragObject::FingerUpdateHandler(engine::Finger*) {}

void DragObject::FingerUpHandler(engine::Finger*) {
  const engine::SelectableObject* s = selectable.get();
  // Deselecting waits for the end of the frame, so other finger-up listeners of this frame can
  // still see the object as selected.
  if (s != nullptr && s->isSelected()) StartCoroutine(DeselectAtEndOfFrame());
}

engine::Routine DragObject::DeselectAtEndOfFrame() {
  co_yield engine::WaitForEndOfFrame{};
  if (engine::SelectableObject* s = selectable.get()) s->Deselect();
}

void DragObject::ShowHeldLook(bool held) {
  if (spriteRenderers.size() != 2) return;
  engine::SpriteRenderer* rest = spriteRenderers[0].get();
  engine::SpriteRenderer* hold = spriteRenderers[1].get();
  if (hold == nullptr) return;
  hold->gameObject()->SetActive(held);
  if (rest != nullptr) rest->gameObject()->SetActive(!held);
}

void DragObject::SelectHandler(engine::SelectableObject*) {
  if (spriteRenderers.empty()) return;
  // A return move (or any tween of the object) stops where it is.
  engine::Tweens::Kill(transform());
  for (std::size_t i = 0; i < spriteRenderers.size() && i < startScales.size(); ++i) {
    engine::SpriteRenderer* r = spriteRenderers[i].get();
    if (r == nullptr) continue;
    r->SetSortingLayerName(kHeldLayer);
    // The target comes from the stored scale, not the current one: a stored 2 with
    // scaleAfterSelect 1.5 heads for 3 even if a release was still shrinking the sprite.
    engine::Tweens::Scale(r->transform(), startScales[i] * scaleAfterSelect, selectDuration)
        .SetEase(selectEase);
    const engine::Vector3& e = startRotations[i];
    engine::Tweens::LocalRotate(r->transform(), {e.x, e.y, e.z + rotateAfterSelect}, selectDuration)
        .SetEase(selectEase);
  }
  ShowHeldLook(true);
}

void DragObject::DeselectHandler(engine::SelectableObject*) {
  if (spriteRenderers.empty()) return;
  StartCoroutine(Release());
}

// The layer goes back at once, while scaling, turning and the move home run side by side over
// releaseDuration. With changeAfterReturn the swap to the resting look waits for the move to end.
engine::Routine DragObject::Release() {
  for (std::size_t i = 0; i < spriteRenderers.size() && i < startScales.size(); ++i) {
    engine::SpriteRenderer* r = spriteRenderers[i].get();
    if (r == nullptr) continue;
    r->SetSortingLayerName(kRestLayer);
    engine::Tweens::Scale(r->transform(), startScales[i], releaseDuration).SetEase(releaseEase);
    engine::Tweens::LocalRotate(r->transform(), startRotations[i], releaseDuration).SetEase(releaseEase);
  }
  engine::TweenHandle move;
  if (returnOnDeselect) {
    if (const engine::Transform* home = startPoint.get())
      move = engine::Tweens::Move(transform(), home->position(), releaseDuration).SetEase(releaseEase);
    else
      engine::Log::Error(GetType().name() + " on \"" + gameObject()->name() +
                         "\": returnOnDeselect without a startPoint");
  }
  // The handle tests false when no move was started, so the look then changes without a wait.
  // Picking the object up kills the tween in SelectHandler, which also ends this wait.
  if (changeAfterReturn && move) {
    co_yield engine::WaitWhileRoutine{[move] { return move.IsActive(); }};
    // Picked up again on the way home: the held look stays.
    if (const engine::SelectableObject* s = selectable.get(); s != nullptr && s->isSelected()) co_return;
  }
  ShowHeldLook(false);
}

void DragObject::SetBoxColliderEnabled(bool enabled) {
  engine::SelectableObject* s = selectable.get();
  if (s == nullptr) return;
  if (auto* box = s->gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(enabled);
  if (auto* box = s->gameObject()->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(enabled);
}

void DragObject::Pause() {
  // Set before Deselect, so that the listener ignores a deselected event raised by it and no
  // release starts there. The held look stays until Resume.
  paused_ = true;
  if (engine::SelectableObject* s = selectable.get()) s->Deselect();
  SetBoxColliderEnabled(false);
}

void DragObject::Resume() {
  paused_ = false;
  SetBoxColliderEnabled(true);
  // Called directly to play the release that the pause held back. It runs even if nothing was
  // held, and the handler does not use its argument, so a null selectable is fine here.
  DeselectHandler(selectable.get());
}

void DragObject::SetStartPosition(engine::Transform* point) { startPoint = point; }

void DragObject::RemoveSpriteRenderer(int index) {
  if (index < 0 || index >= static_cast<int>(spriteRenderers.size())) return;
  spriteRenderers.erase(spriteRenderers.begin() + index);
}

void DragObject::SetSpriteRenderer(engine::SpriteRenderer* renderer) {
  if (spriteRenderers.empty())
    spriteRenderers.emplace_back(renderer);
  else
    spriteRenderers[0] = renderer;
}

void DragObject::SetDefaultParams(engine::GameObject* defaultStartPos) {
  selectable = GetComponent<engine::SelectableObject>();
  const std::vector<engine::SpriteRenderer*> found = GetComponentsInChildren<engine::SpriteRenderer>(true);
  // Several renderers replace the whole list, and exactly two turn on the look swap. One or none
  // goes into slot 0 and leaves later entries in place.
  if (found.size() > 1) {
    spriteRenderers.assign(found.begin(), found.end());
  } else {
    SetSpriteRenderer(found.empty() ? nullptr : found.front());
  }
  if (engine::SpriteRenderer* first = spriteRenderers.empty() ? nullptr : spriteRenderers[0].get())
    first->SetSortingOrder(kDefaultDrawOrder);
  selectDuration = releaseDuration = 0.2f;
  scaleAfterSelect = 1.f;
  rotateAfterSelect = 0.f;
  returnOnDeselect = true;
  startPoint = defaultStartPos != nullptr ? defaultStartPos->transform() : nullptr;
}

}  // namespace mechanics
