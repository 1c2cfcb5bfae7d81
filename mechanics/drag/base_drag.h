#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/events/scene_event.h"
#include "engine/events/subscription.h"
#include "engine/input/selectable_object.h"
#include "engine/math/layer_mask.h"
#include "engine/math/vector3.h"
#include "engine/scene/transform.h"
#include "mechanics/drag/draggable.h"
#include "scripting/core/loggable_action.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace engine {
class Finger;
}

namespace mechanics {

// The step behind every drag of one object: it waits until the player has dragged the object so
// that the subclass calls the drag complete. A finger that goes down picks the object with a ray
// along the step's forward direction; while the object is held its Draggable moves it, the header
// and the highlight show, and the subclass hears OnDragStart, OnDragUpdate and OnDragEnd.
//
// Which finger drags after the step's own pick: the one whose going down picked the object (the
// selection takes the finger being raised), so a second finger never moves it.
//
// Hooks: selected, deselected, finger down and finger update live while a run waits; finger up,
// hooked by the first run, stays until the step is destroyed, so a drag completed while the finger
// is still down still gets its release handling.
class BaseDrag : public scripting::VisualAction,
                 public scripting::IMechanic,
                 public scripting::ILoggableAction {
 public:
  static constexpr float kPickDistance = 60.f;
  static constexpr const char* kHighlightPath = "Drag_HighlightFx";

  // The dragged object; the Draggable's transform when left empty.
  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<mechanics::Draggable> draggable;
  engine::Ref<BaseHeaderGraphic> headerGraphic;
  engine::SceneEvent onStartDrag;
  engine::SceneEvent onEndDrag;
  engine::Ref<scripting::VisualAction> startDragAction;
  engine::Ref<scripting::VisualAction> endDragAction;
  engine::Ref<scripting::VisualAction> dragFailed;
  engine::Ref<scripting::VisualAction> dragSucceed;
  bool checkFx = false;
  engine::LayerMask dragTargetLayerMask;

  engine::Transform* TargetTransform() const { return targetTransform.get(); }
  mechanics::Draggable* Draggable() const { return draggable.get(); }
  // The highlight instance (null until loaded).
  engine::Transform* DragFx() const { return dragFxTrans.get(); }
  bool IsComplete() const { return complete; }

  // Finishes the step: sets the flag the run waits on and logs the drag as ending.
  void InvokeDragComplete();
  void TriggerLogDrag(bool isEnd);
  // Clears the flag and starts dragFailed (when set and not running).
  void InvokeDragFailed();
  void InvokeDragSuccess();
  // Puts dragFailed's object where the drop went wrong.
  void MoveFailedAction(const engine::Vector3& failedPosition);
  void DisableSelectable();

  const std::string& EventName() const override { return eventName_; }
  void SetEventName(const std::string& name) override { eventName_ = name; }
  // "Drag <selectable's object>/<sprite of the first sprite renderer on or below it>".
  std::string GetEventName() const override;

  // The finger-down pick: true (and the object self-selected) when the ray from `worldPoint` hits
  // the dragged object itself on a layer of dragTargetLayerMask.
  bool HasSelectedDragItem(const engine::Vector3& worldPoint);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken cancellationToken) override;

  virtual void OnDragStart() = 0;
  virtual void OnDragUpdate(engine::Finger* finger) = 0;
  virtual void OnDragEnd(engine::Finger* finger) = 0;

  void SelectHandler(engine::SelectableObject* select);
  void DeselectHandler(engine::SelectableObject* select);
  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

  bool complete = false;
  engine::CancellationToken token;
  engine::Ref<engine::Transform> dragFxTrans;

 private:
  bool IsHeld() const;
  void HideFx();
  void StartSubStep(const engine::Ref<scripting::VisualAction>& step);

  std::string eventName_;
  engine::ListenerToken releaseHook_;
};

}  // namespace mechanics
