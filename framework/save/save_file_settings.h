#pragma once

#include <string>

#include "engine/storage/storage_result.h"

namespace framework {

// How the save-file library stores one save. The game always passes the all-default record,
// which is what the library does anyway: JSON records in plain files of the save folder, UTF-8,
// no encryption.
struct SaveFileSettings {
  std::string identifier;
  std::string folder;  // empty: the library's own save folder
  std::string formatter = "json";
  std::string storage = "file";
  std::string encoding = "utf-8";
  bool encrypt = false;
  std::string encryptionPassword;

  bool operator==(const SaveFileSettings&) const = default;
};

// Succeeds for settings the library can honour; anything else fails with kErrorUnsupported
// naming the setting, so a save asked to be encrypted is never quietly written in clear.
engine::StorageResult CheckSaveFileSettings(const SaveFileSettings& settings);

}  // namespace framework
