#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/save_files.h"
#include "framework/save/save_file_settings.h"
#include "framework/save/save_root.h"

namespace framework {

// What a look at a stored file finds, without touching the live game state.
struct SaveFileCheck {
  bool readable = false;  // it reads as a whole save of the loader's version
  uint64_t generation = 0;
  std::vector<std::string> unknownFields;  // fields a newer version of the game wrote
  std::string error;                       // why it is not readable
  int errorCode = 0;                       // engine::kErrorCorrupt for damaged content
};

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
  // The stored fields the last Load met that this version does not know ("Type.field").
  virtual std::vector<std::string> UnknownFieldsOfLastLoad() const { return {}; }
  // Reads the file as this version's save without loading it into the game. A loader that cannot
  // tell takes an existing file as readable.
  virtual SaveFileCheck CheckFile(const std::string& fileName) {
    SaveFileCheck check;
    check.readable = engine::SaveFiles::Exists(fileName);
    if (!check.readable) {
      check.error = fileName + ": no such save file";
      check.errorCode = engine::kErrorNotFound;
    }
    return check;
  }
};

}  // namespace framework
