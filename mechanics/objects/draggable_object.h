#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "engine/tween/tween.h"
#include "scripting/core/visual_action.h"
#include "scripting/objects/game_object_data.h"

namespace mechanics {

// A level object that follows the finger itself while its selectable is held: smoothed towards
// the finger at depth 0, drawn above the rest, and flown back to its start point on release.
// The base of the draggable objects of later level mechanics, which override the update and
// release handlers.
//
// Hooks (finger down, update and up) live while the component is enabled and not paused.
class DraggableObject : public engine::Behaviour {
 public:
  static constexpr int kHeldDrawOrder = 30;

  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  float duration = 0.2f;
  // Where the object returns; where it stood when the component was enabled when left empty.
  engine::Ref<engine::Transform> startPosition;
  std::string dropSound;
  // Run time.
  int startOrderLayer = 0;
  engine::TweenHandle returnStartPosTween;

  void Pause();
  void Resume();
  void FingerDownHandler(engine::Finger* finger);
  virtual void FingerUpdateHandler(engine::Finger* finger);
  virtual void FingerUpHandler(engine::Finger* finger);
  void ReturnStartPos();
  void StopReturnStartPosTween();
  void FLipScale();
  void SetStartPosition(engine::Transform* position);
  void SetOffsetTool(const engine::Vector2& offsetTool);

  void OnEnable() override;

  // The serialised fields subclasses use.
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Transform> go;
  float smoothTime = 0.1f;
  engine::Vector3 offset;
  std::string selectSound;
  std::string dragSound;
  engine::Vector3 velocity;

 protected:
  bool IsHeld() const;
  engine::Vector3 ReturnPoint() const;

 private:
  engine::Routine PickUpAtEndOfFrame();

  bool paused_ = false;
  engine::Vector3 enabledPosition_;  // at the first enabling
  bool positionRecorded_ = false;
};

// Sounds for an object another component moves, and an optional move back on release.
class DraggableObjectDynamicPivot : public engine::Behaviour {
 public:
  static constexpr float kReturnDuration = 0.2f;

  engine::Ref<engine::SelectableObject> selectable;
  std::string selectSound;
  std::string dragSound;
  std::string dropSound;
  bool isReturnPosition = false;
  engine::Ref<engine::Transform> returnPosition;

  void OnEnable() override;

 private:
  bool IsHeld() const;
  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);
  engine::Routine PickUpAtEndOfFrame();
};

// Stops the return move of the premium draggable object that a GameObjectData holds, and
// completes at once.
class StopReturnStartPosFromGameObjectData : public scripting::VisualAction {
 public:
  engine::Ref<scripting::GameObjectData> gameObjectData;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace mechanics
