#pragma once

#include <vector>

#include "engine/input/input_source.h"
#include "engine/math/vector2.h"

namespace bench {

// One finger that goes down at `start` and then moves `step` pixels along x every frame, turning
// back every `turnEvery` moves, never lifting.
class MovingFinger : public engine::IInputSource {
 public:
  MovingFinger(engine::Vector2 start, float step, int turnEvery)
      : at_(start), step_(step), turnEvery_(turnEvery) {}
  void Poll(double time, std::vector<engine::InputEvent>& out) override {
    engine::InputEvent e;
    e.time = time;
    e.finger = 0;
    if (!down_) {
      down_ = true;
      e.kind = engine::InputEventKind::FingerDown;
    } else {
      if (++moves_ % turnEvery_ == 0) step_ = -step_;
      at_.x += step_;
      e.kind = engine::InputEventKind::FingerMove;
    }
    e.position = at_;
    out.push_back(e);
  }
  bool finished() const override { return false; }

 private:
  engine::Vector2 at_;
  float step_;
  int turnEvery_;
  int moves_ = 0;
  bool down_ = false;
};

}  // namespace bench
