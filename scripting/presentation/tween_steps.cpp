/*
 * Runs steps that start a tween on a required target, set its ease and suspend until it ends; the
 * colour step changes its sprite at once instead. Require comes before the tween is made, so an
 * empty reference fails the step with nothing started. TweenScale alone passes its token to the
 * wait and catches what the wait throws.
 */
#include "scripting/presentation/tween_steps.h"

#include <exception>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/tween/tweens.h"
#include "framework/utilities/inspector/field_marks.h"
#include "scripting/core/step_errors.h"
#include "scripting/presentation/step_audio.h"

namespace scripting {

ENGINE_REGISTER(TweenScale)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(target, startScale, endScale, ease, duration, setStartValueOnInit));
ENGINE_REGISTER(SetColorSpriteRenderer)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(spriteRenderer, spriteColor))
    .Mark<framework::ColorHtmlPropertyAttribute>("spriteColor");
ENGINE_REGISTER(FadeImage).Base<VisualAction>().Fields(ENGINE_FIELDS(target, endAlpha, ease, duration));
ENGINE_REGISTER(FadeSprite)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(target, endAlpha, ease, duration, fadeSound));
ENGINE_REGISTER(TweenRotateIncrement)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(target, duration, rotationIncrementAxis, ease));

engine::Task<> TweenScale::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // Without the flag the target is not needed until the step runs.
  if (setStartValueOnInit) Require(target, *this).SetLocalScale(startScale);
}

engine::Task<> TweenScale::OnExecuting(engine::CancellationToken token) {
  engine::Transform& scaled = Require(target, *this);
  // The tween is given only its end value, so this line makes every run begin at startScale, a
  // repeated one included.
  scaled.SetLocalScale(startScale);
  engine::TweenHandle tween = engine::Tweens::Scale(&scaled, endScale, duration);
  tween.SetEase(ease);
  try {
    co_await tween.AwaitCompletion(token);
  } catch (const engine::OperationCanceledException&) {
    engine::Log::Error("Tween scale canceled");
  } catch (...) {
    // Other failures of the wait are logged as well and the step ends normally. Require stands
    // outside the try, so a missing target still fails the step.
    LogExceptionRecord(std::current_exception());
  }
}

engine::Task<> SetColorSpriteRenderer::OnExecuting(engine::CancellationToken) {
  Require(spriteRenderer, *this).SetColor(spriteColor);
  return engine::Task<>::CompletedTask();
}

engine::Task<> FadeImage::OnExecuting(engine::CancellationToken) {
  engine::TweenHandle tween = engine::Tweens::Fade(&Require(target, *this), endAlpha, duration);
  tween.SetEase(ease);
  co_await tween.AwaitCompletion();
}

engine::Task<> FadeSprite::OnExecuting(engine::CancellationToken) {
  engine::TweenHandle tween = engine::Tweens::Fade(&Require(target, *this), endAlpha, duration);
  tween.SetEase(ease);
  co_await tween.AwaitCompletion();
  // Reached only when the wait returns normally; if it throws, no sound is played.
  PlayStepSound(*this, fadeSound);
}

engine::Task<> TweenRotateIncrement::OnExecuting(engine::CancellationToken) {
  engine::Transform& turned = Require(target, *this);
  // The end angle is fixed when the run starts. With z at 30 and an increment of 270 it is 300,
  // which the short way reaches by turning 90 degrees backwards.
  const engine::Vector3 to = turned.eulerAngles() + rotationIncrementAxis;
  engine::TweenHandle tween = engine::Tweens::Rotate(&turned, to, duration, engine::RotateMode::Fast);
  tween.SetEase(ease);
  co_await tween.AwaitCompletion();
}

}  // namespace scripting
