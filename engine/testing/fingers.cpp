/*
 * Queues scripted touch events by frame and hands them to the input system as those frames arrive.
 * The public calls each build one event and pass it to Add, which keeps events_ sorted by frame,
 * so Poll only has to take events from the front. An event leaves the queue once delivered, which
 * is what makes finished() turn true after the last one.
 */
#include "engine/testing/fingers.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"

namespace engine::testing {

std::shared_ptr<Fingers> Fingers::Install() {
  auto f = std::make_shared<Fingers>();
  Input::SetSource(f);
  return f;
}

Fingers& Fingers::Add(int frame, InputEvent e) {
  // Chained calls without a frame land together: during frame 7 a Down and an Up both get frame 8
  // and are delivered in that order.
  if (frame <= 0) frame = Time::frameCount() + 1;
  // Stable by frame, so events of one frame keep the order they were given in.
  auto pos = std::upper_bound(events_.begin(), events_.end(), frame,
                              [](int f, const Timed& t) { return f < t.frame; });
  events_.insert(pos, Timed{frame, e});
  return *this;
}

Fingers& Fingers::Down(int finger, const Vector2& position, int frame, std::optional<bool> overInterface) {
  InputEvent e;
  e.kind = InputEventKind::FingerDown;
  e.finger = finger;
  e.position = position;
  // With nullopt the false is only a filler; hasInterfaceFlag tells whether a flag was given at
  // all.
  e.overInterface = overInterface.value_or(false);
  e.hasInterfaceFlag = overInterface.has_value();
  return Add(frame, e);
}

Fingers& Fingers::Move(int finger, const Vector2& position, int frame) {
  InputEvent e;
  e.kind = InputEventKind::FingerMove;
  e.finger = finger;
  e.position = position;
  return Add(frame, e);
}

Fingers& Fingers::Up(int finger, int frame) {
  InputEvent e;
  e.kind = InputEventKind::FingerUp;
  // No point is passed in, so the event is marked as having none; UpAt is the variant that carries
  // one.
  e.finger = finger;
  e.hasPosition = false;
  return Add(frame, e);
}

Fingers& Fingers::UpAt(int finger, const Vector2& position, int frame) {
  InputEvent e;
  e.kind = InputEventKind::FingerUp;
  e.finger = finger;
  e.position = position;
  return Add(frame, e);
}

// Goes by the frame count and ignores the time argument. Events of past frames are still
// delivered: if the first poll comes in frame 5, those for frames 3 and 4 come out then, in order.
void Fingers::Poll(double, std::vector<InputEvent>& out) {
  int now = Time::frameCount();
  size_t n = 0;
  while (n < events_.size() && events_[n].frame <= now) out.push_back(events_[n++].event);
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n));
}

Camera* CreateMainCamera() {
  GameObject* go = GameObject::Create("Main Camera");
  go->SetTag("MainCamera");
  go->transform()->SetPosition({0.f, 0.f, -10.f});
  auto* cam = go->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5.f;
  return cam;
}

}  // namespace engine::testing
