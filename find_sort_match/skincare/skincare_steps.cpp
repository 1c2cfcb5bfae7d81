/*
 * Supplies a hold that brings a sprite to full opacity, a timed rotation and a delayed return to a
 * set position. HoldToFade splits its work between a waiting step and finger handlers joined by
 * the completed flag, whereas TweenRotate awaits its tween directly. BackToStartPos belongs to no
 * step: its release handler starts a task that outlives the handler call.
 */
#include "find_sort_match/skincare/skincare_steps.h"

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/math/color.h"
#include "engine/render/sprite.h"
#include "engine/tasks/tasks.h"
#include "engine/tween/tweens.h"
#include "mechanics/core/gesture_wait.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace find_sort_match {

using scripting::Require;
using scripting::VisualAction;

ENGINE_REGISTER(HoldToFade)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(interactor, interactTarget, spriteRenderer, fadeSpeed, fadeTarget, soundFX));
ENGINE_REGISTER(TweenRotate).Base<VisualAction>().Fields(ENGINE_FIELDS(target, duration, rotationAxis, ease));
ENGINE_REGISTER(BackToStartPos).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(startPos, selectable));

// ---- HoldToFade

std::string HoldToFade::GetEventName() const {
  std::string sprite;
  if (const engine::SpriteRenderer* r = spriteRenderer.get())
    if (const engine::Sprite* picture = r->sprite()) sprite = picture->name();
  return "Hold to Fade " + sprite;
}

engine::Task<> HoldToFade::OnExecuting(engine::CancellationToken token) {
  // All three are checked up front because FingerUpdateHandler returns silently on an empty
  // reference, which would leave the step waiting without a word.
  Require(interactor, *this);
  Require(interactTarget, *this);
  Require(spriteRenderer, *this);
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &HoldToFade::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &HoldToFade::FingerUpHandler);
  // A cancelled or failed wait leaves here by its exception, so only a finished fade is reported.
  co_await mechanics::WaitForFlag(completed, *this, token);
  OnTriggered.Invoke(this, true);
}

void HoldToFade::FingerUpdateHandler(engine::Finger*) {
  scripting::BaseArea* tool = interactor.get();
  scripting::BaseArea* place = interactTarget.get();
  engine::SpriteRenderer* faded = spriteRenderer.get();
  if (tool == nullptr || place == nullptr || faded == nullptr) return;
  // The tool's own position decides whether it is in place; where the finger is plays no part.
  const engine::Vector3 at = tool->transform()->position();
  if (!place->ContainsWorldSpace({at.x, at.y})) return;
  engine::Color colour = faded->color();
  // Added once per finger update, with no scaling by time. From alpha 0 with a speed of 0.25 and a
  // target of 0.9, the fourth update reaches 1 and completes.
  colour.a += fadeSpeed;
  if (colour.a >= fadeTarget) {
    // Reaching fadeTarget ends the fade, and the sprite then jumps to fully opaque, even if the
    // target is lower.
    colour.a = 1.f;
    completed = true;
  }
  faded->SetColor(colour);
  scripting::PlayStepSound(*this, soundFX);
}

void HoldToFade::FingerUpHandler(engine::Finger*) { scripting::StopStepSound(*this, soundFX); }

// ---- TweenRotate

engine::Task<> TweenRotate::OnExecuting(engine::CancellationToken) {
  engine::TweenHandle tween =
      engine::Tweens::Rotate(&Require(target, *this), rotationAxis, duration, engine::RotateMode::Fast);
  tween.SetEase(ease);
  // Ends when the tween does, also when it dies with its target.
  co_await tween.AwaitCompletion();
}

// ---- BackToStartPos

void BackToStartPos::OnEnable() {
  whileEnabled().Listen(engine::TouchInput::OnFingerUp, this, &BackToStartPos::FingerUpHandler);
}

void BackToStartPos::FingerUpHandler(engine::Finger*) {
  const engine::SelectableObject* held = selectable.get();
  // Selection is judged at the release, not after the delay. Forget lets the task run on without
  // anyone awaiting it.
  if (held != nullptr && held->isSelected()) ReturnLater().Forget();
}

engine::Task<> BackToStartPos::ReturnLater() {
  co_await engine::Tasks::Delay(kReturnDelayMs);
  // The object may be destroyed during the delay, so this test must come before transform() is
  // used.
  if (IsDestroyPending()) co_return;
  transform()->SetPosition({startPos.x, startPos.y, 0.f});
}

}  // namespace find_sort_match
