#pragma once

#include <string>

namespace engine {

// Shader property names as small ints: the same name gives the same id for the life of the
// process, so a component can keep the id of a property it writes every frame.
class Shader {
 public:
  static int PropertyToID(const std::string& name);
  // The name behind an id; "" for an id PropertyToID never gave.
  static const std::string& PropertyName(int id);
};

}  // namespace engine
