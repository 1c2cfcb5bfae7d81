#pragma once

#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/physics/physics2d.h"
#include "mechanics/objects/draggable_object.h"

namespace level_objects {

// A draggable object pulled by its 2D body: while held, the body heads for the finger's point at
// `speed` (slower as the finger gets near, since the camera's depth is part of the distance);
// release stops it where it is.
class DraggableObjectByPhysics : public mechanics::DraggableObject {
 public:
  static constexpr float kStopDistance = 0.00001f;

  float speed = 0.f;
  // Run time: the body on this object.
  engine::Ref<engine::Rigidbody2D> rb;

  void Awake() override;
  void FingerUpdateHandler(engine::Finger* finger) override;
  void FingerUpHandler(engine::Finger* finger) override;
};

// A draggable object that moves along one axis only, and only towards axisMove: a finger on the
// other side of the object leaves it where it is. Release flies it home as the base does.
class DraggableObjectMoveAxis : public mechanics::DraggableObject {
 public:
  enum class EDirection { Left = 0, Right = 1, Up = 2, Down = 3 };

  EDirection axisMove = EDirection::Left;

  // True when the finger's point (plus offset) lies on the forbidden side of the object.
  bool CheckLock(const engine::Finger& finger) const;
  bool CheckLockDirection(EDirection direction) const { return direction == axisMove; }

  void FingerUpdateHandler(engine::Finger* finger) override;
};

}  // namespace level_objects
