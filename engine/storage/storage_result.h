#pragma once

#include <cerrno>
#include <cstdint>
#include <string>

namespace engine {

// Result codes of storage operations: errno values, plus the platform's two disk-full codes.
// A real "no space" (ENOSPC, EDQUOT) is reported as kErrorDiskFull so that callers test for one
// code; the errno values that share a number with the disk-full codes are reported as EIO.
inline constexpr int kErrorDiskFull = 112;       // ERROR_DISK_FULL, result 0x80070070
inline constexpr int kErrorHandleDiskFull = 39;  // ERROR_HANDLE_DISK_FULL, result 0x80070027
inline constexpr int kErrorInvalidName = EINVAL;
inline constexpr int kErrorNotFound = ENOENT;
inline constexpr int kErrorCorrupt = EBADMSG;      // unreadable or wrongly typed content
inline constexpr int kErrorUnsupported = ENOTSUP;  // a value with no stored form

// The platform's 32-bit result for a code (0x80070000 | code), as the disk-full test sees it.
constexpr uint32_t ToPlatformResult(int code) {
  return 0x80070000u | (static_cast<uint32_t>(code) & 0xFFFFu);
}

// True for either disk-full code, given as a code or as its 32-bit platform result.
constexpr bool IsDiskFullCode(int64_t code) {
  return code == kErrorDiskFull || code == kErrorHandleDiskFull || code == ToPlatformResult(kErrorDiskFull) ||
         code == ToPlatformResult(kErrorHandleDiskFull) ||
         code == static_cast<int32_t>(ToPlatformResult(kErrorDiskFull)) ||
         code == static_cast<int32_t>(ToPlatformResult(kErrorHandleDiskFull));
}

struct StorageResult {
  bool ok = true;
  int errorCode = 0;
  std::string message;

  static StorageResult Success() { return {}; }
  static StorageResult Failure(int code, std::string message) { return {false, code, std::move(message)}; }

  bool IsDiskFull() const { return !ok && IsDiskFullCode(errorCode); }
  explicit operator bool() const { return ok; }
};

// Maps an errno value to a result code (see above).
int StorageErrorFromErrno(int err);

}  // namespace engine
