#pragma once

#include "engine/core/ref.h"
#include "engine/events/scene_event.h"
#include "engine/input/selectable_object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/transform.h"
#include "mechanics/drag/draggable.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/visual_action.h"

namespace engine {
class Finger;
}

namespace mechanics {

// Drag a copy of a world item onto an area. The step's own object is the copy (with its Draggable
// and the selectable the touch facility selects); picking it hides the world item. A release with
// the header's centre in targetArea occupies the area there and the copy vanishes; any other
// release puts the copy back at once and pops the item in again (0.4 s, OutBack).
class DragToWorld : public scripting::VisualAction {
 public:
  static constexpr float kPopDuration = 0.4f;

  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<BaseHeaderGraphic> headerGraphic;
  engine::Ref<scripting::BaseArea> targetArea;
  engine::Ref<scripting::VisualAction> startDragAction;
  engine::Ref<scripting::VisualAction> endDragAction;
  engine::SceneEvent startDrag;
  engine::SceneEvent completedEvent;
  engine::SceneEvent endDrag;
  engine::Ref<scripting::VisualAction> completeDrag;

  void SetCompleted(bool isCompleted) { complete = isCompleted; }
  bool IsComplete() const { return complete; }

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void SelectHandler(engine::SelectableObject* select);
  void DeselectHandler(engine::SelectableObject* select);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);
  void PopItemIn();
  void StartSubStep(const engine::Ref<scripting::VisualAction>& step);

  bool complete = false;
  engine::Ref<engine::Transform> trans;
  engine::Vector3 startingPos;
  engine::Vector3 startingScale;
  engine::Ref<mechanics::Draggable> draggable;
  bool inside = false;
  engine::Vector2 checkPos;
  engine::CancellationToken cancellationToken;
};

// Switches dropTarget on or off, then completes.
class SetActiveArea : public scripting::VisualAction {
 public:
  engine::Ref<scripting::BaseArea> dropTarget;
  bool active = true;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace mechanics
