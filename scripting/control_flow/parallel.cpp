#include "scripting/control_flow/parallel.h"

#include <algorithm>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/tasks/tasks.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(Parallel).Base<VisualAction>();
ENGINE_REGISTER(RemoveActionFromParallel).Base<VisualAction>().Fields(ENGINE_FIELDS(parallel, action));

namespace {

// Ends the token watch once the children's wait is over, however the step leaves.
struct RaiseOnExit {
  std::shared_ptr<bool> flag;
  ~RaiseOnExit() { *flag = true; }
};

}  // namespace

void Parallel::AddChildAction(VisualAction* step) {
  if (!actions) actions = std::make_shared<ActionList>();
  actions->emplace_back(step);
}

engine::Task<> Parallel::OnInitializing() {
  co_await VisualAction::OnInitializing();
  actions = std::make_shared<ActionList>(GetAllChildActions());
}

engine::Task<> Parallel::OnExecuting(engine::CancellationToken token) {
  // Children run synchronously up to their first wait and may edit the list meanwhile (a
  // RemoveActionFromParallel child does); such an edit is meant for later runs only.
  ActionList steps;
  if (actions) steps = *actions;
  std::vector<engine::Task<>> runs;
  runs.reserve(steps.size());
  for (const auto& step : steps) runs.push_back(ExecuteStep(step, token, *this));
  // Runs still going when this step ends report their ends to nobody; a failure nobody sees then
  // reaches the unhandled-failure hook.
  for (const auto& run : runs)
    if (!run.IsCompleted()) run.Forget();

  engine::Task<> all = engine::Tasks::WhenAll(runs);
  try {
    if (all.IsCompleted()) {
      co_await all;
    } else {
      auto over = std::make_shared<bool>(false);
      RaiseOnExit raise{over};
      engine::Task<> tokenWatch = engine::Tasks::WaitUntil([over] { return *over; }, token);
      tokenWatch.Forget();
      std::vector<engine::Task<>> either;
      either.push_back(all);
      either.push_back(tokenWatch);
      co_await engine::Tasks::WhenAny(either);
    }
  } catch (const engine::OperationCanceledException&) {
    // The token's cancellation or a child's: the step ends normally, nothing logged.
  }
}

engine::Task<> RemoveActionFromParallel::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // The parallel step builds its list in its own initialisation, which may run after this one.
  co_await engine::Tasks::WaitForEndOfFrame();
  if (Parallel* p = parallel.get()) actionsInParallel = p->GetActions();
}

engine::Task<> RemoveActionFromParallel::OnExecuting(engine::CancellationToken) {
  Parallel& p = Require(parallel, *this);
  // A parallel step that had not initialised when this one did has made its list since.
  if (!actionsInParallel) actionsInParallel = p.GetActions();
  if (!actionsInParallel) actionsInParallel = std::make_shared<Parallel::ActionList>();
  // By identity, so a destroyed step can still be taken out.
  if (VisualAction* removed = action.GetEvenIfDestroyed())
    std::erase_if(*actionsInParallel, [removed](const engine::Ref<VisualAction>& step) {
      return step.GetEvenIfDestroyed() == removed;
    });
  p.SetActions(actionsInParallel);
  return engine::Task<>::CompletedTask();
}

}  // namespace scripting
