#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine::testing {

// A fresh, empty data directory for one test: set as the game's data directory on construction,
// removed with its content (and the previous setting restored) on destruction. Preferences and
// save-file faults are reset both ways, so nothing leaks between tests or into the user's home.
class TempDataDir {
 public:
  TempDataDir();
  ~TempDataDir();
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Files below the directory, by relative path, for tests that look at or plant raw content.
  void Write(const std::filesystem::path& relative, const std::string& text) const;
  std::string Read(const std::filesystem::path& relative) const;
  bool Exists(const std::filesystem::path& relative) const;
  // Names of the entries of a folder below the directory, hidden ones included, sorted.
  std::vector<std::string> Entries(const std::filesystem::path& relative = {}) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace engine::testing
