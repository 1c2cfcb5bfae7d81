/*
 * Runs child steps in order from a list gathered at initialisation, so children activated later
 * are not picked up unless actions is changed.
 */
#include "scripting/control_flow/sequence.h"

#include "engine/core/type_registry.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(Sequence).Base<VisualAction>();

engine::Task<> Sequence::OnInitializing() {
  co_await VisualAction::OnInitializing();
  actions = GetAllChildActions();
}

engine::Task<> Sequence::OnExecuting(engine::CancellationToken token) {
  // The copy keeps the iteration valid if actions changes while a child is awaited.
  const std::vector<engine::Ref<VisualAction>> steps = actions;
  try {
    for (const auto& step : steps) {
      co_await ExecuteStep(step, token, *this);
      // A child that swallowed the cancellation still stops the sequence here.
      token.ThrowIfCancellationRequested();
    }
  } catch (...) {
    LogExceptionRecord(std::current_exception());
  }
}

}  // namespace scripting
