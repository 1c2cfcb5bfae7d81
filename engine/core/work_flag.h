#pragma once

namespace engine {

// Whether a facility has anything to do: while false, the frame skips the facility's hook. Set
// and read like a bool. A change is noted for the frame, which then works out again which hooks
// to run; a frame with no change passes every idle hook without reading its flag.
class WorkFlag {
 public:
  constexpr WorkFlag() = default;
  constexpr explicit WorkFlag(bool on) : on_(on) {}
  // Copying a facility's state copies the value, as a change.
  WorkFlag(const WorkFlag& other) : on_(other.on_) {}
  WorkFlag& operator=(const WorkFlag& other) { return *this = other.on_; }
  WorkFlag& operator=(bool on) {
    if (on != on_) {
      on_ = on;
      changed_ = true;
    }
    return *this;
  }
  operator bool() const { return on_; }

  // Whether any flag changed since the frame last looked.
  static bool Changed() { return changed_; }
  static void Seen() { changed_ = false; }

 private:
  bool on_ = false;
  static inline bool changed_ = false;
};

}  // namespace engine
