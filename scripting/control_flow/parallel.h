#pragma once

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// Runs its children side by side and waits for all of them. It ends early, normally, when its
// token is cancelled or a child ends cancelled, and fails at a child's first failure; the
// children still running run on.
class Parallel : public VisualAction, public IControlFlow {
 public:
  using ActionList = std::vector<engine::Ref<VisualAction>>;

  // Shared, so that RemoveActionFromParallel edits the very list this step runs from. Null until
  // the step has initialised.
  std::shared_ptr<ActionList> actions;

  std::shared_ptr<ActionList> GetActions() const { return actions; }
  void SetActions(std::shared_ptr<ActionList> list) { actions = std::move(list); }
  void AddChildAction(VisualAction* step);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Takes a step out of a parallel step's list; later runs of that parallel step no longer start
// it, a run under way is not affected.
class RemoveActionFromParallel : public VisualAction {
 public:
  engine::Ref<Parallel> parallel;
  engine::Ref<VisualAction> action;
  std::shared_ptr<Parallel::ActionList> actionsInParallel;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace scripting
