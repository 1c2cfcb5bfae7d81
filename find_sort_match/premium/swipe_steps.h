#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/transform.h"
#include "engine/tasks/task.h"
#include "scripting/core/visual_action.h"

// The premium gesture steps: the player swipes on one object (or spreads three fingers on it), other
// objects move, turn or stretch a little in every frame of the gesture, and the step is done when
// the gesture is let go at the right result. The reactions act once per finger update, so their
// speed follows the frame rate, as the content was tuned. `complete` is never cleared: a step run
// again after it was done ends at its first test.
namespace find_sort_match {

// The one-finger family. While the run waits, with selectable selected: a finger down takes the
// finger's world point (main camera, depth 0) as startPos; every finger update reacts to the move
// from startPos to the finger's point p, then takes p as startPos; a finger up deselects the object
// and tests for completion. A release that fails the test leaves the step listening, the objects
// where they got to.
class BaseSwipeStep : public scripting::VisualAction {
 public:
  engine::Ref<engine::SelectableObject> selectable;

  bool complete = false;     // run time
  engine::Vector2 startPos;  // run time: the finger's point at the last reaction

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  // Checks what the run needs of the content before it listens (throws naming the field).
  virtual void CheckContent() {}
  virtual void React(const engine::Vector2& p) = 0;
  // What a release does; whether it reached the result.
  virtual bool Released(const engine::Vector2& p) = 0;
  // Whether each update moves startPos on to the finger (measuring moves frame to frame).
  virtual bool FollowsFinger() const { return true; }

  bool Selected() const;
};

// Done when the finger is let go left of where it went down (not at it, not right of it).
class SwipeDetect : public BaseSwipeStep {
 protected:
  void React(const engine::Vector2&) override {}
  bool Released(const engine::Vector2& p) override { return p.x < startPos.x; }
  bool FollowsFinger() const override { return false; }
};

// A rightward, mainly horizontal move turns rotateObject 5 degrees further about its vertical axis
// (x and z set to 0; y kept within the clamps), raises moveObject by 0.01 within its world y
// bounds and plays swipeSound. Done when let go with rotateObject at Euler y 180 exactly.
class SwipeForVerticalRotate : public BaseSwipeStep {
 public:
  engine::Ref<engine::Transform> rotateObject;
  engine::Ref<engine::Transform> moveObject;
  float minRotationClamp = 0.f;
  float maxRotationClamp = 0.f;
  float minPosYClamp = 0.44f;
  float maxPosYClamp = 0.8f;
  std::string swipeSound;

  static constexpr float kDegreesPerUpdate = 5.f;
  static constexpr float kRisePerUpdate = 0.01f;
  static constexpr float kDoneAngle = 180.f;

 protected:
  void CheckContent() override;
  void React(const engine::Vector2& p) override;
  bool Released(const engine::Vector2& p) override;
};

// A downward move brings every gos[i] closer to targetPos[i] by the frame's time step (clamped to
// [0, 1]) of what is left. Done when let go with the last pair nearer than 0.3 on x and on y.
class SwipeToMove : public BaseSwipeStep {
 public:
  std::vector<engine::Ref<engine::Transform>> targetPos;
  std::vector<engine::Ref<engine::Transform>> gos;

  static constexpr float kNear = 0.3f;

 protected:
  void CheckContent() override;
  void React(const engine::Vector2& p) override;
  bool Released(const engine::Vector2& p) override;
};

// A downward move tilts every rotatePanel 1 degree further about x (y and z set to 0; x kept within
// the clamps) and slides every front panel up its local y, within [-0.203, -0.12]. Done when let
// go with the first panel at Euler x 65 exactly.
class SwipeToRotate : public BaseSwipeStep {
 public:
  std::vector<engine::Ref<engine::Transform>> rotatePanel;
  std::vector<engine::Ref<engine::Transform>> frontPanels;
  float minRotationClamp = 0.f;
  float maxRotationClamp = 0.f;

  static constexpr float kDegreesPerUpdate = 1.f;
  static constexpr float kSlidePerUpdate = 0.00256f;
  static constexpr float kFrontMinY = -0.203f;
  static constexpr float kFrontMaxY = -0.12f;
  static constexpr float kDoneAngle = 65.f;

 protected:
  void CheckContent() override;
  void React(const engine::Vector2& p) override;
  bool Released(const engine::Vector2& p) override;
};

// A move along the chosen axis (y with verticalSwipe, else x) stretches scaleObject's local scale
// on that axis by magnitude, growing with the move's direction (shrinking with isReverse), within
// [minClamp, maxClamp], and plays swipeSound. Let go, it stops swipeSound and plays dropSound; done
// when the scale lies strictly within 0.05 of scaleTarget.
class SwipeToScale : public BaseSwipeStep {
 public:
  engine::Ref<engine::Transform> scaleObject;
  float scaleTarget = 1.f;
  float minClamp = 0.f;
  float maxClamp = 1.f;
  float magnitude = 0.01f;
  bool isReverse = false;
  bool verticalSwipe = false;
  std::string dropSound;
  std::string swipeSound;

  static constexpr float kTolerance = 0.05f;

 protected:
  void CheckContent() override;
  void React(const engine::Vector2& p) override;
  bool Released(const engine::Vector2& p) override;

 private:
  float& Axis(engine::Vector3& scale) const { return verticalSwipe ? scale.y : scale.x; }
};

// Three fingers spread wider than 100 pixels on the selected object stretch scaleObject's local x
// by the frame's time step (within [0.66, 1]; y and z are held at 1). A finger up deselects the
// object; done when let go at scale x of scaleTarget or more, then completeAction (optional) runs
// with the same token.
class PanToScale : public scripting::VisualAction {
 public:
  engine::Ref<engine::Transform> scaleObject;
  float scaleTarget = 1.f;
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<scripting::VisualAction> completeAction;

  bool complete = false;  // run time

  static constexpr std::size_t kFingers = 3;
  static constexpr float kMinSpread = 100.f;
  static constexpr float kMinScale = 0.66f;
  static constexpr float kMaxScale = 1.f;

  void OnGestureHandler(const std::vector<engine::Finger*>& fingers);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace find_sort_match
