/*
 * Steps that test something once when they run and then execute another step or end. Nothing is
 * polled: a state that changes later has no effect on a check already made. The chosen step is
 * awaited with the check's own token, so the check lasts as long as that step does.
 */
#include "scripting/waiting/check_steps.h"

#include "engine/core/type_registry.h"
#include "engine/math/vector3.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(CheckActionComplete)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(completedAction, executedAction))
    .Field("not", &CheckActionComplete::not_);
ENGINE_REGISTER(CheckGameObjectActive)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(gameObjectToCheck, executedActionWhenSuccess, executedActionWhenFailure,
                          targetStatusOfGameObject));
ENGINE_REGISTER(CheckTwoObjectSamePosition)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(firstTransform, secondTransform, executedActionWhenSuccess,
                          executedActionWhenFailure));

namespace {

// The branch chosen by a check: run when set and not already running; else the check just ends.
engine::Task<> RunBranch(const engine::Ref<VisualAction>& branch, const engine::CancellationToken& token) {
  VisualAction* step = branch.get();
  // Joining a step that is already running is avoided; the check completes without waiting for it.
  if (step == nullptr || step->IsExecuting()) return engine::Task<>::CompletedTask();
  return step->Execute(token);
}

}  // namespace

engine::Task<> CheckActionComplete::OnExecuting(engine::CancellationToken token) {
  // The comparison works as an exclusive or: with not_ false a completed step lets executedAction
  // run, with not_ true an unfinished one does.
  if (Require(completedAction, *this).Completed() != not_) co_await ExecuteStep(executedAction, token, *this);
}

engine::Task<> CheckGameObjectActive::OnExecuting(engine::CancellationToken token) {
  // With targetStatusOfGameObject false, an inactive object is the success case.
  const bool success = Require(gameObjectToCheck, *this).activeSelf() == targetStatusOfGameObject;
  // Picked outside the co_await (g++ 12 mishandles conditionals inside one).
  const engine::Ref<VisualAction>& branch = success ? executedActionWhenSuccess : executedActionWhenFailure;
  co_await RunBranch(branch, token);
}

engine::Task<> CheckTwoObjectSamePosition::OnExecuting(engine::CancellationToken token) {
  const engine::Vector3 first = Require(firstTransform, *this).position();
  const engine::Vector3 second = Require(secondTransform, *this).position();
  // This is straight-line distance, not a test per axis: offsets of 0.06 on all three axes give
  // about 0.104, a failure.
  const bool success = engine::Vector3::Distance(first, second) < MAX_DISTANCE_BETWEEN_TWO_TRANSFORM;
  // Picked outside the co_await (g++ 12 mishandles conditionals inside one).
  const engine::Ref<VisualAction>& branch = success ? executedActionWhenSuccess : executedActionWhenFailure;
  co_await RunBranch(branch, token);
}

}  // namespace scripting
