#pragma once

#include "engine/input/selectable_object.h"
#include "engine/scene/game_object.h"
#include "engine/core/ref.h"
#include "scripting/core/visual_condition.h"

namespace scripting {

// The selectable's selected state equals `targetStatus`.
class IsSelect : public VisualCondition {
 public:
  engine::Ref<engine::SelectableObject> selectable;
  bool targetStatus = false;
  bool Check() override;
  void SetSelectable(engine::SelectableObject* selectable);
};

// A latch: true from the first frame the selectable is seen selected, for the rest of the level.
class IsTouched : public VisualCondition {
 public:
  engine::Ref<engine::SelectableObject> selectable;
  bool isTouched = false;

  bool Check() override { return isTouched; }
  void Update() override;

 private:
  bool reportedMissing_ = false;
};

// True once more than 0.5 s of trigger contact with objects named like `targetObject` has added up
// (separate contacts add together; nothing resets it).
class IsCollisionStay : public VisualCondition {
 public:
  engine::Ref<engine::GameObject> targetObject;
  float collisionTime = 0.f;

  bool Check() override { return collisionTime > 0.5f; }
  void OnTriggerStay2D(engine::Collider2D* other) override;

 private:
  bool reportedMissing_ = false;
};

}  // namespace scripting
