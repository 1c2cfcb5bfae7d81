#pragma once

#include <memory>

#include "engine/input/input_source.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// A device-level view of one finger.
struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 0;
};

// The device input: where it comes from, and the raw readings. Each frame's input phase polls the
// source, applies accelerometer, pause and focus events, and hands finger events to the touch facility.
class Input {
 public:
  static void SetSource(std::shared_ptr<IInputSource> source);
  static IInputSource* source();

  // In g; a phone lying face up reads (0, 0, -1).
  static Vector3 acceleration();
  static void SetAcceleration(const Vector3& a);

  // Fingers on the screen and those lifted this frame.
  static int touchCount();
  static Touch GetTouch(int index);
  // The first finger on the screen, else where the last one was.
  static Vector3 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // The input phase (registered with the runtime).
  static void ProcessFrame();
  static void Reset();
};

}  // namespace engine
