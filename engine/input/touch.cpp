/*
 * Turns one frame's device events into finger states, then raises the interface pointer calls,
 * selection and touch events from those states. ProcessFrame drives it all: it drops the fingers
 * lifted last frame, applies the events in order, classifies what lifted and only then calls out,
 * so a listener sees every finger already settled for the frame. The state sits behind T(), and
 * the query and multi-finger helpers read it or the finger lists passed to them. A Finger pointer
 * is good until the ProcessFrame after its lift, or until Reset.
 */
#include "engine/input/touch.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "engine/input/selectable_object.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/scratch_card.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"

namespace engine {

Event<Finger*> TouchInput::OnFingerDown;
Event<Finger*> TouchInput::OnFingerUpdate;
Event<Finger*> TouchInput::OnFingerUp;
Event<Finger*> TouchInput::OnFingerTap;
Event<Finger*> TouchInput::OnFingerSwipe;
Event<const std::vector<Finger*>&> TouchInput::OnGesture;

namespace {

// The last tap of one finger index, remembered after its Finger is gone so that a following tap
// can go on counting. The time is that of the frame in which it lifted.
struct LastTap {
  int index;
  double time;
  Vector2 position;
  int count;
};

struct TouchState {
  // Held by unique_ptr so that a Finger keeps its address while the vector grows or closes gaps;
  // the raw pointers given out depend on that.
  std::vector<std::unique_ptr<Finger>> fingers;
  std::vector<LastTap> taps;
  TouchSettings settings;
  Finger* current = nullptr;
  std::vector<Finger*> on;  // the gesture's fingers, kept for the next frame
};

// A function-local static is built on first use, so code that runs during static initialization
// can call this too.
TouchState& T() {
  static TouchState state;
  return state;
}

// Kept apart from TouchState, as is the pointer sink below; Reset touches neither, which is how
// both survive it.
std::function<bool(Vector2)>& OverInterfaceTest() {
  static std::function<bool(Vector2)> test;
  return test;
}

IFingerPointers*& FingerPointers() {
  static IFingerPointers* pointers = nullptr;
  return pointers;
}

// Initializing this constant registers Reset with the runtime, so no start-up code has to do it.
const bool kReset = [] {
  Runtime::AddReset(ResetStage::Services, [] { TouchInput::Reset(); });
  return true;
}();

// Scratch cards rub under every finger on the screen but those on (or begun on) the interface.
const bool kScratchStrokes = [] {
  // On the down frame the last position is where the finger landed, so a move in the same frame
  // already gives a stroke with length.
  ScratchCard::SetStrokeSource([](std::vector<ScratchCard::Stroke>& out) {
    for (Finger* finger : TouchInput::fingers())
      if (finger != nullptr && finger->set && !finger->isOverInterface && !finger->startedOverInterface)
        out.push_back({finger->screenPosition, finger->lastScreenPosition, finger->down});
  });
  return true;
}();

Vector3 ToWorld(const Vector2& screen, float depth, const Camera* camera) {
  if (camera == nullptr) camera = Camera::main();
  if (camera == nullptr) return Vector3::zero();
  return camera->ScreenToWorldPoint({screen.x, screen.y, depth});
}

// A listener that throws must not cost the other fingers their events, nor the frame.
template <typename E, typename A>
void Raise(const E& event, A&& arg, const char* what) {
  try {
    event.Invoke(std::forward<A>(arg));
  } catch (const std::exception& e) {
    Log::Exception(std::string("a ") + what + " listener failed: " + e.what());
  } catch (...) {
    // Catches thrown values that do not derive from std::exception, which have no message to log.
    Log::Exception(std::string("a ") + what + " listener failed");
  }
}

// The same protection as Raise, for a plain call instead of an event.
template <typename F>
void Guard(F&& call, const char* what) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Exception(std::string("a ") + what + " handler failed: " + e.what());
  } catch (...) {
    Log::Exception(std::string("a ") + what + " handler failed");
  }
}

// The selectable under a finger that went down: the nearest 3D box or 2D collider through the
// main camera. Its selectable (on it or a parent) becomes the only selection.
void SelectByFinger(Finger* f) {
  if (f->startedOverInterface) return;
  Camera* cam = Camera::main();
  if (cam == nullptr) return;
  int mask = T().settings.selectionLayerMask;
  Ray ray = cam->ScreenPointToRay({f->screenPosition.x, f->screenPosition.y, 0.f});
  GameObject* best = nullptr;
  float bestDistance = Mathf::Infinity;
  RaycastHit hit;
  if (Physics::Raycast(ray, hit, Physics::kInfinity, mask)) {
    best = hit.collider->gameObject();
    bestDistance = hit.distance;
  }
  // 2D colliders are tested by point, not by ray, so the screen point is first turned into a world
  // point and its z dropped.
  Vector3 w = cam->ScreenToWorldPoint({f->screenPosition.x, f->screenPosition.y, cam->nearClipPlane});
  if (Collider2D* c = Physics2D::OverlapPoint(Vector2(w), mask)) {
    // Depth of the collider's position along the ray, to be comparable with the 3D hit's distance:
    // a 3D hit at 12 loses to a 2D collider at 9, while a tie keeps the 3D object.
    float d = Vector3::Dot(c->transform()->position() - ray.origin, ray.direction);
    if (best == nullptr || d < bestDistance) best = c->gameObject();
  }
  // A press on nothing leaves the current selection as it is. The same holds below when no enabled
  // selectable is found.
  if (best == nullptr) return;
  if (auto* s = best->GetComponentInParent<SelectableObject>(); s && s->isActiveAndEnabled())
    s->SelectExclusive(f);
}

}  // namespace

Vector3 Finger::GetWorldPosition(float depth, const Camera* camera) const {
  return ToWorld(screenPosition, depth, camera);
}
Vector3 Finger::GetLastWorldPosition(float depth, const Camera* camera) const {
  return ToWorld(lastScreenPosition, depth, camera);
}
Vector3 Finger::GetStartWorldPosition(float depth, const Camera* camera) const {
  return ToWorld(startScreenPosition, depth, camera);
}
// Both points go through the camera as it stands now, so only the finger's motion counts, not the
// camera's. Without a camera both are zero, and so is the delta.
Vector3 Finger::GetWorldDelta(float depth, const Camera* camera) const {
  return GetWorldPosition(depth, camera) - GetLastWorldPosition(depth, camera);
}

TouchSettings& TouchInput::settings() { return T().settings; }

void TouchInput::SetOverInterfaceTest(std::function<bool(Vector2)> test) {
  OverInterfaceTest() = std::move(test);
}

void TouchInput::SetFingerPointers(IFingerPointers* pointers) { FingerPointers() = pointers; }

bool TouchInput::PointOverInterface(const Vector2& screenPoint) {
  // Calling an empty std::function would throw, so with no test set a point counts as not over the
  // interface.
  return OverInterfaceTest() ? OverInterfaceTest()(screenPoint) : false;
}

std::vector<Finger*> TouchInput::fingers() {
  std::vector<Finger*> out;
  for (auto& f : T().fingers)
    if (f->set) out.push_back(f.get());
  return out;
}

std::vector<Finger*> TouchInput::allFingers() {
  std::vector<Finger*> out;
  for (auto& f : T().fingers) out.push_back(f.get());
  return out;
}

// Also finds a finger lifted this frame, which ProcessFrame needs to recognise an index that is
// used again too early.
Finger* TouchInput::FindFinger(int index) {
  for (auto& f : T().fingers)
    if (f->index == index) return f.get();
  return nullptr;
}

Finger* TouchInput::currentFinger() { return T().current; }

Finger* TouchInput::FirstFinger(bool onScreenOnly) {
  for (auto& f : T().fingers)
    if (f->set || !onScreenOnly) return f.get();
  return nullptr;
}

Vector2 TouchInput::GetScreenCenter(const std::vector<Finger*>& fingers) {
  if (fingers.empty()) return {};
  Vector2 sum;
  for (Finger* f : fingers) sum += f->screenPosition;
  return sum / static_cast<float>(fingers.size());
}

Vector2 TouchInput::GetLastScreenCenter(const std::vector<Finger*>& fingers) {
  if (fingers.empty()) return {};
  Vector2 sum;
  for (Finger* f : fingers) sum += f->lastScreenPosition;
  return sum / static_cast<float>(fingers.size());
}

Vector2 TouchInput::GetScreenDelta(const std::vector<Finger*>& fingers) {
  return GetScreenCenter(fingers) - GetLastScreenCenter(fingers);
}

float TouchInput::GetScreenDistance(const std::vector<Finger*>& fingers) {
  if (fingers.empty()) return 0.f;
  Vector2 c = GetScreenCenter(fingers);
  float sum = 0.f;
  for (Finger* f : fingers) sum += Vector2::Distance(f->screenPosition, c);
  return sum / static_cast<float>(fingers.size());
}

float TouchInput::GetLastScreenDistance(const std::vector<Finger*>& fingers) {
  if (fingers.empty()) return 0.f;
  Vector2 c = GetLastScreenCenter(fingers);
  float sum = 0.f;
  for (Finger* f : fingers) sum += Vector2::Distance(f->lastScreenPosition, c);
  return sum / static_cast<float>(fingers.size());
}

// Example: fingers at x 0 and 100 lie 50 from their centre; moved to 0 and 150 they lie 75 from
// it, so the scale is 1.5. Fingers that all shared one point last frame have no spread to divide
// by and give 1.
float TouchInput::GetPinchScale(const std::vector<Finger*>& fingers) {
  if (fingers.size() < 2) return 1.f;
  float last = GetLastScreenDistance(fingers);
  return last > 0.f ? GetScreenDistance(fingers) / last : 1.f;
}

float TouchInput::GetTwistDegrees(const std::vector<Finger*>& fingers) {
  if (fingers.size() < 2) return 0.f;
  Vector2 c = GetScreenCenter(fingers), lc = GetLastScreenCenter(fingers);
  float sum = 0.f;
  // Each direction is taken from the centre of its own frame, so moving all fingers together adds
  // no turn.
  for (Finger* f : fingers) sum += Vector2::SignedAngle(f->lastScreenPosition - lc, f->screenPosition - c);
  return sum / static_cast<float>(fingers.size());
}

// Callers pass the same list each frame: consumed events are erased from its front, and what stays
// is applied first next time. Event order must be kept, since a finger's state is built up from
// it.
void TouchInput::ProcessFrame(std::vector<InputEvent>& events) {
  (void)kReset;
  auto& st = T();
  // Unscaled time, here and for the age, keeps taps and swipes independent of the game's time
  // scale.
  double now = Time::unscaledTimeAsDouble();
  // Fingers lifted last frame leave; the rest start a new frame.
  for (auto& f : st.fingers)
    if (f->up) SelectableObject::ForgetFinger(f.get());
  // The selectables were told just above, while the pointers were still valid; this erase destroys
  // the fingers.
  std::erase_if(st.fingers, [](const std::unique_ptr<Finger>& f) { return f->up; });
  for (auto& f : st.fingers) {
    f->down = f->up = f->tap = f->swipe = false;
    // Must come before the events are applied, or the last position would already be this frame's.
    f->lastScreenPosition = f->screenPosition;
    f->age += Time::unscaledDeltaTime();
  }

  size_t used = 0;
  for (; used < events.size(); ++used) {
    const InputEvent& e = events[used];
    Finger* f = FindFinger(e.finger);
    if (e.kind == InputEventKind::FingerDown) {
      // Example: with up 3, down 3 in one list, the up is consumed and the loop stops with used at
      // 1. Next frame the lifted finger is erased first, so the down finds no finger 3 and starts
      // a new one. Later events wait as well, whichever finger they belong to, which keeps their
      // order.
      if (f != nullptr && f->up) break;  // down again in the frame it lifted: next frame
      if (f != nullptr) continue;        // already down
      auto nf = std::make_unique<Finger>();
      nf->index = e.finger;
      nf->screenPosition = nf->lastScreenPosition = nf->startScreenPosition = e.position;
      nf->set = nf->down = true;
      // The device's own flag wins over the test. The value at the start is stored separately
      // because isOverInterface follows the finger as it moves.
      nf->isOverInterface = e.hasInterfaceFlag ? e.overInterface : PointOverInterface(e.position);
      nf->startedOverInterface = nf->isOverInterface;
      // A quick second tap at the same place continues the count.
      for (auto& t : st.taps)
        if (t.index == e.finger && now - t.time <= st.settings.tapTime * 2.f &&
            Vector2::Distance(t.position, e.position) <= st.settings.tapDistance * 2.f)
          nf->tapCount = t.count;
      // With the default settings the count goes on if the new press comes within 0.5 seconds of
      // the last lift and within 50 pixels of it; otherwise it starts at 0.
      st.fingers.push_back(std::move(nf));
      continue;
    }
    if (f == nullptr || !f->set) {
      if (f != nullptr && f->up) break;  // belongs to a later touch with this index
      // A move or lift for a finger that is not known is consumed without effect, for example
      // after Reset.
      continue;
    }
    // The position of a lift counts too, so the classification below measures up to the very end.
    if (e.hasPosition) f->screenPosition = e.position;
    if (e.hasInterfaceFlag)
      f->isOverInterface = e.overInterface;
    else if (e.hasPosition)
      f->isOverInterface = PointOverInterface(f->screenPosition);
    if (e.kind == InputEventKind::FingerUp) {
      // A finger that goes down and lifts in one frame has down and up both true and set false: it
      // gets its down and up events but no update, and its age of 0 still allows a tap or swipe.
      f->set = false;
      f->up = true;
    }
  }
  // Keep what could not go in this frame (device events other than fingers are the caller's); the
  // list keeps its room for the next frame.
  events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(used));

  // Classify the lifted fingers.
  for (auto& f : st.fingers) {
    if (!f->up) continue;
    Vector2 moved = f->screenPosition - f->startScreenPosition;
    // Tap is tested first, so it wins if the settings let both match. With the defaults, a quick
    // lift 60 pixels away is neither.
    if (f->age <= st.settings.tapTime && moved.magnitude() <= st.settings.tapDistance) {
      f->tap = true;
      // The first tap makes 0 into 1 and stores it; a press that continues the series starts at 1,
      // and its tap makes 2. Replacing the entry leaves one per finger index.
      f->tapCount += 1;
      std::erase_if(st.taps, [&](const LastTap& t) { return t.index == f->index; });
      st.taps.push_back({f->index, now, f->screenPosition, f->tapCount});
    } else if (f->age <= st.settings.swipeTime && moved.magnitude() >= st.settings.swipeDistance) {
      f->swipe = true;
      f->swipeScreenDelta = moved;
    }
  }

  // Raise, each kind over the fingers in the order they went down. The list may not change while
  // raising (fingers are only added or removed above), so raw pointers stay valid.
  auto each = [&](auto pick, auto act) {
    for (auto& owned : st.fingers)
      if (Finger* f = owned.get(); pick(f)) {
        st.current = f;
        act(f);
      }
    st.current = nullptr;
  };
  // The interface sees each finger before the game does, so a press it takes is settled first.
  if (IFingerPointers* pointers = FingerPointers()) {
    each([](Finger* f) { return f->down; },
         [&](Finger* f) { Guard([&] { pointers->FingerDown(*f); }, "pointer down"); });
    // A finger that went down this frame is left out, even if it also moved; FingerDown already
    // carries its newest position.
    each([](Finger* f) { return f->set && !f->down && f->screenPosition != f->lastScreenPosition; },
         [&](Finger* f) { Guard([&] { pointers->FingerMove(*f); }, "pointer move"); });
    each([](Finger* f) { return f->up; },
         [&](Finger* f) { Guard([&] { pointers->FingerUp(*f); }, "pointer up"); });
  }
  each([](Finger* f) { return f->down; }, [](Finger* f) { SelectByFinger(f); });
  each([](Finger* f) { return f->down; }, [](Finger* f) { Raise(OnFingerDown, f, "finger down"); });
  each([](Finger* f) { return f->set; }, [](Finger* f) { Raise(OnFingerUpdate, f, "finger update"); });
  each([](Finger* f) { return f->up; }, [](Finger* f) { Raise(OnFingerUp, f, "finger up"); });
  each([](Finger* f) { return f->tap; }, [](Finger* f) { Raise(OnFingerTap, f, "finger tap"); });
  each([](Finger* f) { return f->swipe; }, [](Finger* f) { Raise(OnFingerSwipe, f, "finger swipe"); });
  // Filled again after the other events, and reusing the vector avoids an allocation each frame.
  // No gesture is raised without a finger on the screen.
  st.on.clear();
  for (auto& f : st.fingers)
    if (f->set) st.on.push_back(f.get());
  if (!st.on.empty()) Raise(OnGesture, st.on, "gesture");
}

// Fingers still on the screen vanish without an up event, and all listeners are dropped, so
// subscribers must register again afterwards.
void TouchInput::Reset() {
  (void)kReset;
  auto& st = T();
  for (auto& f : st.fingers) SelectableObject::ForgetFinger(f.get());
  st.fingers.clear();
  st.taps.clear();
  st.settings = TouchSettings{};
  st.current = nullptr;
  OnFingerDown.Clear();
  OnFingerUpdate.Clear();
  OnFingerUp.Clear();
  OnFingerTap.Clear();
  OnFingerSwipe.Clear();
  OnGesture.Clear();
}

}  // namespace engine
