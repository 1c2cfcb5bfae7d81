#pragma once

#include "engine/core/ref.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// Runs another step with the caller's token and ends as it ended.
class ExecuteAction : public VisualAction, public IControlFlow {
 public:
  engine::Ref<VisualAction> executeAction;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Sets the complete trigger of a multi-frame step; does nothing for any other step.
class CompleteAction : public VisualAction, public IControlFlow {
 public:
  engine::Ref<VisualAction> action;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace scripting
