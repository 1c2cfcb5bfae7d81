#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/storage/storage_result.h"

namespace framework {

// A failed file operation. Carries the storage result code and the platform's 32-bit result for
// it (0x80070000 | code), which is what the disk-full test looks at, and a short trace naming the
// operation that failed (there is no native stack trace to report).
class IOException : public std::runtime_error {
 public:
  IOException(const std::string& message, int errorCode, std::string stackTrace = {})
      : std::runtime_error(message),
        errorCode_(errorCode),
        hResult_(engine::ToPlatformResult(errorCode)),
        stackTrace_(std::move(stackTrace)) {}

  // From a failed storage result; `where` names the operation for the trace.
  static IOException From(const engine::StorageResult& result, const std::string& where) {
    return IOException(result.message, result.errorCode, "  at " + where);
  }

  int ErrorCode() const { return errorCode_; }
  uint32_t HResult() const { return hResult_; }
  const std::string& StackTrace() const { return stackTrace_; }

 private:
  int errorCode_;
  uint32_t hResult_;
  std::string stackTrace_;
};

}  // namespace framework
