#include "scripting/presentation/tween_steps.h"

#include <exception>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/tween/tweens.h"
#include "scripting/core/step_errors.h"
#include "scripting/presentation/step_audio.h"

namespace scripting {

ENGINE_REGISTER(TweenScale, "TweenScale", "scripting::TweenScale")
    .Base<VisualAction>()
    .Field("target", &TweenScale::target)
    .Field("startScale", &TweenScale::startScale)
    .Field("endScale", &TweenScale::endScale)
    .Field("ease", &TweenScale::ease)
    .Field("duration", &TweenScale::duration)
    .Field("setStartValueOnInit", &TweenScale::setStartValueOnInit);
ENGINE_REGISTER(SetColorSpriteRenderer, "SetColorSpriteRenderer", "scripting::SetColorSpriteRenderer")
    .Base<VisualAction>()
    .Field("spriteRenderer", &SetColorSpriteRenderer::spriteRenderer)
    .Field("spriteColor", &SetColorSpriteRenderer::spriteColor);
ENGINE_REGISTER(FadeImage, "FadeImage", "scripting::FadeImage")
    .Base<VisualAction>()
    .Field("target", &FadeImage::target)
    .Field("endAlpha", &FadeImage::endAlpha)
    .Field("ease", &FadeImage::ease)
    .Field("duration", &FadeImage::duration);
ENGINE_REGISTER(FadeSprite, "FadeSprite", "scripting::FadeSprite")
    .Base<VisualAction>()
    .Field("target", &FadeSprite::target)
    .Field("endAlpha", &FadeSprite::endAlpha)
    .Field("ease", &FadeSprite::ease)
    .Field("duration", &FadeSprite::duration)
    .Field("fadeSound", &FadeSprite::fadeSound);
ENGINE_REGISTER(TweenRotateIncrement, "TweenRotateIncrement", "scripting::TweenRotateIncrement")
    .Base<VisualAction>()
    .Field("target", &TweenRotateIncrement::target)
    .Field("duration", &TweenRotateIncrement::duration)
    .Field("rotationIncrementAxis", &TweenRotateIncrement::rotationIncrementAxis)
    .Field("ease", &TweenRotateIncrement::ease);

engine::Task<> TweenScale::OnInitializing() {
  co_await VisualAction::OnInitializing();
  if (setStartValueOnInit) Require(target, *this, "target").SetLocalScale(startScale);
}

engine::Task<> TweenScale::OnExecuting(engine::CancellationToken token) {
  engine::Transform& scaled = Require(target, *this, "target");
  scaled.SetLocalScale(startScale);
  engine::TweenHandle tween = engine::Tweens::Scale(&scaled, endScale, duration);
  tween.SetEase(ease);
  try {
    co_await tween.AwaitCompletion(token);
  } catch (const engine::OperationCanceledException&) {
    engine::Log::Error("Tween scale canceled");
  } catch (...) {
    LogExceptionRecord(std::current_exception());
  }
}

engine::Task<> SetColorSpriteRenderer::OnExecuting(engine::CancellationToken) {
  Require(spriteRenderer, *this, "spriteRenderer").SetColor(spriteColor);
  return engine::Task<>::CompletedTask();
}

engine::Task<> FadeImage::OnExecuting(engine::CancellationToken) {
  engine::TweenHandle tween = engine::Tweens::Fade(&Require(target, *this, "target"), endAlpha, duration);
  tween.SetEase(ease);
  co_await tween.AwaitCompletion();
}

engine::Task<> FadeSprite::OnExecuting(engine::CancellationToken) {
  engine::TweenHandle tween = engine::Tweens::Fade(&Require(target, *this, "target"), endAlpha, duration);
  tween.SetEase(ease);
  co_await tween.AwaitCompletion();
  PlayStepSound(*this, fadeSound);
}

engine::Task<> TweenRotateIncrement::OnExecuting(engine::CancellationToken) {
  engine::Transform& turned = Require(target, *this, "target");
  const engine::Vector3 to = turned.eulerAngles() + rotationIncrementAxis;
  engine::TweenHandle tween = engine::Tweens::Rotate(&turned, to, duration, engine::RotateMode::Fast);
  tween.SetEase(ease);
  co_await tween.AwaitCompletion();
}

}  // namespace scripting
