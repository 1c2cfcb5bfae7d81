#pragma once

namespace scripting {

// What the switch conditions read of a two-state tap switch (the tap-switch steps of the gesture
// mechanics implement it over their `currentState` field).
class ISwitchState {
 public:
  virtual ~ISwitchState() = default;
  virtual bool CurrentState() const = 0;
};

}  // namespace scripting
