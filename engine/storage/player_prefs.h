#pragma once

#include <filesystem>
#include <string>

#include "engine/storage/storage_result.h"

namespace engine {

// Key-value preferences of int, float and string values.
//
// Kept in memory, read lazily from "prefs.json" in the data directory on first access, and written
// back atomically (temporary file, fsync, rename) by Save() and at quit. A key holds one value of
// one type: setting it with another type replaces it, and reading it as another type gives the
// default (an int key read with GetFloat is the default, not a conversion).
// A prefs file that cannot be read or parsed is renamed to "prefs.json.corrupt-<n>" with an error
// line naming it and the fault, and the game starts with empty preferences.
class PlayerPrefs {
 public:
  static constexpr const char* kFileName = "prefs.json";

  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0.f);
  // Keys and texts must be UTF-8; others are refused with an error line.
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes the preferences when they changed since the last load or save. A failure is logged and
  // returned; the values stay in memory and the next Save tries again.
  static StorageResult Save();

  // The file the preferences are read from and written to.
  static std::filesystem::path FilePath();

  // Forgets the in-memory state without saving; the next access reads the file again.
  static void Reset();
};

}  // namespace engine
