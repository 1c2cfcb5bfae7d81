/*
 * Tells a full disk from other failures by the result code; the pointer cast gives null for other
 * exception types instead of throwing.
 */
#include "framework/utilities/device/disk_util.h"

#include "framework/utilities/device/io_exception.h"

namespace framework {

bool DiskUtil::IsDiskFull(const std::exception& ex) {
  const auto* io = dynamic_cast<const IOException*>(&ex);
  if (io == nullptr) return false;
  return io->HResult() == kDiskFullResult || io->HResult() == kHandleDiskFullResult;
}

}  // namespace framework
