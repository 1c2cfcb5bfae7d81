#pragma once

#include <string>

#include "engine/math/vector3.h"
#include "engine/core/ref.h"
#include "engine/scene/transform.h"
#include "engine/tween/ease.h"
#include "scripting/core/visual_action.h"
#include "scripting/objects/game_object_data.h"

// Smooth moves and turns. Tweens they start belong to the tween library: nothing here stops them,
// and the waits for them do not watch the token (a cancelled run still ends when the tween does).
namespace scripting {

// Plays moveSFX, then moves moveObject by distance from where it is. With completeAfterMove the
// destination is logged and the step ends on arrival; otherwise at once, the move running on.
class MoveGameObjectByTweenDistance : public VisualAction {
 public:
  engine::Ref<engine::Transform> moveObject;
  engine::Vector3 distance{};
  float duration = 0.f;
  int ease = static_cast<int>(engine::Ease::Linear);
  bool completeAfterMove = false;
  std::string moveSFX;

  void SetMoveObject(engine::Transform* target) { moveObject = target; }
  void SetDuration(float seconds) { duration = seconds; }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Plays moveSFX (and a medium haptic pulse with vibrateOnMove), then moves the held object to
// where targetPos is when the step runs.
class MoveGameObjectByTweenFromGameObjectData : public VisualAction {
 public:
  engine::Ref<GameObjectData> _gameObjectData;
  engine::Ref<engine::Transform> targetPos;
  float duration = 0.f;
  int ease = static_cast<int>(engine::Ease::Linear);
  bool vibrateOnMove = false;
  bool completeAfterMove = false;
  std::string moveSFX;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Turns moveObject to targetPos's world rotation, each angle the short way; never waits for it.
class RotateGameObjectByTween : public VisualAction {
 public:
  engine::Ref<engine::Transform> moveObject;
  engine::Ref<engine::Transform> targetPos;
  float duration = 0.f;
  int ease = static_cast<int>(engine::Ease::Linear);
  bool vibrateOnMove = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace scripting
