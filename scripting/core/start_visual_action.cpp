/*
 * Launches a step from a content event and forgets the run, using one token that a disable
 * cancels.
 */
#include "scripting/core/start_visual_action.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(StartVisualAction)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(_visualAction, isStartEventExecuting))
    .Method("StartAction", &StartVisualAction::StartAction);

void StartVisualAction::StartAction() {
  VisualAction* step = _visualAction.get();
  if (step == nullptr) {
    engine::Log::Error(MissingReference(*this, "_visualAction").what());
    return;
  }
  // A failed or cancelled run leaves IsExecuting true, so with isStartEventExecuting false later
  // requests are ignored here until a run of the step ends normally.
  if (step->IsExecuting() && !isStartEventExecuting) return;
  step->Execute(cancellationTokenSource.Token()).Forget();
}

void StartVisualAction::OnDisable() { cancellationTokenSource.Cancel(); }

}  // namespace scripting
