/*
 * Gives a fuzz target a clean start for one input: engine state reset, log sinks removed and a
 * scratch folder emptied. ResetWorld points the engine at the "data" folder that FreshDir deletes
 * and makes again, so the two agree on one path.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <fstream>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/storage/data_directory.h"

namespace fuzz {

namespace {

const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    // The process id keeps parallel runs out of each other's folder.
    auto d = std::filesystem::temp_directory_path() / ("puzzle-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// The scratch folder goes when the process ends normally.
struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    std::filesystem::remove_all(Scratch(), ec);
  }
} cleanup;

}  // namespace

void ResetWorld() {
  engine::Runtime::ResetAll();
  engine::Log::Reset();
  // Lines are still written (their formatting is code under test too), but go nowhere.
  engine::Log::ClearSinks();
  engine::DataDirectory::Set(Scratch() / "data");
}

const std::filesystem::path& FreshDir() {
  const std::filesystem::path& dir = Scratch();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove_all(e.path(), ec);
  std::filesystem::create_directories(dir / "data", ec);
  return dir;
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps the input's bytes unchanged, and the temporary stream closes with this
  // statement, so the file can be read on return.
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
