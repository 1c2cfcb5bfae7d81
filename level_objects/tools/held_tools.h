#pragma once

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/quaternion.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "engine/tween/tween.h"
#include "scripting/core/visual_action.h"
#include "scripting/objects/game_object_data.h"

namespace level_objects {

// A tool that turns to its working angle (world z rotateAngle, the short way, over duration) once a
// press has picked it up, and whose local rotation snaps back to zero whenever any finger lifts.
class RotateAfterSelectTool : public engine::Behaviour {
 public:
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Transform> targetTransform;
  float rotateAngle = 0.f;
  float duration = 0.f;

  void SetLeanSelectable(engine::SelectableObject* value) { selectable = value; }
  void SetTargetTransform(engine::Transform* value) { targetTransform = value; }
  void SetRotateAngle(float value) { rotateAngle = value; }
  void SetDuration(float value) { duration = value; }

  void OnEnable() override;
  void OnDisable() override;
  virtual void FingerUpHandler(engine::Finger* finger);

 private:
  void FingerDown(engine::Finger* finger);
  engine::Routine TurnAtEndOfFrame();
};

// The same tool, but easing back (linear, timeResetAngle) at release to the world rotation it had
// when enabled, unless the script switched that off; switching it off mid-way stops it there.
class RotateAfterSelectToolResetInitialAngle : public RotateAfterSelectTool {
 public:
  // Run time.
  engine::Quaternion initialRotation;
  bool isResetAngle = true;
  float timeResetAngle = 0.1f;
  engine::TweenHandle rotateTween;

  void SetIsResetAngle(bool reset);

  void OnEnable() override;
  void OnDisable() override;
  void FingerUpHandler(engine::Finger* finger) override;

 private:
  void Deselected(engine::SelectableObject* selectable);
};

// A tool that grows to scaleValue (uniform, over duration) once a press has picked it up, and is
// put back at once to the scale it had when enabled as soon as it is let go.
class ScaleAfterSelectTool : public engine::Behaviour {
 public:
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Transform> targetTransform;
  float scaleValue = 1.f;
  float duration = 0.f;
  // Run time.
  engine::TweenHandle tweenScale;
  float initialScale = 1.f;

  void SetSelectable(engine::SelectableObject* value) { selectable = value; }
  void SetTransform(engine::Transform* value) { targetTransform = value; }
  void SetScaleValue(float value) { scaleValue = value; }
  void SetDuration(float value) { duration = value; }

  void OnEnable() override;

 private:
  void FingerDown(engine::Finger* finger);
  void Deselected(engine::SelectableObject* selectable);
  engine::Routine GrowAtEndOfFrame();
};

namespace VisualFlow {

// Switches the ease-back of the held tool on the object gameObjectData names; completes at once,
// and does nothing when there is no such tool.
class StopRotateInitialAngleFromGameObjectData : public scripting::VisualAction {
 public:
  engine::Ref<scripting::GameObjectData> gameObjectData;
  bool isResetAngle = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace VisualFlow

}  // namespace level_objects
