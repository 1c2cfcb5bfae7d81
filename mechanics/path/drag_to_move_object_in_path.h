#pragma once

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/transform.h"
#include "mechanics/drag/drag_in.h"
#include "mechanics/drag/draggable.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// The player slides a handle (moved by its Draggable, one axis locked) between two limits; the
// handle's place between them is a progress from 0 to 1 that puts moveObject on the quadratic
// Bezier curve point1 -> point3 (control point2), at depth 0, turned by progress x
// moveObjectTargetRotation. A release with the progress within kWinTolerance of targetProgress
// completes the step; after the run the handle can no longer be picked.
class DragToMoveObjectInPath : public scripting::VisualAction {
 public:
  static constexpr float kWinTolerance = 0.008f;

  engine::Ref<engine::Transform> dragTransform;
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<Draggable> draggable;
  float targetProgress = 0.f;
  engine::Ref<engine::Transform> moveObject;
  float moveObjectTargetRotation = 0.f;
  Orientation orientation = Orientation::Vertical;
  float limitXRight = 0.f;
  float limitXLeft = 0.f;
  float limitYUpper = 0.f;
  float limitYLower = 0.f;
  engine::Ref<engine::Transform> point1;
  engine::Ref<engine::Transform> point2;
  engine::Ref<engine::Transform> point3;

  // Run time.
  bool complete = false;  // cleared only at initialisation
  float progress = 0.f;

  // The point at t (clamped to [0, 1]) on the curve from a to c with control point b, in x and y.
  static engine::Vector2 Bezier(float t, const engine::Vector3& a, const engine::Vector3& b,
                                const engine::Vector3& c);

  void FingerDownHandler(engine::Finger*) {}
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace mechanics
