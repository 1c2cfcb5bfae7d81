#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/transform.h"
#include "scripting/core/visual_action.h"

namespace engine {
class Finger;
}

namespace mechanics {

// Directions of a finger's move. Not the order of the swipe step's directions (Right 2, Left 3 there).
enum class DragDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

// While the player drags the selected object in one of the allowed directions, moveObject advances
// towards target at a fixed speed; the step completes once it has arrived.
class MultipleDirectionDrag : public scripting::VisualAction {
 public:
  static constexpr float kArrived = 0.1f;

  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Transform> moveObject;
  engine::Ref<engine::Transform> target;
  std::vector<DragDirection> dragDirections;
  float speed = 0.2f;  // world units a second of counted updates
  std::string dragSound;

  // Run time.
  bool completed = false;  // never reset
  engine::Vector3 previousFingerPosition;
  engine::Vector3 currentFingerPosition;

  // The larger span decides; a tie (and no move at all) counts as vertical.
  static DragDirection GetDragDirection(const engine::Vector3& prevPos, const engine::Vector3& currentPos);
  bool CheckDragDirection(DragDirection direction) const;

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Stretches stretchObject vertically by how far the finger has gone up and to the right of where
// the object stood, and springs it back to (1, 1, 1) when the finger lifts. With completeScaleY
// set, a release after a stretch that reached it completes the step; without it the step runs
// until its run is cancelled.
class DragToStretch : public scripting::VisualAction {
 public:
  static constexpr float kUnitsPerScale = 10.f;

  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Transform> stretchObject;
  float completeScaleY = 0.f;  // 0: no completion by stretching

  // Run time.
  bool isCompleted = false;  // never reset
  engine::Vector2 startPos;
  float reachedScaleY = 1.f;  // the largest y scale of the current stretch

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace mechanics
