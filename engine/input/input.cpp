/*
 * Turns what the input source reports into engine state once per frame. Acceleration, pause, focus
 * and clock events take effect at once, while finger events queue in pending for TouchInput, whose
 * fingers then answer the touch and mouse queries. The state lives in one static object, and its
 * work flag tells the runtime whether the frame hook has anything to do.
 */
#include "engine/input/input.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/input/touch.h"
#include "engine/runtime/clock.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

struct InputState {
  std::shared_ptr<IInputSource> source;
  std::vector<InputEvent> pending;  // finger events waiting for a later frame
  std::vector<InputEvent> fresh;    // this frame's reading, its room kept
  Vector3 acceleration{0.f, 0.f, -1.f};
  Vector2 lastPointer;
  WorkFlag work;  // a source, events waiting or fingers on the screen: the frame hook runs
};

// A function-local static, so it already exists when kHooks takes the address of its work flag
// during static initialisation.
InputState& I() {
  static InputState state;
  return state;
}

const bool kHooks = [] {
  Runtime::AddHook(
      FramePhase::Input, [] { Input::ProcessFrame(); }, &I().work);
  Runtime::AddReset(ResetStage::Services, [] { Input::Reset(); });
  return true;
}();

}  // namespace

void Input::SetSource(std::shared_ptr<IInputSource> source) {
  (void)kHooks;
  I().source = std::move(source);
  // Recomputed here because the hook may be idle: without it a newly set source would not be
  // polled. Removing the source keeps the hook running while events or fingers remain.
  I().work = I().source != nullptr || !I().pending.empty() || !TouchInput::allFingers().empty();
}

IInputSource* Input::source() { return I().source.get(); }

Vector3 Input::acceleration() { return I().acceleration; }
void Input::SetAcceleration(const Vector3& a) { I().acceleration = a; }

void Input::ProcessFrame() {
  auto& st = I();
  std::vector<InputEvent>& fresh = st.fresh;
  fresh.clear();
  if (st.source) st.source->Poll(Time::unscaledTimeAsDouble(), fresh);
  for (const InputEvent& e : fresh) {
    switch (e.kind) {
      case InputEventKind::Acceleration:
        st.acceleration = e.acceleration;
        break;
      case InputEventKind::Pause:
        Runtime::SetPaused(e.flag);
        break;
      case InputEventKind::Focus:
        Runtime::SetFocused(e.flag);
        break;
      case InputEventKind::Clock:
        // Rounded to whole milliseconds: 1.5 s advances the clock by 1500.
        Clock::Advance(std::chrono::milliseconds(std::llround(e.clockSeconds * 1000.0)));
        break;
      default:
        st.pending.push_back(e);
    }
  }
  TouchInput::ProcessFrame(st.pending);
  // A finger on the screen is preferred to one just lifted. With neither, lastPointer keeps its
  // value, which is how mousePosition still answers after the last finger has gone.
  if (Finger* on = TouchInput::FirstFinger(true))
    st.lastPointer = on->screenPosition;
  else if (Finger* any = TouchInput::FirstFinger(false))
    st.lastPointer = any->screenPosition;
  st.work = st.source != nullptr || !st.pending.empty() || TouchInput::FirstFinger(false) != nullptr;
}

int Input::touchCount() { return static_cast<int>(TouchInput::allFingers().size()); }

Touch Input::GetTouch(int index) {
  auto all = TouchInput::allFingers();
  Touch t;
  // An index out of range gives a default Touch, whose phase reads Began, so callers should stay
  // below touchCount().
  if (index < 0 || index >= static_cast<int>(all.size())) return t;
  Finger* f = all[static_cast<size_t>(index)];
  t.fingerId = f->index;
  t.position = f->screenPosition;
  t.deltaPosition = f->ScreenDelta();
  t.tapCount = f->tapCount;
  // Down is tested first, so a finger that goes down and up within one frame reports Began.
  t.phase = f->down                                 ? TouchPhase::Began
            : f->up                                 ? TouchPhase::Ended
            : f->ScreenDelta().sqrMagnitude() > 0.f ? TouchPhase::Moved
                                                    : TouchPhase::Stationary;
  return t;
}

// Read live, so that finger handlers raised in this frame's touch phase see this frame's point.
Vector3 Input::mousePosition() {
  if (auto on = TouchInput::fingers(); !on.empty()) return Vector3(on.front()->screenPosition);
  if (auto all = TouchInput::allFingers(); !all.empty()) return Vector3(all.front()->screenPosition);
  return Vector3(I().lastPointer);
}

// Only button 0 exists; it stands for any finger in TouchInput::fingers().
bool Input::GetMouseButton(int button) { return button == 0 && !TouchInput::fingers().empty(); }

bool Input::GetMouseButtonDown(int button) {
  if (button != 0) return false;
  for (Finger* f : TouchInput::allFingers())
    if (f->down) return true;
  return false;
}

bool Input::GetMouseButtonUp(int button) {
  if (button != 0) return false;
  for (Finger* f : TouchInput::allFingers())
    if (f->up) return true;
  return false;
}

void Input::Reset() {
  (void)kHooks;
  // Assigned in place: the runtime holds the address of work from the registration, so the object
  // must not move.
  I() = InputState{};
}

}  // namespace engine
