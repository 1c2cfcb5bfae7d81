#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "scripting/areas/box_area.h"
#include "scripting/core/visual_action.h"

namespace engine {
class Finger;
}

namespace mechanics {

// One object of a linked drag: grabbed by its select area, moved with the finger or against it by
// its group, stopped at its limits while it is the one dragged.
class LinkedObject : public engine::Behaviour {
 public:
  engine::Ref<scripting::BoxArea> selectArea;
  engine::Ref<engine::Transform> moveTransform;
  bool selected = false;  // run time: grabbed now
  bool reverseGroup = false;
  float winPosX = 0.f;
  float winPosY = 0.f;
  float upperLimit = 0.f;
  float lowerLimit = 0.f;
  float rightLimit = 0.f;
  float leftLimit = 0.f;
};

// How far one finger update may move a linked object: the finger's pixel delta, taken as world
// units, capped at moveSpeed x kMoveCap; only the drag axis changes.
constexpr float kLinkedMoveCap = 0.05f;
// Within this of a limit, a drag into it is blocked.
constexpr float kLinkedLimitReach = 0.1f;
void MoveAlongAxis(engine::Transform& moved, bool vertical, float offset, float moveSpeed);

// Slide one of the linked objects along the step's axis: the others of its group follow it, the
// other group moves the opposite way. A release of the grabbed object near its win coordinate
// completes the step.
class DragToMoveLinkedObjects : public scripting::VisualAction {
 public:
  std::vector<engine::Ref<LinkedObject>> linkedObjects;
  bool vertical = true;
  float moveSpeed = 0.f;
  float delta = 0.f;
  std::string dragSound;

  // Run time.
  bool completed = false;
  engine::Vector2 prevFingerScreenPosition;
  bool reverseGroup = false;

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);
  void Move(float offset);
  bool TouchUpperLimit(const LinkedObject& obj) const;
  bool TouchLowerLimit(const LinkedObject& obj) const;
  bool TouchRightLimit(const LinkedObject& obj) const;
  bool TouchLeftLimit(const LinkedObject& obj) const;
  void CheckWinCondition(const LinkedObject& obj);

 protected:
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Two ends of a rope over a pulley: dragging one up or down moves the other the same distance the
// opposite way, and neither goes below lowerLimit. Complete at a release with both ends level.
class DragToMoveGroup : public scripting::VisualAction {
 public:
  enum class DragDir { Up = 0, Down = 1, Right = 2, Left = 3 };

  engine::Ref<scripting::BoxArea> selectArea1;
  engine::Ref<engine::Transform> moveTransform1;
  engine::Ref<scripting::BoxArea> selectArea2;
  engine::Ref<engine::Transform> moveTransform2;
  float centerHeight = 0.f;
  float lowerLimit = 0.f;
  float delta = 0.f;
  std::string dragSound;
  float moveSpeed = 0.f;

  // Run time.
  bool selected1 = false;
  bool touchLimit1 = false;
  bool selected2 = false;
  bool touchLimit2 = false;
  engine::Vector2 prevFingerScreenPosition;
  bool completed = false;
  bool dragging = false;
  DragDir dragDirection = DragDir::Up;

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);
  bool TouchLimit(const engine::Transform& moveObj) const;
  void Move(engine::Transform& move1, engine::Transform& move2, float offSetY);
  void CheckWinCondition();

 protected:
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace mechanics
