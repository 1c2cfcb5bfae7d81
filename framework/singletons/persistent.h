#pragma once

#include "engine/scene/component.h"

namespace framework {

// Keeps its scene object alive across scene changes.
class Persistent : public engine::Behaviour {
 public:
  void Awake() override;
};

}  // namespace framework
