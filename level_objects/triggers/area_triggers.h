#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/layer_mask.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "mechanics/areas/area_completion.h"
#include "scripting/areas/base_area.h"
#include "scripting/areas/box_area.h"

namespace level_objects {

// Shows activeTarget while the held object keeps moving inside moveArea. Still updates add up in
// holdTime (across moves and presses); once they reach kHoldLimit the object counts as stopped
// until the finger moves again. Lifting the finger hides the target.
class ActiveWhileMoving : public engine::Behaviour {
 public:
  static constexpr float kHoldLimit = 1.5f;
  static constexpr float kStillSquared = 1e-10f;

  engine::Ref<scripting::BoxArea> moveArea;
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Transform> insideObject;
  engine::Ref<engine::GameObject> activeTarget;
  // Run time.
  bool touched = false;
  bool moving = false;
  float holdTime = 0.f;
  engine::Vector2 prevFingerPosition;

  void OnEnable() override;

 private:
  void FingerDown(engine::Finger* finger);
  void FingerUpdate(engine::Finger* finger);
  void FingerUp(engine::Finger* finger);
  engine::Routine TouchAtEndOfFrame(engine::Vector2 position);
};

// Every frame: activateTarget is shown exactly while the selectable is held and targetTransform
// lies in one of targetAreas.
class ActiveWhenInsideArea : public engine::Behaviour {
 public:
  engine::Ref<engine::SelectableObject> selectable;
  std::vector<engine::Ref<scripting::BaseArea>> targetAreas;
  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::GameObject> activateTarget;

  void OnEnable() override;
  void Update() override;
};

// Plays nameMusic when the held object is released over a slot that holds the object it wants: a
// ray of kRayLength from the object along this component's forward (x, y) against layerMask.
class PlayCorrectSound : public engine::Behaviour {
 public:
  static constexpr float kRayLength = 5.f;

  engine::Ref<engine::SelectableObject> targetTransform;  // the dragged object's selectable
  std::string nameMusic;
  engine::LayerMask layerMask;

  void OnEnable() override;

 private:
  void FingerUp(engine::Finger* finger);
};

// Sets each object the collision step reports active (targetStatus) or inactive.
class SetActiveListenerAnyObjectsCollide : public engine::Behaviour {
 public:
  engine::Ref<mechanics::CompleteWhenAnyObjectCollide> completeWhenAnyObjectCollide;
  bool targetStatus = false;

  void OnEnable() override;
};

}  // namespace level_objects
