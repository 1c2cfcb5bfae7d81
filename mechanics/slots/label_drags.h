#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/layer_mask.h"
#include "engine/math/vector3.h"
#include "engine/scene/transform.h"
#include "mechanics/slots/drop_slots.h"
#include "scripting/core/visual_action.h"
#include "scripting/core/visual_condition.h"

namespace mechanics {

// Sorting by dropping: each drop gives the object the group of the slot under it, or "none" over
// no slot. Completes only through SetCompleted (a content event); otherwise it runs until its run is
// cancelled, which leaves the run cancelled. However the run ends, the selectable is switched off
// and the slots of `areas` whose group is the object's label are spent (group "none").
class DragToSetLabel : public scripting::VisualAction {
 public:
  static constexpr const char* kNoLabel = "none";
  static constexpr float kPickRayLength = 60.f;
  static constexpr float kDropRayLength = 10.f;

  engine::Ref<engine::SelectableObject> selectable;
  engine::LayerMask dragTargetLayerMask;
  engine::LayerMask targetLayerMask;
  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<DragTarget> objectLabel;
  std::vector<engine::Ref<TargetArea>> areas;
  std::string pickSound;
  std::string dropSound;

  // Run time; never reset.
  bool completed = false;

  void SetCompleted() { completed = true; }
  // The 3D pick from a world point along the step's forward direction: selects the object itself
  // when the first hit is it.
  bool HasSelectedDragItem(const engine::Vector3& point);

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void SpendMatchingGroups();
};

// True when every listed object carries one same label other than "none" (an empty list too).
class IsAllObjectSameLabel : public scripting::VisualCondition {
 public:
  std::vector<engine::Ref<DragTarget>> labeledObjects;

  bool Check() override;
};

}  // namespace mechanics
