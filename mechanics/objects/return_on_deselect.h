#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "mechanics/plug/drag_to_plug.h"

namespace mechanics {

// Sends a plug home when it is let go anywhere but into its socket: once the plug step reports a
// move, the plug is not held and no snap has started, the plug slides back to where it stood when
// this component was enabled. One return at a time; the next move arms it again.
class ReturnOnDeselect : public engine::Behaviour {
 public:
  static constexpr float kReturnDuration = 0.8f;

  engine::Ref<DragToPlug> dragObject;
  engine::Ref<engine::Transform> dragTransform;

  // Run time.
  engine::Vector3 startpos;
  bool moving = false;

  void OnEnable() override;
  void Update() override;

 private:
  engine::Routine Return();
};

}  // namespace mechanics
