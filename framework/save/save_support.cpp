/*
 * Turns failed storage results into exceptions, and exceptions into a trace or a player-facing
 * text; a separate helper shortens type names.
 */
#include "framework/save/save_support.h"

#include "engine/core/type_registry.h"
#include "framework/utilities/device/disk_util.h"
#include "framework/utilities/device/io_exception.h"

namespace framework::save_support {

void ThrowIfFailed(const engine::StorageResult& result, const std::string& where) {
  if (!result.ok) throw IOException::From(result, where);
}

std::string StackTraceOf(const std::exception& ex) {
  // The pointer form of the cast yields null for another type instead of throwing.
  const auto* io = dynamic_cast<const IOException*>(&ex);
  return io != nullptr ? io->StackTrace() : std::string();
}

const char* LoadFailureText(const std::exception& ex) {
  return DiskUtil::IsDiskFull(ex) ? kLoadDiskFull : kLoadFailed;
}

const char* SaveFailureText(const std::exception& ex) {
  return DiskUtil::IsDiskFull(ex) ? kSaveDiskFull : kSaveFailed;
}

std::string ShortTypeName(const std::type_info& type) {
  std::string full = engine::TypeRegistry::Demangle(type.name());
  // The last "::" outside template arguments starts the class's own name.
  size_t start = 0;
  // Counts open template brackets so that a "::" inside them is skipped: "engine::A<engine::B>"
  // gives start 8 and returns "A<engine::B>".
  int depth = 0;
  // Written as i + 1 because size() - 1 would wrap round for an empty name.
  for (size_t i = 0; i + 1 < full.size(); ++i) {
    char c = full[i];
    if (c == '<') {
      ++depth;
    } else if (c == '>') {
      --depth;
    } else if (depth == 0 && c == ':' && full[i + 1] == ':') {
      start = i + 2;
      ++i;
    }
  }
  return full.substr(start);
}

}  // namespace framework::save_support
