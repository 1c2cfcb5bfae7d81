#pragma once

namespace scripting {

// The meter of how long the player has kept an object inside an area (seconds of scaled time).
// The level-object component that measures it implements this; the progress steps only read it.
class ITimeInsideArea {
 public:
  virtual ~ITimeInsideArea() = default;
  virtual float InsideTime() const = 0;
};

}  // namespace scripting
