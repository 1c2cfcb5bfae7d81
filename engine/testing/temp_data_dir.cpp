/*
 * Creates a uniquely named folder under the system's temporary directory and points the
 * process-wide data directory at it for the lifetime of the object. The setting found on
 * construction is put back on destruction, so overlapping instances must be destroyed in reverse
 * order of creation. The file helpers resolve their relative paths against this folder.
 */
#include "engine/testing/temp_data_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/storage/data_directory.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/save_files.h"

namespace engine::testing {

TempDataDir::TempDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "puzzle-data-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) throw std::runtime_error("cannot create a temporary data directory");
  path_ = buf.data();
  // Must be read before Set, or the destructor would restore the temporary path itself.
  previous_ = DataDirectory::Configured();
  DataDirectory::Set(path_);
  PlayerPrefs::Reset();
  SaveFiles::ClearFaults();
}

TempDataDir::~TempDataDir() {
  PlayerPrefs::Reset();
  SaveFiles::ClearFaults();
  DataDirectory::Set(previous_);
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDataDir::Write(const std::filesystem::path& relative, const std::string& text) const {
  std::filesystem::path file = path_ / relative;
  // An ofstream creates no folders, so those leading to the file are made first.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// A file that cannot be opened reads as an empty string, just like an empty one; use Exists to
// tell them apart.
std::string TempDataDir::Read(const std::filesystem::path& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempDataDir::Exists(const std::filesystem::path& relative) const {
  std::error_code ec;
  return std::filesystem::exists(path_ / relative, ec);
}

std::vector<std::string> TempDataDir::Entries(const std::filesystem::path& relative) const {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(path_ / relative, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  // Directory iteration has no defined order, and a missing folder simply gives an empty list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine::testing
