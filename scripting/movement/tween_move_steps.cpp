/*
 * Starts tweens that move or turn scene objects as script steps. A step first resolves the
 * references it needs, so an unset one throws before a tween exists, then works out a fixed goal
 * and hands it to the tween library. The two move steps either await the tween or end with it
 * still running, while the turn step does not wait.
 */
#include "scripting/movement/tween_move_steps.h"

#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/tween/tweens.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/presentation/step_audio.h"

namespace scripting {

ENGINE_REGISTER(MoveGameObjectByTweenDistance)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(moveObject, distance, duration, ease, completeAfterMove, moveSFX))
    .Method("SetMoveObject", &MoveGameObjectByTweenDistance::SetMoveObject)
    .Method("SetDuration", &MoveGameObjectByTweenDistance::SetDuration);
ENGINE_REGISTER(MoveGameObjectByTweenFromGameObjectData)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(_gameObjectData, targetPos, duration, ease, vibrateOnMove, completeAfterMove,
                          moveSFX));
ENGINE_REGISTER(RotateGameObjectByTween)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(moveObject, targetPos, duration, ease, vibrateOnMove));

namespace {

// fmod keeps the sign of its input, so a negative remainder is lifted by a full turn: -450 leaves
// -90 and becomes 270, while 450 gives 90.
float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.f);
  if (wrapped < 0.f) wrapped += 360.f;
  return wrapped;
}

}  // namespace

engine::Task<> MoveGameObjectByTweenDistance::OnExecuting(engine::CancellationToken) {
  engine::Transform& moved = Require(moveObject, *this);
  PlayStepSound(*this, moveSFX);
  // Measured from where the object is now, so a repeated step moves it on by another distance, and
  // one started during a move counts from the point reached so far.
  const engine::Vector3 destination = moved.position() + distance;
  if (completeAfterMove) engine::Log::Info(destination.ToString());
  engine::TweenHandle tween = engine::Tweens::Move(&moved, destination, duration);
  tween.SetEase(ease);
  if (completeAfterMove) co_await tween.AwaitCompletion();
}

engine::Task<> MoveGameObjectByTweenFromGameObjectData::OnExecuting(engine::CancellationToken) {
  engine::Transform* moved = RequireHeld(_gameObjectData, *this).transform();
  // Both references are resolved before the sound and the haptic pulse, so a step that throws has
  // played nothing. The position is copied once; a target that moves later does not shift the
  // destination.
  const engine::Vector3 destination = Require(targetPos, *this).position();
  PlayStepSound(*this, moveSFX);
  if (vibrateOnMove) platform::Haptics::Medium();
  engine::TweenHandle tween = engine::Tweens::Move(moved, destination, duration);
  tween.SetEase(ease);
  if (completeAfterMove) co_await tween.AwaitCompletion();
}

engine::Task<> RotateGameObjectByTween::OnExecuting(engine::CancellationToken) {
  engine::Transform& turned = Require(moveObject, *this);
  const engine::Vector3 goal = Require(targetPos, *this).eulerAngles();
  const engine::Vector3 to(Wrap360(goal.x), Wrap360(goal.y), Wrap360(goal.z));
  // Fast takes the short way round: from 350 to 10 degrees is a turn of 20, not 340.
  engine::TweenHandle tween = engine::Tweens::Rotate(&turned, to, duration, engine::RotateMode::Fast);
  tween.SetEase(ease);
  if (vibrateOnMove) platform::Haptics::Medium();
  return engine::Task<>::CompletedTask();
}

}  // namespace scripting
