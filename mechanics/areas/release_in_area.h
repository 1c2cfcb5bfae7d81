#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/scene/transform.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "mechanics/areas/area_support.h"
#include "mechanics/objects/drag_object.h"
#include "mechanics/objects/draggable_object.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// Steps done when the player lets go of a dragged object inside an area. The objects follow the
// finger by themselves; the steps test where they are at a finger-up. Handlers live for one run
// (and go with the step); a cancellation leaves the step. No step clears its completion: a later
// run of a completed one ends at once.

// At a release of the held object, every active listed area holding it is used up (deactivated);
// the object stops for good, optionally snapped and turned onto the area and re-parented under
// the area's parent, keeping its world position.
class CompleteOnReleaseInsideAreas : public scripting::VisualAction {
 public:
  std::vector<engine::Ref<scripting::BaseArea>> targetAreas;
  engine::Ref<DragObject> insideObject;
  bool snapToTarget = false;
  float snapDuration = 0.5f;
  bool setParent = false;

  bool IsComplete() const { return completed; }

  void FingerUpHandler(engine::Finger* finger);
  void OnEnable() override;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  engine::Ref<engine::SelectableObject> selectable;  // insideObject's, found when enabled
  bool completed = false;

 private:
  void TakeInto(DragObject& object, scripting::BaseArea& area);
};

// At a finger-up anywhere, done when targetTransform lies in the area, or with multiTarget when a
// listed draggable object does (the first in list order is hidden). Every finger-down plays
// pickSFX; with draggableObject, a pick-up makes the held object stay where it is dropped.
// Reports itself once per run.
class CompleteOnReleaseInsideArea : public scripting::VisualAction, public RunLoggedAction {
 public:
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<scripting::BaseArea> targetArea;
  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<DraggableObject> dragObject;
  std::vector<engine::Ref<DraggableObject>> draggableObjects;
  bool draggableObject = false;
  bool multiTarget = false;
  std::string completeFX;
  std::string pickSFX;

  bool IsComplete() const { return completed; }

  void SetDraggableObject(bool value) { draggableObject = value; }

  // "Check collide <selectable's object>/<its sprite>".
  std::string GetEventName() const override;

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  bool completed = false;
};

// At a release of the held object inside the area, done; insideObject, when set, stops for good.
// Reports itself once per run.
class CompleteOnReleaseInsideAndPause : public scripting::VisualAction, public RunLoggedAction {
 public:
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<scripting::BaseArea> targetArea;
  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<DragObject> insideObject;
  // Content carries these; the step plays no sound and does not snap.
  std::string completeFX;
  std::string pickSFX;
  bool snapToTarget = false;

  bool IsComplete() const { return completed; }

  // Puts the area where boxTransform is. Four arguments: content events (one argument) cannot call it.
  void SetParams(engine::SelectableObject* selectableObject, engine::Transform* boxTransform,
                 engine::Transform* target, DragObject* object);

  // "Check collide <selectable's object>/<its sprite>".
  std::string GetEventName() const override;

  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  bool completed = false;
};

// The listed object held since the last finger-down, released inside the area, completes the step
// and stops for good; it may then move to moveTarget or hide. The selection is forgotten at the
// end of the frame of each release.
class ReleaseMultiObjectsInsideArea : public scripting::VisualAction {
 public:
  engine::Ref<scripting::BaseArea> targetArea;
  std::vector<engine::Ref<DragObject>> insideObjects;
  bool moveAfter = false;
  engine::Ref<engine::Transform> moveTarget;
  float moveTime = 0.f;
  bool disableAfter = false;

  bool IsComplete() const { return completed; }
  DragObject* SelectedObject() const { return selectedObject.get(); }

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  bool completed = false;
  engine::Ref<DragObject> selectedObject;

 private:
  engine::Routine ForgetSelectionAtEndOfFrame();
};

}  // namespace mechanics
