#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/layer_mask.h"
#include "engine/math/vector2.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "mechanics/slots/drop_slots.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// One object, several slots: while held (scale 1.05) it books every free slot it passes; let go
// over a booked slot it glides into the slot's centre. It serves drops until its run is cancelled
// (which it swallows: the run ends normally) unless content sets `complete` or `completedTrigger`.
class DragWithMutilTarget : public scripting::VisualAction {
 public:
  static constexpr float kRayLength = 5.f;
  static constexpr float kHeldScale = 1.05f;

  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::SelectableObject> selectable;
  float snapDuration = 0.f;
  std::string nameMusic;
  bool playSound = false;
  engine::LayerMask layerMask;
  bool complete = false;
  bool completedTrigger = false;

  // Run time.
  std::string objectLabel;
  engine::Vector2 dropPos;  // zero: none
  bool isSnap = false;

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);
  void OnDragEnd(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Routine Glide();
};

}  // namespace mechanics
