/*
 * Resolves the game's data folder lazily: Set records a path and clears the ready flag, and the
 * next Path call picks the folder, creates it and caches it in the shared state. Changes to the
 * environment after that go unseen until Set is called again.
 */
#include "engine/storage/data_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/log/log.h"

namespace engine {
namespace {

struct State {
  std::filesystem::path configured;
  std::filesystem::path resolved;
  bool ready = false;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void DataDirectory::Set(const std::filesystem::path& path) {
  auto& s = S();
  std::error_code ec;
  // Absolute, so a later change of the working directory cannot move the data.
  s.configured = path.empty() ? path : std::filesystem::absolute(path, ec);
  // absolute() returns an empty path on failure, which would read as "use the default", so the
  // path is kept as given.
  if (ec) s.configured = path;
  s.ready = false;
}

std::filesystem::path DataDirectory::Configured() { return S().configured; }

std::filesystem::path DataDirectory::DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The base directory rules ignore a relative XDG_DATA_HOME.
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "puzzle";
  const char* home = std::getenv("HOME");
  // An empty HOME counts as missing, so the user database is asked next.
  if (home == nullptr || home[0] == '\0') {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
  }
  if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / "puzzle";
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  // With no home at all, a working directory of /srv/game gives /srv/game/puzzle-data.
  return (ec ? std::filesystem::path(".") : cwd) / "puzzle-data";
}

std::filesystem::path DataDirectory::Path() {
  auto& s = S();
  if (!s.ready) {
    s.resolved = s.configured.empty() ? DefaultPath() : s.configured;
    s.ready = true;
    std::error_code ec;
    std::filesystem::create_directories(s.resolved, ec);
    if (ec) Log::ErrorF("Data directory '{}' cannot be created: {}", s.resolved.string(), ec.message());
  }
  return s.resolved;
}

}  // namespace engine
