#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/events/subscription.h"
#include "engine/input/selectable_object.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "mechanics/drag/drag_in.h"
#include "mechanics/erase/smooth_delete.h"

// Level objects that move or scale in answer to the player: a stack that closes up after each
// swipe, objects that spring back to a pose or a place, an object that swells as a picture is
// rubbed away.
namespace level_objects {

// A stack of cards, index 0 on top. Laid out at start; every swipe completed by one of `swipes`
// takes the top card off and tweens the next visibleItemNumber cards into the places before them.
class MoveTopItem : public engine::Behaviour {
 public:
  static constexpr float kStartScaleStep = 0.05f;

  std::vector<engine::Ref<engine::Transform>> swipeItems;
  int visibleItemNumber = 0;
  float scaleInterval = 0.f;
  float moveInterval = 0.f;
  float duration = 0.f;
  int moveEase = 0;
  int scaleEase = 0;
  std::vector<engine::Ref<mechanics::DragLockAxis>> swipes;
  // Run time: swipes seen.
  int currentIndex = 0;

  void Start() override;
  void Dispose();
  void GetSwipeObjects();
  void OnSwipeComplete();

 private:
  std::vector<engine::Subscription> swipeHooks_;
};

// Selecting the object tweens targetTransform to restoreScale and the local rotation restoreRotation.
class RestoreAfterSelected : public engine::Behaviour {
 public:
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Transform> targetTransform;
  float duration = 0.f;
  engine::Vector3 restoreRotation;
  engine::Vector3 restoreScale{1.f, 1.f, 1.f};

  void OnEnable() override;
  void OnSelected(engine::SelectableObject* selected);
};

// Letting go of the object sends it home to startPosition over tweenDuration.
class ObjectReturnOndeselect : public engine::Behaviour {
 public:
  static constexpr float kReturnDuration = 0.2f;

  // Empty: the selectable on this object, taken at enable.
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Transform> startPosition;
  float tweenDuration = kReturnDuration;

  void OnEnable() override;
  void OnDeselected(engine::SelectableObject* deselected);
};

// The scale an erase share asks for: initialScale at none, maxScale at all (a restoring step counts
// what is left to restore).
float GrowthScale(float initialScale, float maxScale, float progress, bool restoreMode);

// While the first erase step rubs, target swells from initialScale towards maxScale by the share
// of the furthest erase step; one short tween at a time.
class UpdateObjectScaleWhenDeleting : public engine::Behaviour {
 public:
  std::vector<engine::Ref<mechanics::SmoothDelete>> _smoothDeletes;
  engine::Ref<engine::GameObject> target;
  float maxScale = 1.f;
  float initialScale = 1.f;
  // Run time.
  float timeScale = 0.1f;
  bool isScale = false;

  // The scale the erase progress asks for now.
  float TargetScale() const;
  void OnEnable() override;
  void OnDeleting(engine::Vector3 brushPosition);
};

}  // namespace level_objects
