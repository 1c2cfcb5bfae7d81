#pragma once

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/core/ref.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"
#include "scripting/core/visual_condition.h"

namespace scripting {

// Holds until the condition holds, tested once per frame from the next frame on (a condition that
// is already true still ends the step at the next frame, never inside the call that started it).
class WaitCondition : public VisualAction, public IControlFlow {
 public:
  engine::Ref<VisualCondition> condition;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Waits `ms` of scaled game time (a paused game stops it). A cancellation ends it normally.
class WaitMs : public VisualAction, public IControlFlow {
 public:
  int ms = 0;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Waits `ms` of scaled game time, then plays `soundFx` through the audio service. A cancelled wait
// ends the step cancelled, silent.
class WaitMsPlaySound : public VisualAction, public IControlFlow {
 public:
  int ms = 0;
  std::string soundFx;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Holds until the object's own active flag equals `targetStatusOfGameObject`.
class ContinueWhenGameObjectActive : public VisualAction {
 public:
  engine::Ref<engine::GameObject> gameObjectToCheck;
  bool targetStatusOfGameObject = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Holds until every condition holds (an empty array passes at the first test), then runs `action`
// when it is set and ends as it ended.
class WaitAllConditionCompleted : public VisualAction {
 public:
  std::vector<engine::Ref<VisualCondition>> condition;
  engine::Ref<VisualAction> action;

  void AddCondition(VisualCondition* check);
  // Stored only; nothing reads it (this is no multi-frame step).
  bool CompleteTrigger() const { return completeTrigger_; }
  void SetCompleteTrigger(bool complete) { completeTrigger_ = complete; }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  bool completeTrigger_ = false;
};

// Holds until some condition holds together with `touchCondition` (when set; it is asked only
// behind a condition that holds), then runs `action` when it is set. An empty array never passes.
class WaitAnyCondition : public VisualAction {
 public:
  std::vector<engine::Ref<VisualCondition>> condition;
  engine::Ref<VisualCondition> touchCondition;
  engine::Ref<VisualAction> action;

  bool CompleteTrigger() const { return completeTrigger_; }
  void SetCompleteTrigger(bool complete) { completeTrigger_ = complete; }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  bool Passes();
  bool completeTrigger_ = false;
};

}  // namespace scripting
