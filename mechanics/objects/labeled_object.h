#pragma once

#include <string>

#include "engine/scene/component.h"

namespace mechanics {

// A name for a level object that drop slots and tool levels compare against.
class LabeledObject : public engine::Behaviour {
 public:
  std::string label;
};

}  // namespace mechanics
