#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/core/ref.h"

namespace scripting {
class VisualAction;
}

namespace game {

// On a level's root object: the level's steps whose completed interactions are recorded, in the
// order content gives them. A step's number in the record is its position in this list.
class LoggableActions : public engine::Behaviour {
 public:
  LoggableActions() { actions.reserve(100); }

  std::vector<engine::Ref<scripting::VisualAction>> actions;
  // Set by content; nothing reads it.
  int eventName = 0;
};

}  // namespace game
