#pragma once

#include <exception>

namespace framework {

class DiskUtil {
 public:
  // The platform's two disk-full results (ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL).
  static constexpr unsigned kDiskFullResult = 0x80070070u;
  static constexpr unsigned kHandleDiskFullResult = 0x80070027u;

  // True when the error carries one of the two disk-full results; any other error, including
  // one that carries no result code at all, is not a full disk.
  static bool IsDiskFull(const std::exception& ex);
};

}  // namespace framework
