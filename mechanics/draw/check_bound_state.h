#pragma once

#include "engine/math/bounds.h"

namespace mechanics {

// A checkpoint of a drawn or traced line: its box is fixed, `Done` says the stroke has passed it.
class CheckBoundState {
 public:
  explicit CheckBoundState(const engine::Bounds& bounds) : bounds_(bounds) {}

  const engine::Bounds& Bounds() const { return bounds_; }

  bool Done = false;

 private:
  engine::Bounds bounds_;
};

}  // namespace mechanics
