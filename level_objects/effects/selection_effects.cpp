/*
 * Holds small, separate components that react to touches or slot contents with tweens, skeletal
 * animation, sound or visibility. The two that answer to a selectable share one pattern: a press
 * starts a coroutine that waits for the end of the frame and goes on only if the object is
 * selected by then, while a release acts at once without asking what was selected.
 * PlayTweenAnimOnSelect drives a TweenAnimation through Play and Pause, and the tween's progress
 * lives in that component. The dust puff does its own hit test on an area, and ActivateTarget
 * polls its slots every frame instead of listening to events.
 */
#include "level_objects/effects/selection_effects.h"

#include <limits>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "level_objects/order/content_check.h"
#include "scripting/presentation/step_audio.h"

namespace level_objects {

ENGINE_REGISTER(TweenAnimation)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(target, animationType, endValue, duration, delay, easeType, loops, loopType,
                          isRelative))
    .Method("Play", &TweenAnimation::Play)
    .Method("Pause", &TweenAnimation::Pause);
ENGINE_REGISTER(DustEffect).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(selectArea, renderer));
ENGINE_REGISTER(AutoDestroy).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(delayTime));
ENGINE_REGISTER(ActivateTarget).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(areaToActivate, areas));
ENGINE_REGISTER(PlayTweenAnimOnSelect)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectable, tweenAnimation, moveSFX));
ENGINE_REGISTER(PlayAnimAfterSelect)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectable, spineAnim, startAnim, endAnim, track));

namespace {

// An unset reference counts as not selected, so callers need no null check of their own.
bool IsSelected(const engine::Ref<engine::SelectableObject>& selectable) {
  const engine::SelectableObject* s = selectable.get();
  return s != nullptr && s->isSelected();
}

}  // namespace

// ---- TweenAnimation

void TweenAnimation::Play() {
  // A live tween is resumed from where Pause left it. Building a second one here would leave two
  // tweens pulling at the same transform. Changes to the fields therefore have no effect until a
  // new tween is made.
  if (tween_.IsActive()) {
    tween_.Play();
    return;
  }
  engine::Transform* t = target.get() != nullptr ? target.get() : transform();
  switch (animationType) {
    case Kind::Move:
      tween_ = engine::Tweens::Move(t, endValue, duration);
      break;
    case Kind::LocalMove:
      tween_ = engine::Tweens::LocalMove(t, endValue, duration);
      break;
    case Kind::Scale:
      tween_ = engine::Tweens::Scale(t, endValue, duration);
      break;
    case Kind::LocalRotate:
      tween_ = engine::Tweens::LocalRotate(t, endValue, duration);
      break;
  }
  // The settings are shared by all four kinds, so they are applied once after the switch. With
  // isRelative, endValue is an offset: a Move of (2, 0, 0) from x = 3 ends at x = 5 instead of x =
  // 2.
  tween_.SetEase(easeType).SetDelay(delay).SetLoops(loops, loopType).SetRelative(isRelative);
  // The target may be another object that outlives this component, so the tween is tied to this
  // component's own lifetime.
  tween_.KillWith(untilDestroyed());
}

void TweenAnimation::Pause() {
  // A release can come before the first Play, when there is no tween to pause.
  if (tween_.IsActive()) tween_.Pause();
}

// ---- DustEffect

void DustEffect::OnEnable() {
  mainCamera = engine::Camera::main();
  engine::LifetimeScope& hooks = whileEnabled();
  hooks.Listen(engine::TouchInput::OnFingerDown, this, &DustEffect::FingerDownHandler);
  hooks.Listen(engine::TouchInput::OnFingerUpdate, this, &DustEffect::FingerUpdateHandler);
  hooks.Listen(engine::TouchInput::OnFingerUp, this, &DustEffect::FingerUpHandler);
}

void DustEffect::Start() {
  // Both fields are checked before the early return, so a level that lacks both has both reported.
  engine::GameObject* dust = Needed(renderer, *this);
  Needed(selectArea, *this);
  playEffect = false;
  if (dust == nullptr) return;
  dust->SetActive(false);
  const engine::Vector3 at = dust->transform()->position();
  // Taken once, before any puff has moved the visual, so each puff can begin from the same place.
  startPos = {at.x, at.y};
}

void DustEffect::FingerDownHandler(engine::Finger* finger) {
  scripting::BoxArea* area = selectArea.get();
  if (area == nullptr || mainCamera == nullptr) return;
  // A press outside the area leaves selected false, and dragging into the area later does not
  // start a puff.
  if (!area->IsSelectedByScreenPosition(finger->screenPosition, mainCamera)) return;
  selected = true;
  prevFingerScreenPosition = finger->screenPosition;
}

void DustEffect::FingerUpdateHandler(engine::Finger* finger) {
  // Measured from where the press began, so a finger that has left that point keeps dragging.
  dragging = (finger->screenPosition - prevFingerScreenPosition).sqrMagnitude() >=
             std::numeric_limits<float>::denorm_min();
  if (!dragging || !selected || playEffect) return;
  // Stays set until the finger goes up, and not just until the puff ends, which is what limits a
  // long rub to one puff.
  playEffect = true;
  engine::Timing::RunCoroutine(Puff(), untilDestroyed());
}

void DustEffect::FingerUpHandler(engine::Finger*) {
  selected = false;
  playEffect = false;
}

engine::Routine DustEffect::Puff() {
  engine::GameObject* dust = renderer.get();
  if (dust == nullptr) co_return;
  dust->transform()->SetPosition({startPos.x, startPos.y, 0.f});
  dust->SetActive(true);
  const engine::Vector3 at = transform()->position();
  // The end point is taken from this component's object, not from the visual: with this object at
  // (2, 3, 0) the dust flies to (1, 4, 0) wherever it started.
  engine::Tweens::Move(dust->transform(), {at.x - 1.f, at.y + 1.f, at.z}, kPuffSeconds);
  co_yield engine::WaitForSeconds{kPuffSeconds};
  // The reference is read again because the visual may have been destroyed during the wait.
  if (engine::GameObject* still = renderer.get()) still->SetActive(false);
}

// ---- AutoDestroy

void AutoDestroy::Start() {
  engine::Tweens::Scale(transform(), 0.f, kShrinkSeconds).SetDelay(delayTime);
  gameObject()->SetActive(false);
}

// ---- ActivateTarget

bool ActivateTarget::AllFilled() const {
  for (const engine::Ref<mechanics::TargetArea>& slot : areas) {
    const mechanics::TargetArea* a = slot.get();
    // One unset, empty or wrongly filled slot settles the answer. A slot whose areaGroup is "cup"
    // passes only while its objectLabel is "cup" too.
    if (a == nullptr || a->isEmpty || a->objectLabel != a->areaGroup) return false;
  }
  return true;
}

void ActivateTarget::Update() {
  // Set on every frame in both directions, so taking an object out of a slot hides the target
  // again.
  if (mechanics::TargetArea* target = areaToActivate.get()) target->gameObject()->SetActive(AllFilled());
}

// ---- PlayTweenAnimOnSelect

void PlayTweenAnimOnSelect::OnEnable() {
  Needed(selectable, *this);
  Needed(tweenAnimation, *this);
  whileEnabled().Listen(engine::TouchInput::OnFingerDown, this, &PlayTweenAnimOnSelect::FingerDownHandler);
  whileEnabled().Listen(engine::TouchInput::OnFingerUp, this, &PlayTweenAnimOnSelect::FingerUpHandler);
}

void PlayTweenAnimOnSelect::FingerDownHandler(engine::Finger*) { StartCoroutine(PlayAtEndOfFrame()); }

engine::Routine PlayTweenAnimOnSelect::PlayAtEndOfFrame() {
  // By then the press has selected what it hit.
  co_yield engine::WaitForEndOfFrame{};
  if (!IsSelected(selectable)) co_return;
  if (TweenAnimation* tween = tweenAnimation.get()) tween->Play();
  scripting::PlayStepSound(*this, moveSFX);
}

void PlayTweenAnimOnSelect::FingerUpHandler(engine::Finger*) {
  // Runs for any finger, even if this object was never selected; Pause then finds no running tween
  // and does nothing.
  if (TweenAnimation* tween = tweenAnimation.get()) tween->Pause();
  scripting::StopStepSound(*this, moveSFX);
}

// ---- PlayAnimAfterSelect

void PlayAnimAfterSelect::OnEnable() {
  Needed(selectable, *this);
  Needed(spineAnim, *this);
  whileEnabled().Listen(engine::TouchInput::OnFingerDown, this, &PlayAnimAfterSelect::FingerDownHandler);
  whileEnabled().Listen(engine::TouchInput::OnFingerUp, this, &PlayAnimAfterSelect::FingerUpHandler);
}

void PlayAnimAfterSelect::FingerDownHandler(engine::Finger*) { StartCoroutine(PlayAtEndOfFrame()); }

engine::Routine PlayAnimAfterSelect::PlayAtEndOfFrame() {
  co_yield engine::WaitForEndOfFrame{};
  if (!IsSelected(selectable)) co_return;
  engine::BaseSkeletonAnimation* anim = spineAnim.get();
  // If startAnim is already the current animation it is left alone, since setting it again would
  // restart the loop from its first frame.
  if (anim == nullptr || anim->state() == nullptr || anim->AnimationName() == startAnim) co_return;
  anim->state()->SetAnimation(track, startAnim, true);
}

void PlayAnimAfterSelect::FingerUpHandler(engine::Finger*) {
  engine::BaseSkeletonAnimation* anim = spineAnim.get();
  // Played once, not looped, and without a selection check, so a release elsewhere on the screen
  // triggers it too.
  if (anim != nullptr && anim->state() != nullptr) anim->state()->SetAnimation(track, endAnim, false);
}

}  // namespace level_objects
