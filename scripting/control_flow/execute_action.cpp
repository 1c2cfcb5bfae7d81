/*
 * Two steps that act on another step: one runs it through ExecuteStep, the other sets its complete
 * trigger and returns without waiting for it to react.
 */
#include "scripting/control_flow/execute_action.h"

#include "engine/core/type_registry.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(ExecuteAction).Base<VisualAction>().Fields(ENGINE_FIELDS(executeAction));
ENGINE_REGISTER(CompleteAction).Base<VisualAction>().Fields(ENGINE_FIELDS(action));

engine::Task<> ExecuteAction::OnExecuting(engine::CancellationToken token) {
  co_await ExecuteStep(executeAction, token, *this);
}

engine::Task<> CompleteAction::OnExecuting(engine::CancellationToken) {
  // An empty reference also casts to null, so it is skipped as well.
  if (auto* multiFrame = dynamic_cast<IMultiFrameAction*>(action.get())) multiFrame->SetCompleteTrigger(true);
  return engine::Task<>::CompletedTask();
}

}  // namespace scripting
