#include "scripting/control_flow/execute_action.h"

#include "engine/core/type_registry.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(ExecuteAction, "ExecuteAction", "scripting::ExecuteAction")
    .Base<VisualAction>()
    .Field("executeAction", &ExecuteAction::executeAction);
ENGINE_REGISTER(CompleteAction, "CompleteAction", "scripting::CompleteAction")
    .Base<VisualAction>()
    .Field("action", &CompleteAction::action);

engine::Task<> ExecuteAction::OnExecuting(engine::CancellationToken token) {
  co_await ExecuteStep(executeAction, token, *this, "executeAction");
}

engine::Task<> CompleteAction::OnExecuting(engine::CancellationToken) {
  if (auto* multiFrame = dynamic_cast<IMultiFrameAction*>(action.get())) multiFrame->SetCompleteTrigger(true);
  return engine::Task<>::CompletedTask();
}

}  // namespace scripting
