#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "mechanics/drag/base_drag.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/step_interfaces.h"

// Drags of one object into one area on the drag step base: its pick, its Draggable and its
// logging. The object grows to 1.05 while held and goes back to 1 at the release.
namespace find_sort_match {

// Released inside the area, the object snaps to targetPos (else the area) and the step completes
// at the release; any other release, or one during a snap, fails. In repeatable mode
// (notCompleteActionAfterValidDrag) a valid drop is logged instead and the object can be picked
// again after its snap. The snap runs on the global scheduler, past the step's run, until the step
// itself goes away.
class DragInWithSnap : public mechanics::BaseDrag, public scripting::IPathHint {
 public:
  static constexpr float kHeldScale = 1.05f;

  engine::Ref<scripting::BaseArea> targetArea;
  engine::Ref<engine::Transform> targetPos;
  float tweenDuration = 0.f;
  engine::Vector3 offset;
  bool notCompleteActionAfterValidDrag = false;
  std::string endDragSound;
  std::string startDragSound;
  std::string snapSound;

  // [the object's position, the area's centre] at initialisation.
  std::vector<engine::Vector3> Path() const override { return path_; }

  // Run time.
  bool isSnap = false;
  bool inside = false;

 protected:
  engine::Task<> OnInitializing() override;
  void OnDragStart() override;
  void OnDragUpdate(engine::Finger* finger) override;
  void OnDragEnd(engine::Finger* finger) override;

 private:
  engine::Routine Snap();
  std::vector<engine::Vector3> path_;
};

// A 3D body carried into the area: kinematic while held; released inside it stays kinematic, the
// step completes and the object snaps to the area; a miss lets the body fall from where it was let
// go and fails the drag.
class DragInWithPhysic : public mechanics::BaseDrag {
 public:
  static constexpr float kHeldScale = 1.05f;

  engine::Ref<scripting::BaseArea> targetArea;
  engine::Ref<engine::Rigidbody> rb;
  float tweenDuration = 0.f;
  std::string physicSound;
  std::string nameMusic;

  // Run time.
  bool isSnap = false;
  bool inside = false;

 protected:
  void OnDragStart() override;
  void OnDragUpdate(engine::Finger* finger) override;
  void OnDragEnd(engine::Finger* finger) override;

 private:
  engine::Routine Snap();
};

}  // namespace find_sort_match
