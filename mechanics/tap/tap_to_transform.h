#pragma once

#include <string>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "engine/tween/ease.h"
#include "scripting/areas/base_area.h"
#include "scripting/conditions/switch_state.h"
#include "scripting/core/loggable_action.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// Finger positions beyond this many pixels in x or y are not real touches; the drag switch skips them.
inline constexpr float kDragSwitchLimit = 10000.f;

// Taps inside the area toggle between two objects (and, with canDragSwitch, so does a finger moving
// inside it) until a tap leaves the target state showing. Recorded in the action sequence: each run
// raises OnTriggered once, when it ends, cancelled or not.
class TapToSwitch : public scripting::VisualAction,
                    public scripting::ILoggableAction,
                    public scripting::ISwitchState {
 public:
  engine::Ref<scripting::BaseArea> tapArea;
  engine::Ref<engine::GameObject> switchTrue;
  engine::Ref<engine::GameObject> switchFalse;
  bool defaultState = false;
  bool vibrateOnSwitch = false;
  std::string onSound;
  std::string offSound;
  bool canSwitchBack = false;
  bool canDragSwitch = false;
  bool haveTargetState = false;
  bool targetState = false;

  // Run time.
  bool switched = false;  // the lock: while set, switching does nothing
  bool currentState = false;
  bool completed = false;
  engine::Ref<engine::Camera> mainCamera;
  bool isTrackingStart = false;

  void FingerTapHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void SwitchState(bool toState);

  bool CurrentState() const override { return currentState; }
  const std::string& EventName() const override { return EventName_; }
  void SetEventName(const std::string& name) override { EventName_ = name; }
  std::string GetEventName() const override;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void Show(bool state);
  std::string EventName_;
};

// Taps inside the area toggle a skeletal animation between two states. With canSwitchBack false
// the first tap switches, locks and completes; otherwise the step never completes by itself.
class TapToSwitchAnim : public scripting::VisualAction, public scripting::ISwitchState {
 public:
  engine::Ref<scripting::BaseArea> tapArea;
  engine::Ref<engine::BaseSkeletonAnimation> spineAnim;
  std::string trueStateAnim;
  std::string falseStateAnim;
  int track = 0;
  bool defaultState = false;
  bool vibrateOnSwitch = false;
  std::string onSound;
  std::string offSound;
  bool canSwitchBack = false;
  bool canDragSwitch = false;
  bool haveFalseStateAnim = false;

  // Run time.
  bool switched = false;
  bool currentState = false;
  bool completed = false;

  void FingerTapHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void SwitchState(bool toState);

  bool CurrentState() const override { return currentState; }

 protected:
  // Replaces the common entry: it re-plays the default state and touches neither the entry
  // event nor Completed and IsExecuting.
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Each tap inside the area turns the object a quarter turn clockwise; once it stands exactly at
// winAngle (no tolerance) the run ends and the object snaps to snapPosition.
class TapToRotateWithSnap : public scripting::VisualAction, public scripting::IMechanic {
 public:
  engine::Ref<scripting::BaseArea> tapArea;
  int ease = static_cast<int>(engine::Ease::Linear);
  engine::Ref<engine::Transform> rotateObject;
  float rotateDuration = 0.f;
  float winAngle = 0.f;
  engine::Ref<engine::Transform> snapPosition;
  float snapDuration = 0.f;
  std::string rotateSound;
  std::string snapSound;

  // Run time.
  bool completed = false;
  bool isRotate = false;  // a quarter turn is under way

  void FingerTapHandler(engine::Finger* finger);
  void CheckCompleted();

 protected:
  // Replaces the common entry: no entry event, Completed and IsExecuting left as they are.
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Routine RotateEffect();
  engine::Routine StartSnap();
};

// One tap inside the area shrinks the object away to scale (0, 0, 1); the run ends when the shrink
// is done. Nothing clears the flag, so a second run ends at its first frame test.
class TapToScale : public scripting::VisualAction {
 public:
  engine::Ref<scripting::BaseArea> tapArea;
  engine::Ref<engine::Transform> scaleObject;
  float tweenDuration = 0.f;
  std::string scaleSound;

  bool completed = false;  // run time

  void FingerTapHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Routine ScaleEffect();
};

}  // namespace mechanics
