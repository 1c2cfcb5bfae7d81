/*
 * Turns the place of a sliding handle into a progress value and sets another object's position and
 * angle from it. Initialisation locks one axis of the draggable; during a run each finger update
 * reads the handle's transform, holds it between its limits and places the object. The finger's
 * own position is not read here. Progress is what the updates hand to the release, which compares
 * it with the target and sets the flag that ends the wait.
 */
#include "mechanics/path/drag_to_move_object_in_path.h"

#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/math/mathf.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/slots/physics_drags.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(DragToMoveObjectInPath)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(dragTransform, selectable, draggable, targetProgress, moveObject,
                          moveObjectTargetRotation, orientation, limitXRight, limitXLeft, limitYUpper,
                          limitYLower, point1, point2, point3));

engine::Vector2 DragToMoveObjectInPath::Bezier(float t, const engine::Vector3& a, const engine::Vector3& b,
                                               const engine::Vector3& c) {
  t = engine::Mathf::Clamp01(t);
  const engine::Vector2 a2(a.x, a.y), b2(b.x, b.y), c2(c.x, c.y);
  // The curve point comes from three linear blends. With t 0.5 and the points (0,0), (1,2) and
  // (2,0), p is (0.5,1), q is (1.5,1) and the result is (1,1), halfway between them.
  const engine::Vector2 p = a2 + (b2 - a2) * t;
  const engine::Vector2 q = b2 + (c2 - b2) * t;
  return p + (q - p) * t;
}

engine::Task<> DragToMoveObjectInPath::OnInitializing() {
  co_await VisualAction::OnInitializing();
  complete = false;
  Draggable& d = Require(draggable, *this);
  if (orientation == Orientation::Vertical) d.LockX = true;
  if (orientation == Orientation::Horizontal) d.LockY = true;
}

engine::Task<> DragToMoveObjectInPath::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &DragToMoveObjectInPath::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &DragToMoveObjectInPath::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &DragToMoveObjectInPath::FingerUpHandler);
  // The handle is done with, however the run ended.
  SwitchOffAtEnd(run, selectable);
  co_await WaitForFlag(complete, *this, token);
}

void DragToMoveObjectInPath::FingerUpdateHandler(engine::Finger*) {
  // An update that arrives after the winning release must not shift the object or the progress
  // that won.
  if (complete) return;
  engine::Transform& handle = Require(dragTransform, *this);
  engine::Vector3 h = handle.position();
  if (orientation == Orientation::Horizontal) {
    if (h.x > limitXRight) {
      h.x = limitXRight;
      handle.SetPosition(h);
    } else if (h.x < limitXLeft) {
      h.x = limitXLeft;
      handle.SetPosition(h);
    }
    // The handle is held to its limits first, so progress stays within 0 to 1, provided the right
    // limit is greater than the left. With limits -2 and 2, a handle at 1 gives 3 / 4 = 0.75.
    progress = (h.x - limitXLeft) / (limitXRight - limitXLeft);
  } else {
    if (h.y > limitYUpper) {
      h.y = limitYUpper;
      handle.SetPosition(h);
    } else if (h.y < limitYLower) {
      h.y = limitYLower;
      handle.SetPosition(h);
    }
    progress = (h.y - limitYLower) / (limitYUpper - limitYLower);
  }
  engine::Transform& moved = Require(moveObject, *this);
  const engine::Vector3 e = moved.eulerAngles();
  // The angle is set outright, not added to: progress 0.5 with a target rotation of 90 gives 45
  // however the handle got there.
  moved.SetEulerAngles(engine::Vector3(e.x, e.y, progress * moveObjectTargetRotation));
  const engine::Vector2 b = Bezier(progress, Require(point1, *this).position(),
                                   Require(point2, *this).position(), Require(point3, *this).position());
  moved.SetPosition(engine::Vector3(b.x, b.y, 0.f));
}

void DragToMoveObjectInPath::FingerUpHandler(engine::Finger*) {
  Require(selectable, *this).Deselect();
  // Progress is what the last update left, so a release tests the handle as it was then and does
  // not measure it again.
  if (std::fabs(progress - targetProgress) <= kWinTolerance) complete = true;
}

}  // namespace mechanics
