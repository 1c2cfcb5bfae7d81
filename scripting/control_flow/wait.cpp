/*
 * Three steps that differ in how they wait on their children: WaitAny starts all and ends with the
 * first, Wait starts the rest alongside one chosen child, and WaitDelete runs the rest to their
 * end before that child. The lists are gathered at initialisation, and a run works from a copy. A
 * cancellation of the awaited step is logged and swallowed, while its other failures are passed
 * on.
 */
#include "scripting/control_flow/wait.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/tasks/tasks.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(WaitAny).Base<VisualAction>();
ENGINE_REGISTER(Wait).Base<VisualAction>().Fields(ENGINE_FIELDS(waitAction));
ENGINE_REGISTER(WaitDelete).Base<VisualAction>().Fields(ENGINE_FIELDS(waitAction));

namespace {

// Compares identity, so a destroyed waitAction is still recognised among the children. With
// waitAction unset nothing matches, and every child counts as one of the others.
bool IsStep(const engine::Ref<VisualAction>& entry, const engine::Ref<VisualAction>& step) {
  VisualAction* target = step.GetEvenIfDestroyed();
  return target != nullptr && entry.GetEvenIfDestroyed() == target;
}

}  // namespace

engine::Task<> WaitAny::OnInitializing() {
  co_await VisualAction::OnInitializing();
  actions = GetAllChildActions();
}

engine::Task<> WaitAny::OnExecuting(engine::CancellationToken token) {
  const std::vector<engine::Ref<VisualAction>> steps = actions;
  if (steps.empty()) co_return;
  std::vector<engine::Task<>> runs;
  runs.reserve(steps.size());
  for (const auto& step : steps) runs.push_back(ExecuteStep(step, token, *this));
  for (const auto& run : runs)
    if (!run.IsCompleted()) run.Forget();
  try {
    co_await engine::Tasks::WhenAny(runs);
  } catch (const engine::OperationCanceledException&) {
    engine::Log::Error("WaitAny Exception: " + ExceptionText(std::current_exception()));
  }
}

engine::Task<> Wait::OnInitializing() {
  co_await VisualAction::OnInitializing();
  actions = GetAllChildActions();
}

engine::Task<> Wait::OnExecuting(engine::CancellationToken) {
  const engine::CancellationToken own = cancellationTokenSource.Token();
  const std::vector<engine::Ref<VisualAction>> steps = actions;
  // These runs are forgotten, so a failure in one of them does not end this step.
  for (const auto& step : steps)
    if (!IsStep(step, waitAction)) ExecuteStep(step, own, *this).Forget();

  std::exception_ptr end;
  try {
    // An unset waitAction gives a failed task here: it is caught, the other children are
    // cancelled, and the failure is then rethrown.
    co_await ExecuteStep(waitAction, own, *this);
  } catch (...) {
    end = std::current_exception();
  }
  // Stops the other children at their next wait, whatever waitAction's outcome.
  cancellationTokenSource.Cancel();
  if (!end) co_return;
  if (!engine::IsCancellation(end)) std::rethrow_exception(end);
  engine::Log::Error("Wait Exception: " + ExceptionText(end));
}

void Wait::Dispose() {
  VisualAction::Dispose();
  cancellationTokenSource.Cancel();
}

engine::Task<> WaitDelete::OnInitializing() {
  co_await VisualAction::OnInitializing();
  actions = GetAllChildActions();
}

engine::Task<> WaitDelete::OnExecuting(engine::CancellationToken token) {
  const std::vector<engine::Ref<VisualAction>> steps = actions;
  // This loop is outside the try, so a failure or cancellation in it ends the step before
  // waitAction starts. With children A, W, B and waitAction W, the order is A, B, W.
  for (const auto& step : steps)
    if (!IsStep(step, waitAction)) co_await ExecuteStep(step, token, *this);
  try {
    co_await ExecuteStep(waitAction, token, *this);
  } catch (const engine::OperationCanceledException&) {
    engine::Log::Error("Wait Exception: " + ExceptionText(std::current_exception()));
  }
}

}  // namespace scripting
