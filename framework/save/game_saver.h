#pragma once

#include <string>

#include "framework/save/save_root.h"

namespace framework {

// Writes one save-format version.
class IGameSaver {
 public:
  virtual ~IGameSaver() = default;

  virtual int SaveFileVersion() const = 0;
  // Builds a root from the live game state and writes it.
  virtual bool Save(const std::string& fileName) = 0;
  // Writes the given root.
  virtual bool Save(const ISaveRoot& saveroot, const std::string& filename) = 0;
};

}  // namespace framework
