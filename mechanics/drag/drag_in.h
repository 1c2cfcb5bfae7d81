#pragma once

#include <string>
#include <vector>

#include "engine/events/event.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/core/ref.h"
#include "engine/tasks/routine.h"
#include "mechanics/drag/base_drag.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/step_interfaces.h"

// The everyday drags into, along, out of and over an area. Every containment test takes the x and y
// of the dragged object's world position.
namespace mechanics {

// Drop the object in targetArea: it completes and snaps to the area's position plus offSet. A drop
// in one of wrongAreas is a failure played where that area is; any other drop plays endDragSound.
// With no wrong areas every drop outside the target counts as wrong, at the origin. Only the
// touch facility's first finger moves the flags.
class DragIn : public BaseDrag, public scripting::IPathHint {
 public:
  engine::Ref<scripting::BaseArea> targetArea;
  std::string nameMusic;
  float tweenDuration = 0.f;
  engine::Vector3 offSet;
  std::vector<engine::Ref<scripting::BaseArea>> wrongAreas;
  std::string wrongSound;
  std::string endDragSound;
  std::string startDragSound;

  // [the object's position, the target's centre] at initialisation.
  std::vector<engine::Vector3> Path() const override { return path_; }

  bool inside = false;
  bool insideWrongArea = true;
  engine::Vector3 wrongPosition;

 protected:
  engine::Task<> OnInitializing() override;
  void OnDragStart() override;
  void OnDragUpdate(engine::Finger* finger) override;
  void OnDragEnd(engine::Finger* finger) override;

 private:
  engine::Routine Snap();
  std::vector<engine::Vector3> path_;
};

enum class Orientation : int { Vertical = 0, Horizontal = 1 };

// Vertical keeps the object's x (LockX), Horizontal its y (LockY); any other value locks nothing.
void LockAxisOf(Draggable& draggable, Orientation orientation);

// Drag along one axis (Vertical locks x, Horizontal locks y) into targetArea. The step completes,
// and raises OnSwipeComplete, the moment the object enters the area. A release before the step has
// exited sends the object back to its start (depth 0) in 0.3 s with OutBack; the test reads
// Completed, so a finger lifted in the very frame the object enters still sends it back.
//
// With checkTargetOnFingerUp the area is tested at the release instead: updates only track whether
// the object is inside (entering and leaving again does not count), a release inside completes the
// step (and raises OnSwipeComplete) with no return, a release outside returns the object.
class DragLockAxis : public BaseDrag, public scripting::IPathHint {
 public:
  static constexpr float kReturnDuration = 0.3f;

  engine::Ref<scripting::BaseArea> targetArea;
  Orientation orientation = Orientation::Vertical;
  bool checkTargetOnFingerUp = false;
  engine::Event<> OnSwipeComplete;

  std::vector<engine::Vector3> Path() const override { return path_; }

  bool inside = false;
  engine::Vector2 startPos;

 protected:
  engine::Task<> OnInitializing() override;
  void OnDragStart() override {}
  void OnDragUpdate(engine::Finger* finger) override;
  void OnDragEnd(engine::Finger* finger) override;

 private:
  std::vector<engine::Vector3> path_;
};

// Drag the object out of escapeArea: a release outside completes with snapMusic, any other release
// plays endMusic and leaves the object where it is.
class DragOut : public BaseDrag {
 public:
  engine::Ref<scripting::BaseArea> escapeArea;
  std::string snapMusic;
  std::string startMusic;
  std::string endMusic;

  bool outside = false;

 protected:
  void OnDragStart() override;
  void OnDragUpdate(engine::Finger* finger) override;
  void OnDragEnd(engine::Finger* finger) override;
};

// Drag over targetArea without ever completing: the object grows to 1.05 while held and goes back to
// exactly 1 at the release. The run ends only when it is cancelled.
class DragInWithoutSnap : public BaseDrag, public scripting::IPathHint {
 public:
  static constexpr float kHeldScale = 1.05f;

  engine::Ref<scripting::BaseArea> targetArea;
  bool inside = false;
  std::string endDragSound;
  std::string startDragSound;

  std::vector<engine::Vector3> Path() const override { return path_; }

 protected:
  engine::Task<> OnInitializing() override;
  void OnDragStart() override;
  void OnDragUpdate(engine::Finger* finger) override;
  void OnDragEnd(engine::Finger* finger) override;

 private:
  std::vector<engine::Vector3> path_;
};

}  // namespace mechanics
