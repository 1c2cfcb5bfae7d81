#pragma once

// What every fuzz target shares: a quiet, freshly reset engine per input and a scratch folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// Resets every process-wide state of the engine (as between tests) and keeps the log quiet: an
// input's errors are expected, and a target checks by crashing, not by reading them.
void ResetWorld();

// One scratch folder per process, emptied by each call.
const std::filesystem::path& FreshDir();

void WriteFile(const std::filesystem::path& file, std::string_view bytes);

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
