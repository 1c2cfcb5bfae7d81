/*
 * Runs short presentation effects as script steps: moves, scaling, particles, a tear-off with a
 * fade, and sorting order. Each OnExecuting reads its fields at that moment and starts its effect;
 * apart from a move told to wait, it does not await the result. A finished step can therefore
 * leave a tween running, and what follows must not assume the object has arrived.
 */
#include "find_sort_match/premium/presentation_steps.h"

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/presentation/step_audio.h"

namespace find_sort_match {

using scripting::Require;
using scripting::VisualAction;

ENGINE_REGISTER(MoveGameObjectByTween)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(moveObject, targetPos, duration, ease, vibrateOnMove, completeAfterMove, moveSFX))
    .Method("SetMoveObject", &MoveGameObjectByTween::SetMoveObject)
    .Method("SetDuration", &MoveGameObjectByTween::SetDuration);
ENGINE_REGISTER(PlayParticle).Base<VisualAction>().Fields(ENGINE_FIELDS(particle));
ENGINE_REGISTER(RippingEffect)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(go, target, duration, spriteRenderer));
ENGINE_REGISTER(ScaleByTween).Base<VisualAction>().Fields(ENGINE_FIELDS(go, targetScale, duration));
// SetSpriteRenders takes a list, which a content-bound call cannot carry; code calls it.
ENGINE_REGISTER(SetOrderLayer)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(spriteRenderers, targetOrder))
    .Method("SetTargetOrder", &SetOrderLayer::SetTargetOrder);

engine::Task<> MoveGameObjectByTween::OnExecuting(engine::CancellationToken token) {
  // Both references are resolved before the sound and the haptic pulse, so a missing one fails the
  // step with nothing played.
  engine::Transform& moved = Require(moveObject, *this);
  // The position is copied once; moving targetPos during the tween does not redirect it.
  const engine::Vector3 destination = Require(targetPos, *this).position();
  scripting::PlayStepSound(*this, moveSFX);
  if (vibrateOnMove) platform::Haptics::Medium();
  engine::TweenHandle tween = engine::Tweens::Move(&moved, destination, duration);
  tween.SetEase(ease);
  // The wait ignores the token: a cancelled run still lets the move play out, then ends cancelled.
  if (completeAfterMove) co_await tween.AwaitCompletion();
  token.ThrowIfCancellationRequested();
}

engine::Task<> PlayParticle::OnExecuting(engine::CancellationToken) {
  Require(particle, *this).Play(true);
  return engine::Task<>::CompletedTask();
}

engine::Task<> RippingEffect::OnExecuting(engine::CancellationToken) {
  engine::Transform& torn = Require(go, *this);
  const engine::Vector3 destination = Require(target, *this).position();
  // The callback runs after this step has returned, so it captures a Ref and the duration by value
  // and never touches the step. With duration 0.5 the fade starts about 0.5 seconds in and ends
  // about 1 second in.
  engine::Ref<engine::SpriteRenderer> faded(&Require(spriteRenderer, *this));
  const float seconds = duration;
  // The fade waits for the move's own end; a move that is killed (its object gone) never fades.
  engine::Tweens::Move(&torn, destination, seconds).OnComplete([faded, seconds] {
    if (engine::SpriteRenderer* r = faded.get()) engine::Tweens::Fade(r, 0.f, seconds);
  });
  return engine::Task<>::CompletedTask();
}

engine::Task<> ScaleByTween::OnExecuting(engine::CancellationToken) {
  engine::Tweens::Scale(&Require(go, *this), targetScale, duration);
  return engine::Task<>::CompletedTask();
}

engine::Task<> SetOrderLayer::OnExecuting(engine::CancellationToken) {
  // The list and the order are read now, so SetSpriteRenders and SetTargetOrder count only if
  // called before the run.
  for (const auto& entry : spriteRenderers)
    if (engine::SpriteRenderer* r = entry.get()) r->SetSortingOrder(targetOrder);
  return engine::Task<>::CompletedTask();
}

}  // namespace find_sort_match
