#pragma once

#include <stdexcept>
#include <string>

namespace framework {

// Use of an object after it was disposed.
class ObjectDisposedException : public std::runtime_error {
 public:
  explicit ObjectDisposedException(const std::string& objectName)
      : std::runtime_error("Cannot access a disposed object.\nObject name: '" + objectName + "'."),
        objectName_(objectName) {}
  const std::string& ObjectName() const { return objectName_; }

 private:
  std::string objectName_;
};

// An operation the object does not support.
class NotSupportedException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object that is not of the type it was taken as.
class InvalidCastException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A bad argument.
class ArgumentException : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

}  // namespace framework
