/*
 * Draws the player's eye to a spot in two ways. FocusUI fits an unmask effect to a UI rectangle,
 * sets a hand beside it and fades its background. FocusFx places a hole over a world point, either
 * once with a scale tween that can be awaited, or frame by frame in a coroutine until it is
 * stopped or the object is destroyed. Its world points pass through CanvasPosition, which uses the
 * panel root and the camera found in Awake.
 */
#include "screens/widgets/focus.h"

#include <utility>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "framework/extensions/transform_extension.h"

namespace screens {

ENGINE_REGISTER(FocusUI)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(unmask, backgroundCanvasGroup, hand, offset))
    .Method("SetActive", &FocusUI::SetActive)
    .Method("SetTarget", &FocusUI::SetTarget);
ENGINE_REGISTER(FocusFx)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(holeTransform, canvasGroup, panelRoot))
    .Method("SetActive", &FocusFx::SetActive)
    .Method("StopHoldFollow", &FocusFx::StopHoldFollow);

namespace {

constexpr float kFadeDuration = 0.2f;

}  // namespace

// ---- FocusUI

void FocusUI::SetActive(bool active) { Fade(active).Forget(); }

engine::Task<> FocusUI::Fade(bool active) {
  if (engine::CanvasGroup* background = backgroundCanvasGroup.get()) {
    // The start value is set outright, so the fade covers the full range even if an earlier one
    // was cut short.
    background->alpha = active ? 0.f : 1.f;
    engine::TweenHandle fade =
        engine::Tweens::Fade(background, active ? 1.f : 0.f, kFadeDuration).SetEase(engine::Ease::OutExpo);
    // When hiding, the object must stay active until the fade has ended, or it would vanish at
    // once. Without a background there is nothing to wait for.
    co_await fade.AwaitCompletion();
  }
  gameObject()->SetActive(active);
}

void FocusUI::SetTarget(engine::RectTransform* targetTrans) {
  engine::UnmaskEffect* effect = unmask.get();
  if (effect == nullptr) return;
  // The effect must move first, because the hand's place is read from it; the other way round, the
  // hand would point at the previous target.
  effect->FitTo(targetTrans);
  if (engine::RectTransform* pointer = hand.get())
    pointer->SetAnchoredPosition(effect->anchoredPosition() + offset);
}

// ---- FocusFx

void FocusFx::Awake() { mainCamera_ = engine::Camera::main(); }

void FocusFx::SetActive(bool active) {
  // Only the alpha changes: the object stays active and a running follow goes on.
  if (engine::CanvasGroup* group = canvasGroup.get()) group->alpha = active ? 1.f : 0.f;
}

engine::Task<> FocusFx::FocusWorldSpace(engine::Vector3 worldPosition, float startHoleSize, float endHoleSize,
                                        float duration, engine::Ease ease) {
  // One number becomes the same scale on all three axes, so 3 gives (3, 3, 3).
  return FocusWorldSpace(worldPosition, engine::Vector3::one() * startHoleSize,
                         engine::Vector3::one() * endHoleSize, duration, ease);
}

engine::Task<> FocusFx::FocusWorldSpace(engine::Vector3 worldPosition, engine::Vector3 startHoleSize,
                                        engine::Vector3 endHoleSize, float duration, engine::Ease ease) {
  engine::RectTransform* hole = holeTransform.get();
  // Without a hole the task ends at once, so a caller awaiting it is not held up.
  if (hole == nullptr) co_return;
  // Worked out once; if the camera or the target then moves, the hole stays. StartHoleFollow is
  // for that case.
  hole->SetAnchoredPosition(CanvasPosition(worldPosition));
  hole->SetLocalScale(startHoleSize);
  // Unscaled: the focus is shown while the game is paused.
  engine::TweenHandle scale =
      engine::Tweens::Scale(hole, endHoleSize, duration).SetEase(ease).SetUpdate(true);
  co_await scale.AwaitCompletion();
}

void FocusFx::StartHoleFollow(std::function<engine::Vector3()> worldPositionGetter,
                              std::function<void(engine::Vector2)> onUpdateHolePosition) {
  // Two follows would both move the hole in each frame, so the old one ends first. As this comes
  // before the test, an empty getter simply stops the follow.
  StopHoldFollow();
  if (!worldPositionGetter) return;
  follow_ = engine::Timing::RunCoroutine(
      Follow(std::move(worldPositionGetter), std::move(onUpdateHolePosition)), untilDestroyed());
}

void FocusFx::StopHoldFollow() {
  if (follow_.IsValid()) engine::Timing::KillCoroutines(follow_);
}

engine::Vector2 FocusFx::CanvasPosition(const engine::Vector3& worldPosition) const {
  // The camera is the one that was main in Awake; a later change of main camera is not picked up.
  return framework::TransformExtension::WorldToCanvasPosition(panelRoot.get(), mainCamera_.get(),
                                                              worldPosition);
}

engine::Routine FocusFx::Follow(std::function<engine::Vector3()> getter,
                                std::function<void(engine::Vector2)> onUpdate) {
  while (true) {
    // The getter is called in each frame, so whatever it captures must live until the follow
    // stops.
    engine::Vector2 position = CanvasPosition(getter());
    if (engine::RectTransform* hole = holeTransform.get()) hole->SetAnchoredPosition(position);
    // Gets the canvas position even when there is no hole to move.
    if (onUpdate) onUpdate(position);
    // Hands control back until the next step; without it the loop would never return.
    co_yield nullptr;
  }
}

}  // namespace screens
