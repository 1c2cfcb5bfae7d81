#pragma once

#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {

class Camera;
class SelectableObject;

// Moves its object with the finger that selected the selectable on the same object, keeping the
// object's distance from the camera. With a locked axis the object is pulled back towards its
// creation position on that axis, at most lockSpeed world units per second (never in depth), so a
// locked axis gives way smoothly rather than being pinned.
class DragTranslate : public Behaviour {
 public:
  Ref<Camera> camera;  // null: the main camera
  // Seconds-based smoothing rate; negative follows the finger at once.
  float damping = -1.f;
  bool LockX = false;
  bool LockY = false;
  float lockSpeed = 150.f;

  const Vector3& startingPosition() const { return startingPos_; }
  void SetStartingPosition(const Vector3& p) { startingPos_ = p; }

  void Awake() override;
  void Update() override;

 protected:
  void Translate();
  void PullLockedAxes();
  Vector3 startingPos_;
};

}  // namespace engine
