#pragma once

#include "engine/scene/game_object.h"
#include "engine/core/ref.h"
#include "engine/scene/transform.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// Runs `executedAction` when `completedAction.Completed` differs from `not`, and ends as it ended;
// otherwise ends at once.
class CheckActionComplete : public VisualAction, public IControlFlow {
 public:
  engine::Ref<VisualAction> completedAction;
  engine::Ref<VisualAction> executedAction;
  // Content field "not" (a reserved word here).
  bool not_ = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Branches once on the object's own active flag. A branch step that is empty or still executing
// is skipped and the check ends at once.
class CheckGameObjectActive : public VisualAction, public IControlFlow {
 public:
  engine::Ref<engine::GameObject> gameObjectToCheck;
  engine::Ref<VisualAction> executedActionWhenSuccess;
  engine::Ref<VisualAction> executedActionWhenFailure;
  bool targetStatusOfGameObject = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Branches once on whether two objects stand closer than MAX_DISTANCE_BETWEEN_TWO_TRANSFORM in
// all three axes (exactly that far is a failure).
class CheckTwoObjectSamePosition : public VisualAction, public IControlFlow {
 public:
  static constexpr float MAX_DISTANCE_BETWEEN_TWO_TRANSFORM = 0.1f;

  engine::Ref<engine::Transform> firstTransform;
  engine::Ref<engine::Transform> secondTransform;
  engine::Ref<VisualAction> executedActionWhenSuccess;
  engine::Ref<VisualAction> executedActionWhenFailure;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace scripting
