#pragma once

#include <exception>
#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/transform.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "mechanics/gesture/gesture_support.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/loggable_action.h"
#include "scripting/core/visual_action.h"

namespace engine {
class GameObject;
}

namespace mechanics {

// Whether the area holds the object's world position (x, y). Names the owner when either is unset.
bool AreaHoldsObject(const engine::Ref<scripting::BaseArea>& area,
                     const engine::Ref<engine::Transform>& object, const engine::Object& owner);
bool AreaHoldsObject(scripting::BaseArea& area, const engine::Transform& object);

// The name of the sprite shown by the first sprite renderer on the object or below it, inactive
// ones included; empty when there is none (or no object).
std::string SpriteNameBelow(const engine::GameObject* object);

// The recorder's slots of a step that reports itself once per run, when the run ends.
class RunLoggedAction : public scripting::ILoggableAction {
 public:
  const std::string& EventName() const override { return eventName_; }
  void SetEventName(const std::string& name) override { eventName_ = name; }

 protected:
  // Raises OnTriggered(this, true) unless the run has already reported itself.
  void ReportRunEnd();

  bool isTrackingStart = false;

 private:
  std::string eventName_;
};

}  // namespace mechanics
