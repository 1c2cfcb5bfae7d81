/*
 * Fits a rectangle over a target's world rectangle, and starts or stops the particle systems at
 * and below an object. FitTo does all the fitting: Start calls it once if a target is set, and
 * LateUpdate repeats it while fitOnLateUpdate is on.
 */
#include "engine/ui/ui_effects.h"

#include "engine/animation/particle_system.h"
#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"

namespace engine {

ENGINE_REGISTER(UnmaskEffect).Base<Behaviour>().Fields(ENGINE_FIELDS(fitTarget, fitOnLateUpdate));
ENGINE_REGISTER(UiParticleEffect).Base<Behaviour>().Method("Play", &UiParticleEffect::Play);
ENGINE_REGISTER(GrayscaleEffect).Base<Behaviour>().Fields(ENGINE_FIELDS(effectFactor));

RectTransform* UnmaskEffect::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void UnmaskEffect::FitTo(RectTransform* target) {
  // Stored before the null test, so passing null clears the target and leaves the rectangle as it
  // was.
  fitTarget = target;
  RectTransform* self = rectTransform();
  if (target == nullptr || self == nullptr) return;
  Vector3 corners[4];
  target->GetWorldCorners(corners);
  // Corners 0 and 2 are opposite each other. With (1, 1) and (5, 3) the centre is (3, 2) and the
  // size 4 by 2, which a parent scaled by 2 turns into 2 by 1.
  const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
  Vector2 size(corners[2].x - corners[0].x, corners[2].y - corners[0].y);
  // The size is kept in the parent's units.
  if (Transform* parent = self->parent()) {
    const Vector3 s = parent->lossyScale();
    // An axis scaled to zero cannot be converted and keeps its world size.
    if (s.x != 0.f) size.x /= s.x;
    if (s.y != 0.f) size.y /= s.y;
  }
  // With both anchors at one point the size delta is the size itself; stretched anchors would add
  // the parent's size to it. The position is set last, once anchors and size are final.
  self->SetAnchorMin({0.5f, 0.5f});
  self->SetAnchorMax({0.5f, 0.5f});
  self->SetSizeDelta(size);
  self->SetPosition(centre);
}

Vector2 UnmaskEffect::anchoredPosition() const {
  RectTransform* self = rectTransform();
  return self != nullptr ? self->anchoredPosition() : Vector2();
}

void UnmaskEffect::Start() {
  if (fitTarget) FitTo(fitTarget.get());
}

void UnmaskEffect::LateUpdate() {
  if (fitOnLateUpdate && fitTarget) FitTo(fitTarget.get());
}

void UiParticleEffect::Play() {
  // Records the last call, not the particles: the flag stays true after they run out by
  // themselves, until Stop.
  playing_ = true;
  ++plays_;
  for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>()) p->Play(false);
}

void UiParticleEffect::Stop() {
  playing_ = false;
  for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>()) p->Stop();
}

}  // namespace engine
