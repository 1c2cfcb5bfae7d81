/*
 * Repeats a step until told to stop, and offers a second step that stops such loops across a
 * hierarchy. SetFinish(true) and OnDisable both set isFinished and cancel the source: the flag
 * ends the while, and the cancellation ends a pass that is waiting.
 */
#include "scripting/control_flow/loop.h"

#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(Loop)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(loopAction))
    .Method("SetFinish", &Loop::SetFinish);
ENGINE_REGISTER(StopAllLoopInChildrens).Base<VisualAction>().Fields(ENGINE_FIELDS(target));

void Loop::SetFinish(bool finished) {
  isFinished = finished;
  if (finished && tokenSource) tokenSource->Cancel();
}

void Loop::OnEnable() { isFinished = false; }

void Loop::OnDisable() {
  isFinished = true;
  if (tokenSource) tokenSource->Cancel();
}

engine::Task<> Loop::OnExecuting(engine::CancellationToken) {
  // isFinished is not reset here, so a loop finished before its run starts makes no pass until it
  // is enabled again or SetFinish(false) is called.
  tokenSource = engine::CancellationTokenSource();
  while (!isFinished) {
    try {
      const engine::CancellationToken token = tokenSource->Token();
      engine::Task<> pass = ExecuteStep(loopAction, token, *this);
      // Read before the await, since afterwards the task is completed either way.
      const bool waited = !pass.IsCompleted();
      co_await pass;
      if (!waited && !isFinished) co_await engine::Tasks::NextFrame(token);
    } catch (const engine::OperationCanceledException&) {
      tokenSource->Cancel();
      co_return;
    } catch (...) {
      LogExceptionRecord(std::current_exception());
      co_return;
    }
  }
}

engine::Task<> StopAllLoopInChildrens::OnExecuting(engine::CancellationToken) {
  engine::Transform& root = Require(target, *this);
  for (Loop* loop : root.gameObject()->GetComponentsInChildren<Loop>(false)) loop->SetFinish(true);
  return engine::Task<>::CompletedTask();
}

}  // namespace scripting
