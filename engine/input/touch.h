#pragma once

#include <functional>
#include <vector>

#include "engine/events/event.h"
#include "engine/input/input_source.h"
#include "engine/math/layer_mask.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class Camera;

// A finger on the screen (or one lifted this frame). Positions are screen pixels from the
// bottom-left corner. A finger lives from the frame it goes down to the frame after it lifts.
class Finger {
 public:
  int index = 0;  // the device's finger id; a mouse or a simulated finger may be negative
  Vector2 screenPosition;
  Vector2 lastScreenPosition;   // at the previous frame (the start position on the down frame)
  Vector2 startScreenPosition;  // where it went down
  float age = 0.f;              // seconds of unscaled time since it went down
  int tapCount = 0;             // taps in a row so far (2 on a double tap)
  Vector2 swipeScreenDelta;     // end minus start of a swipe, set on the swipe frame
  bool isOverInterface = false;
  bool startedOverInterface = false;
  bool set = false;    // touching the screen now
  bool down = false;   // went down this frame
  bool up = false;     // lifted this frame
  bool tap = false;    // lifted this frame as a tap
  bool swipe = false;  // lifted this frame as a swipe

  Vector2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
  // The screen point at `depth` world units in front of the camera (the main camera when null);
  // zero when there is no camera.
  Vector3 GetWorldPosition(float depth, const Camera* camera = nullptr) const;
  Vector3 GetLastWorldPosition(float depth, const Camera* camera = nullptr) const;
  Vector3 GetStartWorldPosition(float depth, const Camera* camera = nullptr) const;
  Vector3 GetWorldDelta(float depth, const Camera* camera = nullptr) const;
};

// Classification of a lifted finger. A tap: lifted within tapTime seconds, at most tapDistance pixels
// from where it went down. A swipe: lifted within swipeTime seconds, at least swipeDistance pixels away.
struct TouchSettings {
  float tapTime = 0.25f;
  float tapDistance = 25.f;
  float swipeTime = 0.5f;
  float swipeDistance = 100.f;
  // Layers that selection by finger looks at.
  int selectionLayerMask = ~(1 << 2);
};

// Where every finger also goes as a pointer of the interface (its event system), so that a finger
// presses buttons and drags scroll areas. Each call comes before the touch event of the same kind.
class IFingerPointers {
 public:
  virtual ~IFingerPointers() = default;
  virtual void FingerDown(const Finger& finger) = 0;
  // A finger on the screen that moved since the last frame.
  virtual void FingerMove(const Finger& finger) = 0;
  virtual void FingerUp(const Finger& finger) = 0;
};

// The touch facility. Once per frame, in the input phase, it reads the input source, then raises in
// this order: selection by finger (for fingers that went down), finger down, finger update (every
// finger on the screen, moving or not), finger up (a lifted finger gets no update that frame, so
// its up follows its last update), tap, swipe, and the gesture with the fingers on the screen.
class TouchInput {
 public:
  static Event<Finger*> OnFingerDown;
  static Event<Finger*> OnFingerUpdate;
  static Event<Finger*> OnFingerUp;
  static Event<Finger*> OnFingerTap;
  static Event<Finger*> OnFingerSwipe;
  static Event<const std::vector<Finger*>&> OnGesture;

  static TouchSettings& settings();
  // Decides whether a screen point is over the interface, for fingers whose input gives no flag.
  // Set once at start-up by the interface code; it survives resets.
  static void SetOverInterfaceTest(std::function<bool(Vector2)> test);
  static bool PointOverInterface(const Vector2& screenPoint);
  // Set once at start-up by the interface code (null: fingers reach no interface); survives resets.
  static void SetFingerPointers(IFingerPointers* pointers);

  // Fingers on the screen now, in the order they went down.
  static std::vector<Finger*> fingers();
  // Those and the fingers lifted this frame.
  static std::vector<Finger*> allFingers();
  static Finger* FindFinger(int index);
  // The first finger that went down (only those on the screen, or those lifted this frame too).
  static Finger* FirstFinger(bool onScreenOnly);
  // The finger whose events are being raised (null outside the raise).
  static Finger* currentFinger();

  // Multi-finger measures over a list (screen pixels).
  static Vector2 GetScreenCenter(const std::vector<Finger*>& fingers);
  static Vector2 GetLastScreenCenter(const std::vector<Finger*>& fingers);
  static Vector2 GetScreenDelta(const std::vector<Finger*>& fingers);
  // Mean distance of the fingers from their centre: their spread on the screen.
  static float GetScreenDistance(const std::vector<Finger*>& fingers);
  static float GetLastScreenDistance(const std::vector<Finger*>& fingers);
  // Current over last spread: above 1 when spreading; 1 for fewer than two fingers.
  static float GetPinchScale(const std::vector<Finger*>& fingers);
  // Mean turn of the fingers about their centre since the last frame, degrees counter-clockwise.
  static float GetTwistDegrees(const std::vector<Finger*>& fingers);

  // One frame: apply these device events (in order) and raise the events. Events that cannot go in
  // this frame (a finger going down again in the frame it lifted) are left in `events`.
  static void ProcessFrame(std::vector<InputEvent>& events);

  static void Reset();
};

}  // namespace engine
