#pragma once

#include <string>

#include "engine/events/event.h"

namespace scripting {

// A step whose completed interactions go into the level's action-sequence record. The recorder
// names the step (EventName) and listens to OnTriggered, raised with the step and whether the
// interaction is ending each time the player completes it.
class ILoggableAction {
 public:
  virtual ~ILoggableAction() = default;

  virtual const std::string& EventName() const = 0;
  virtual void SetEventName(const std::string& name) = 0;
  // The step's own descriptive name.
  virtual std::string GetEventName() const = 0;

  engine::Event<ILoggableAction*, bool> OnTriggered;
};

}  // namespace scripting
