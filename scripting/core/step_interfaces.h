#pragma once

#include <vector>

#include "engine/math/vector3.h"

namespace scripting {

// Marks the steps that give a script its shape (sequences, waits, loops, checks).
class IControlFlow {
 public:
  virtual ~IControlFlow() = default;
};

// Marks the steps that wait for the player's input.
class IMechanic {
 public:
  virtual ~IMechanic() = default;
};

// A step that can be told from outside that its work is done.
class IMultiFrameAction {
 public:
  virtual ~IMultiFrameAction() = default;
  virtual bool CompleteTrigger() const = 0;
  virtual void SetCompleteTrigger(bool complete) = 0;
};

// A gesture step that can show its path as a hint (world points).
class IPathHint {
 public:
  virtual ~IPathHint() = default;
  virtual std::vector<engine::Vector3> Path() const = 0;
};

// The older form of a path a hint can follow (world points).
class IPathHintable {
 public:
  virtual ~IPathHintable() = default;
  virtual std::vector<engine::Vector3> Path() const = 0;
};

}  // namespace scripting
