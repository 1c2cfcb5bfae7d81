#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/layer_mask.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/transform.h"
#include "engine/tasks/lifetime.h"
#include "engine/tasks/routine.h"
#include "mechanics/slots/drop_slots.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"
#include "scripting/core/visual_condition.h"

namespace mechanics {

// Steps over a held physics object. The object's own selectable and drag component move it; these
// steps switch its body while it is held and judge the release. Their handlers live for one run;
// a cancelled run leaves the run cancelled (the step does not exit) with the selectable switched
// off. No run-time field is reset between runs.

// Carried over a row of slots, the object claims every empty one it passes; released over the slot
// whose group is its label, it snaps in (losing its body) and the step completes. Any other release
// lets it fall with `releaseGravity`.
class DragPhysicToMultiTarget : public scripting::VisualAction, public scripting::IMechanic {
 public:
  static constexpr float kRayLength = 5.f;

  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Rigidbody2D> dragTargetRb;
  engine::Ref<engine::Collider2D> col;
  float snapDuration = 0.f;
  std::string startDragSound;
  std::string endDragSound;
  std::string nameMusic;
  engine::LayerMask layerMask;
  float releaseGravity = 1.f;

  // Run time.
  bool completedTrigger = false;
  engine::Vector2 dropPos;  // (0, 0): none
  bool isSnap = false;
  engine::Ref<TargetArea> currentArea;

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);
  void OnDragEnd(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Vector2 ObjectPoint() const;
  engine::Routine StartSnap();
};

// The object floats while held and falls when released; `inside` follows whether it lies in one
// of `targetAreas` at each finger update. Never completes by itself.
class PhysicDragToArea : public scripting::VisualAction, public scripting::IMechanic {
 public:
  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::SelectableObject> selectable;
  std::vector<engine::Ref<scripting::BaseArea>> targetAreas;
  engine::Ref<engine::Rigidbody2D> rigBody;
  engine::Ref<engine::Collider2D> col;

  // Run time.
  bool inside = false;
  bool completedTrigger = false;

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);
  bool CheckInside(const engine::Vector3& point);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// True when every listed step reports its object inside (an empty list too).
class CheckAllInside : public scripting::VisualCondition {
 public:
  std::vector<engine::Ref<PhysicDragToArea>> dragObjects;

  bool Check() override;
};

// The body is static except while held; released inside `targetArea`, the object glides to the
// area (InOutQuint) and the step completes.
class PhysicDragWithSnap : public scripting::VisualAction {
 public:
  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Rigidbody2D> dragTargetRb;
  engine::Ref<engine::Collider2D> dragTargetCol;
  engine::Ref<scripting::BaseArea> targetArea;
  float tweenDuration = 0.f;

  // Run time.
  bool completed = false;

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Routine Snap();
};

// Whether the step's selectable is set and selected.
bool IsHeld(const engine::Ref<engine::SelectableObject>& selectable);
// Ends with the run however it stops: the selectable switched off (when set), then the handlers
// the caller listened to in `run` removed.
void SwitchOffAtEnd(engine::LifetimeScope& run, const engine::Ref<engine::SelectableObject>& selectable);

}  // namespace mechanics
