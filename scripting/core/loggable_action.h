#pragma once

#include <functional>
#include <string>

#include "engine/events/event.h"
#include "engine/events/subscription.h"

namespace scripting {

// A step whose completed interactions go into the level's action-sequence record. The recorder
// names the step (EventName) and listens to OnTriggered, raised with the step and whether the
// interaction is ending each time the player completes it.
class ILoggableAction {
 public:
  using TriggeredHandler = std::function<void(ILoggableAction*, bool)>;

  virtual ~ILoggableAction() = default;

  // The recorder's name for the step (its number, as text).
  virtual const std::string& EventName() const = 0;
  virtual void SetEventName(const std::string& name) = 0;
  // Handlers take the triggering step and the is-ending flag; remove by the returned token.
  virtual engine::ListenerToken AddOnTriggered(TriggeredHandler handler) {
    return OnTriggered.Add(std::move(handler));
  }
  virtual bool RemoveOnTriggered(engine::ListenerToken token) { return OnTriggered.Remove(token); }
  // The step's own descriptive name.
  virtual std::string GetEventName() const = 0;

  engine::Event<ILoggableAction*, bool> OnTriggered;
};

}  // namespace scripting
