#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/layer_mask.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "engine/tween/tween.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

// Pieces solved by turning them upright: a tap turns a quarter turn, a twist turns with the
// finger, a piece picked up straightens. Whether they are right is left to the rotation tests.
namespace find_sort_match {

// Each tap inside tapArea (not over the interface) turns rotateObject a quarter turn clockwise;
// taps during a turn are dropped. Nothing sets `complete`: the run lasts until it is cancelled,
// unless content sets completedTrigger.
class TapToRotate : public scripting::VisualAction, public scripting::IMechanic {
 public:
  engine::Ref<scripting::BaseArea> tapArea;
  int ease = static_cast<int>(engine::Ease::Linear);
  engine::Ref<engine::Transform> rotateObject;
  float tweenDuration = 0.f;
  std::string rotateSound;
  bool completedTrigger = false;

  // Run time.
  bool complete = false;
  bool isRotate = false;

  void FingerTapHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Routine Turn();
};

// Twists rotateObject about z with a finger that holds col, keeping the angle it had when grabbed;
// a release with the local rotation's z inside (startAngle, endAngle) snaps it upright. Ends only
// through SetCompleteTrigger(true), which nothing clears.
class RotateDetect : public scripting::VisualAction, public scripting::IMultiFrameAction {
 public:
  static constexpr float kRadToDeg = 57.29578f;

  engine::Ref<engine::Collider2D> col;
  engine::Ref<engine::Transform> rotateObject;
  float startAngle = 0.f;
  float endAngle = 0.f;

  // Run time.
  float angleOffset = 0.f;
  engine::Vector3 screenPos;
  bool completedTrigger = false;
  bool isFingerDown = false;

  bool CompleteTrigger() const override { return completedTrigger; }
  void SetCompleteTrigger(bool complete) override { completedTrigger = complete; }

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  bool FingerOnGrip(const engine::Finger& finger) const;
  // The pointer's angle about rotateObject's screen position, in degrees.
  float PointerAngle() const;
};

// While held (its own object's selectable) the piece straightens; at the release it stays straight
// when dropped over a slot (isMultiTarget) or inside targetArea, else it turns back to the rotation
// it had when the component was enabled. Listens while enabled, with or without a running step.
class RotateAfterSelect : public engine::Behaviour {
 public:
  static constexpr float kSlotRayLength = 5.f;

  engine::Ref<scripting::BaseArea> targetArea;
  bool isMultiTarget = false;
  int ease = static_cast<int>(engine::Ease::Linear);
  float duration = 0.2f;
  engine::LayerMask layerMask;

  // Run time.
  engine::Ref<engine::SelectableObject> selectable;
  engine::Vector3 startRotation;
  bool isRotating = false;

  void OnEnable() override;
  // Unhooks the two finger handlers.
  void Dispose();

  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 private:
  bool Held() const;
};

// The first tap inside target (over the interface too) swaps `before` for `after` and completes.
class TapToTransform : public scripting::VisualAction, public scripting::IMechanic {
 public:
  engine::Ref<scripting::BaseArea> target;
  engine::Ref<engine::GameObject> before;
  engine::Ref<engine::GameObject> after;
  std::string tapSound;

  bool complete = false;  // run time

  void FingerTapHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace find_sort_match
