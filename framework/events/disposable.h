#pragma once

namespace framework {

// Something that releases what it holds when disposed.
class IDisposable {
 public:
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

}  // namespace framework
