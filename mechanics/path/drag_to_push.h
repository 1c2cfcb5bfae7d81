#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/transform.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// Vertical strokes on the selected object push dragTarget up or down by 0.1 x speed a counted
// stroke step. Between winYPosition and touchYPosition the target resists: slower steps, a medium
// pulse and pushSFX each step. The step completes at the first counted update after the target has
// come down to winYPosition, and snaps it there. Every finger update, selected or not, also kicks
// the push-back body upwards while it is at or below maxPushUp, and stops it above.
class DragToPush : public scripting::VisualAction {
 public:
  static constexpr float kStepFactor = 0.1f;
  static constexpr float kResistance = 1.5f;
  static constexpr float kMinStroke = 0.1f;  // pixels squared since the last counted position
  static constexpr float kPushBackImpulse = 2.f;

  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Transform> dragTarget;
  engine::Ref<engine::Rigidbody2D> pushBackObjRb;
  engine::Ref<engine::Transform> pushBackObj;
  float maxPushUp = 0.f;
  float maxYPosition = 0.f;
  float winYPosition = 0.f;
  float speed = 0.f;  // after initialisation: the current step factor
  float touchYPosition = 0.f;
  std::string pushSFX;
  std::string completePushSFX;

  // Run time.
  engine::Vector2 prevScreenPosition;
  bool completed = false;  // never reset: a second run ends at once
  bool dragging = false;
  float tempSpeed = 0.f;  // the configured speed

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void PushBack();
};

}  // namespace mechanics
