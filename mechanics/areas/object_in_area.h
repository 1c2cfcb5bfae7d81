#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "mechanics/areas/area_support.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// The steps below watch where an object is, whoever moves it, and test only inside the finger
// handlers: nothing is tested while no finger touches the screen. Each reports itself to the
// recorder once per run, when the run ends, also when cancelled; a cancellation leaves the step.
// Their finger handlers live for one run and go when the step is destroyed mid-run.

// Done at the first finger update that finds `target` inside `targetArea`.
class CompleteWhenObjectInsideArea : public scripting::VisualAction, public RunLoggedAction {
 public:
  engine::Ref<engine::Transform> target;
  engine::Ref<scripting::BaseArea> targetArea;

  bool IsComplete() const { return completed; }
  bool Inside() const { return inside; }

  void SetTarget(engine::Transform* transform) { target = transform; }

  // "Complete when object inside <target's object>/<its sprite>".
  std::string GetEventName() const override;

  virtual void FingerDownHandler(engine::Finger* finger);
  virtual void FingerUpdateHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExit(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  bool completed = false;
  bool inside = false;
};

// Done when `target` is found outside `targetArea`: at every finger update, or only at finger-ups
// with checkFingerUp. Each finding plays the sound until the run sees the flag.
class CompleteWhenObjectOutsideArea : public scripting::VisualAction, public RunLoggedAction {
 public:
  engine::Ref<engine::Transform> target;
  engine::Ref<scripting::BaseArea> targetArea;
  bool checkFingerUp = false;
  std::string completeSound;

  bool IsComplete() const { return completed; }
  bool Inside() const { return inside; }

  // "complete when object outside <target's object>/<its sprite>".
  std::string GetEventName() const override;

  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  bool completed = false;
  bool inside = false;

 private:
  void Test();
};

// Each touch that finds the interactor's point inside the target area toggles `activateTarget`
// once; done when the toggled state is `targetState` (never without haveTargetState). Nothing is
// cleared between runs: the state carries over and a completed step ends its next run at once.
class CollideToSwitchObjectState : public scripting::VisualAction, public RunLoggedAction {
 public:
  engine::Ref<scripting::BaseArea> interactor;
  engine::Ref<scripting::BaseArea> interactTarget;
  engine::Ref<engine::GameObject> activateTarget;
  bool targetDefaultState = false;
  bool targetState = false;
  bool haveTargetState = false;
  bool isVibrateOnCompleted = false;
  std::string pickSound;
  std::string completeSound;

  bool IsComplete() const { return completed; }
  bool CurrentState() const { return currentState; }

  // "collide to switch <the interactor's parent object>/<its sprite>".
  std::string GetEventName() const override;

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  bool switched = false;
  bool currentState = false;
  bool completed = false;
};

// CompleteWhenObjectInsideArea whose finger updates count only while the tool is held.
class CompleteWhenToolInsideArea : public CompleteWhenObjectInsideArea {
 public:
  engine::Ref<engine::SelectableObject> toolSelectable;

  void FingerUpdateHandler(engine::Finger* finger) override;
};

}  // namespace mechanics
