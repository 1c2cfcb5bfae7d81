#pragma once

#include <filesystem>

namespace engine {

// Where the game keeps its preferences, saves and logs: the --data-dir given to the app, else
// $XDG_DATA_HOME/puzzle, else ~/.local/share/puzzle.
class DataDirectory {
 public:
  // An empty path goes back to the default.
  static void Set(const std::filesystem::path& path);
  // What Set was given (empty: the default applies).
  static std::filesystem::path Configured();
  // The directory, created on first use after each Set (a failure to create it is logged once;
  // the operations that then use it fail with their own errors).
  static std::filesystem::path Path();
  // The directory the default rule picks (without creating it).
  static std::filesystem::path DefaultPath();
};

}  // namespace engine
