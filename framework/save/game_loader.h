#pragma once

#include <memory>
#include <string>

#include "framework/save/save_file_settings.h"
#include "framework/save/save_root.h"

namespace framework {

// Reads one save-format version back into the live game state.
class IGameLoader {
 public:
  virtual ~IGameLoader() = default;

  virtual int SaveFileVersion() const = 0;
  // A missing file loads a fresh root; false after a failure (already logged).
  virtual bool Load(const std::string& fileName) = 0;
  // Reads a root from stored text (as GetRawFileText gives it); with useLoadStrategy the root
  // also goes into the live game state. outSaveRoot is null after a failure.
  virtual bool LoadFromRaw(const std::string& rawData, std::shared_ptr<ISaveRoot>& outSaveRoot,
                           bool useLoadStrategy) = 0;
  // The whole stored text of a save file; empty when it cannot be read (logged).
  virtual std::string GetRawFileText(const std::string& filename) = 0;
  virtual SaveFileSettings SaveGameSettings() const = 0;
};

}  // namespace framework
