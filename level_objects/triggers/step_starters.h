#pragma once

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/scene/component.h"
#include "engine/tasks/task.h"
#include "scripting/areas/box_area.h"
#include "scripting/core/visual_action.h"

namespace level_objects {

// Runs selectedAction each time the object is picked up and deselectedAction each time it is let
// go, one run of each at a time: starting one disposes the other when it is still running (its run
// goes on). A busy flag clears only when its run ends normally, so a step that failed is not
// started again.
class ExecuteActionOnSelected : public engine::Behaviour {
 public:
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<scripting::VisualAction> selectedAction;    // optional
  engine::Ref<scripting::VisualAction> deselectedAction;  // optional
  // Run time.
  bool executingSelected = false;
  bool executingDeselected = false;

  void OnEnable() override;

 private:
  void Selected(engine::SelectableObject* selectable);
  void Deselected(engine::SelectableObject* selectable);
  engine::Task<> Run(bool onSelected);
};

// Starts action (no token, no guard against a run still going) when a finger goes down (or, for
// the up kind, lifts) inside area and not over the interface.
class BaseStartActionOnFinger : public engine::Behaviour {
 public:
  engine::Ref<scripting::VisualAction> action;
  engine::Ref<scripting::BoxArea> area;

 protected:
  void CheckFields();
  void StartIfInside(engine::Finger* finger);
};

class StartActionOnFingerDown : public BaseStartActionOnFinger {
 public:
  void OnEnable() override;
};

class StartActionOnFingerUp : public BaseStartActionOnFinger {
 public:
  void OnEnable() override;
};

}  // namespace level_objects
