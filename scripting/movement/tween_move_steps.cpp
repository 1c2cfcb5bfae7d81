#include "scripting/movement/tween_move_steps.h"

#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/tween/tweens.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/presentation/step_audio.h"

namespace scripting {

ENGINE_REGISTER(MoveGameObjectByTweenDistance, "MoveGameObjectByTweenDistance",
                "scripting::MoveGameObjectByTweenDistance")
    .Base<VisualAction>()
    .Field("moveObject", &MoveGameObjectByTweenDistance::moveObject)
    .Field("distance", &MoveGameObjectByTweenDistance::distance)
    .Field("duration", &MoveGameObjectByTweenDistance::duration)
    .Field("ease", &MoveGameObjectByTweenDistance::ease)
    .Field("completeAfterMove", &MoveGameObjectByTweenDistance::completeAfterMove)
    .Field("moveSFX", &MoveGameObjectByTweenDistance::moveSFX)
    .Method("SetMoveObject", &MoveGameObjectByTweenDistance::SetMoveObject)
    .Method("SetDuration", &MoveGameObjectByTweenDistance::SetDuration);
ENGINE_REGISTER(MoveGameObjectByTweenFromGameObjectData, "MoveGameObjectByTweenFromGameObjectData",
                "scripting::MoveGameObjectByTweenFromGameObjectData")
    .Base<VisualAction>()
    .Field("_gameObjectData", &MoveGameObjectByTweenFromGameObjectData::_gameObjectData)
    .Field("targetPos", &MoveGameObjectByTweenFromGameObjectData::targetPos)
    .Field("duration", &MoveGameObjectByTweenFromGameObjectData::duration)
    .Field("ease", &MoveGameObjectByTweenFromGameObjectData::ease)
    .Field("vibrateOnMove", &MoveGameObjectByTweenFromGameObjectData::vibrateOnMove)
    .Field("completeAfterMove", &MoveGameObjectByTweenFromGameObjectData::completeAfterMove)
    .Field("moveSFX", &MoveGameObjectByTweenFromGameObjectData::moveSFX);
ENGINE_REGISTER(RotateGameObjectByTween, "RotateGameObjectByTween", "scripting::RotateGameObjectByTween")
    .Base<VisualAction>()
    .Field("moveObject", &RotateGameObjectByTween::moveObject)
    .Field("targetPos", &RotateGameObjectByTween::targetPos)
    .Field("duration", &RotateGameObjectByTween::duration)
    .Field("ease", &RotateGameObjectByTween::ease)
    .Field("vibrateOnMove", &RotateGameObjectByTween::vibrateOnMove);

namespace {

float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.f);
  if (wrapped < 0.f) wrapped += 360.f;
  return wrapped;
}

}  // namespace

engine::Task<> MoveGameObjectByTweenDistance::OnExecuting(engine::CancellationToken) {
  engine::Transform& moved = Require(moveObject, *this, "moveObject");
  PlayStepSound(*this, moveSFX);
  const engine::Vector3 destination = moved.position() + distance;
  if (completeAfterMove) engine::Log::Info(destination.ToString());
  engine::TweenHandle tween = engine::Tweens::Move(&moved, destination, duration);
  tween.SetEase(ease);
  if (completeAfterMove) co_await tween.AwaitCompletion();
}

engine::Task<> MoveGameObjectByTweenFromGameObjectData::OnExecuting(engine::CancellationToken) {
  engine::Transform* moved = RequireHeld(_gameObjectData, *this, "_gameObjectData").transform();
  const engine::Vector3 destination = Require(targetPos, *this, "targetPos").position();
  PlayStepSound(*this, moveSFX);
  if (vibrateOnMove) platform::Haptics::Medium();
  engine::TweenHandle tween = engine::Tweens::Move(moved, destination, duration);
  tween.SetEase(ease);
  if (completeAfterMove) co_await tween.AwaitCompletion();
}

engine::Task<> RotateGameObjectByTween::OnExecuting(engine::CancellationToken) {
  engine::Transform& turned = Require(moveObject, *this, "moveObject");
  const engine::Vector3 goal = Require(targetPos, *this, "targetPos").eulerAngles();
  const engine::Vector3 to(Wrap360(goal.x), Wrap360(goal.y), Wrap360(goal.z));
  engine::TweenHandle tween = engine::Tweens::Rotate(&turned, to, duration, engine::RotateMode::Fast);
  tween.SetEase(ease);
  if (vibrateOnMove) platform::Haptics::Medium();
  return engine::Task<>::CompletedTask();
}

}  // namespace scripting
