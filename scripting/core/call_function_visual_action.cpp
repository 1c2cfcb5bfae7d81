/*
 * Invokes the event within the run and returns a finished task, so nothing a listener starts is
 * awaited.
 */
#include "scripting/core/call_function_visual_action.h"

#include "engine/core/type_registry.h"

namespace scripting {

ENGINE_REGISTER(CallFunctionVisualAction).Base<VisualAction>().Fields(ENGINE_FIELDS(functions));

engine::Task<> CallFunctionVisualAction::OnExecuting(engine::CancellationToken) {
  functions.Invoke();
  return engine::Task<>::CompletedTask();
}

}  // namespace scripting
