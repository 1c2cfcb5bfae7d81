#pragma once

#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

enum class InputEventKind { FingerDown, FingerMove, FingerUp, Acceleration, Pause, Focus, Clock };

// One thing that happened at the device: a finger going down, moving or lifting (screen pixels from
// the bottom-left corner), an accelerometer reading (in g), the application pausing or losing focus,
// or the device clock moving forward without frames passing (a day between sessions).
struct InputEvent {
  double time = 0.0;  // seconds of unscaled time since the run started
  InputEventKind kind = InputEventKind::FingerMove;
  int finger = 0;
  Vector2 position;
  bool hasPosition = true;        // an up may leave the finger where it last was
  bool overInterface = false;     // only meaningful with hasInterfaceFlag
  bool hasInterfaceFlag = false;  // else the interface hit test decides
  Vector3 acceleration;
  bool flag = false;          // paused / focused
  double clockSeconds = 0.0;  // how far the device clock moves
};

// Where input comes from: a scripted timeline in tests and headless runs, a window later.
// The input phase polls it once per frame.
class IInputSource {
 public:
  virtual ~IInputSource() = default;
  // Appends, in order, the events that are due at `time` and were not handed out before.
  virtual void Poll(double time, std::vector<InputEvent>& out) = 0;
  // Nothing more will come.
  virtual bool finished() const = 0;
};

}  // namespace engine
