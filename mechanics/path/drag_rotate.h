#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "scripting/areas/box_area.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// The player grabs the object through selectArea and circles a finger around its pivot (its screen
// position when the level was created); the object turns at rotateSpeed degrees a second the way
// the finger turns, however fast the finger goes. Lifting a finger with the angle inside the window
// of +-delta about winAngle completes the step and snaps the object to winAngle in kSnapDuration.
class DragRotate : public scripting::VisualAction {
 public:
  static constexpr float kSnapDuration = 0.3f;

  engine::Ref<scripting::BoxArea> selectArea;
  engine::Ref<engine::Transform> rotatedTransform;
  float rotateSpeed = 30.f;
  float winAngle = 0.f;
  float startAngle = 50.f;  // set at every entry
  float delta = 0.f;
  std::string dragSound;

  // Run time.
  engine::Ref<engine::Camera> mainCamera;
  engine::Vector2 pivotScreenPosition;
  bool completed = false;
  bool dragging = false;
  bool selected = false;
  engine::Vector2 prevFingerScreenPosition;

  // Signed angle in degrees, counter-clockwise positive, from the screen's up to the pivot-to-finger
  // vector, measured from the object's current screen position.
  float GetRotationAngle(const engine::Vector2& fingerScreenPosition) const;
  engine::Vector2 GetFingerDirectionFromTargetPivot(const engine::Vector2& fingerScreenPosition) const;
  // Whether the object's angle lies in the win window.
  bool CheckWinCondition() const;
  // The window test on an angle as the engine reads it back (0 <= angle < 360).
  static bool InWinWindow(float angle, float winAngle, float delta);

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);
  void Dispose() override;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Routine WinRotate();
  void StopDragSound();
  bool soundOn_ = false;  // dragSound asked for since it was last stopped
};

}  // namespace mechanics
