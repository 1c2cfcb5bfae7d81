/*
 * Drags a selected object across the screen and, each frame after that, pulls it back along its
 * locked axes. The finger's pixel movement is applied in screen space at the object's own depth,
 * then turned back into a world position.
 */
#include "engine/input/drag_translate.h"

#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/render/camera.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"

namespace engine {

ENGINE_REGISTER(DragTranslate).Base<Behaviour>().Fields(ENGINE_FIELDS(camera, damping, LockX, LockY));

void DragTranslate::Awake() { startingPos_ = transform()->position(); }

void DragTranslate::Update() {
  Translate();
  PullLockedAxes();
}

void DragTranslate::Translate() {
  SelectableObject* s = GetComponent<SelectableObject>();
  if (s == nullptr || !s->isSelected()) return;
  std::vector<Finger*> fingers;
  // A selecting finger that is not set moves nothing this frame, and other fingers do not take its
  // place.
  if (Finger* f = s->selectingFinger(); f != nullptr && f->set) {
    fingers.push_back(f);
  } else if (f == nullptr) {
    // Selected by code, not by a finger: follow the fingers that did not start on the interface.
    for (Finger* g : TouchInput::fingers())
      if (!g->startedOverInterface) fingers.push_back(g);
  }
  if (fingers.empty()) return;
  Vector2 delta = TouchInput::GetScreenDelta(fingers);
  if (delta.sqrMagnitude() == 0.f) return;
  const Camera* cam = camera.get() ? camera.get() : Camera::main();
  if (cam == nullptr) return;
  Transform* t = transform();
  Vector3 screen = cam->WorldToScreenPoint(t->position());
  Vector3 goal = cam->ScreenToWorldPoint({screen.x + delta.x, screen.y + delta.y, screen.z});
  if (damping < 0.f) {
    t->SetPosition(goal);
  } else {
    // The exponential makes smoothing independent of frame rate: damping 10 at 1/60 s gives k of
    // about 0.15, and damping 0 gives no movement.
    float k = 1.f - std::exp(-damping * Time::deltaTime());
    t->SetPosition(Vector3::Lerp(t->position(), goal, k));
  }
}

void DragTranslate::PullLockedAxes() {
  if (!LockX && !LockY) return;
  Transform* t = transform();
  Vector3 p = t->position();
  Vector3 goal(LockX ? startingPos_.x : p.x, LockY ? startingPos_.y : p.y, p.z);
  // An unlocked axis has its present value as goal, so only locked ones move: at speed 150 and
  // 1/60 s, by at most 2.5 units.
  t->SetPosition(Vector3::MoveTowards(p, goal, lockSpeed * Time::deltaTime()));
}

}  // namespace engine
