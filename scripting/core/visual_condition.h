#pragma once

#include "engine/scene/component.h"

namespace scripting {

// The base of every level-script condition: a predicate over the current state, polled by the
// waiting steps once per frame.
class VisualCondition : public engine::Behaviour {
 public:
  virtual bool Check() = 0;
};

}  // namespace scripting
