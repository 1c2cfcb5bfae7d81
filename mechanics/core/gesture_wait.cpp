/*
 * Suspends a step's run until its condition holds, and turns cancellation or the step's
 * destruction into the right kind of ending. WaitForFlag only wraps a flag as a condition for
 * WaitForCondition.
 */
#include "mechanics/core/gesture_wait.h"

#include <utility>

#include "engine/tasks/tasks.h"

namespace mechanics {

engine::Task<> WaitForCondition(std::function<bool()> done, const scripting::VisualAction& step,
                                engine::CancellationToken token, OnCancel onCancel) {
  const scripting::VisualAction* owner = &step;
  bool met = false;
  // Built before the co_await: g++ 12 mis-destroys temporaries inside its operand.
  engine::Task<> wait = engine::Tasks::WaitUntil(
      [&done, &met, owner] {
        met = done();
        return met || owner->IsDestroyPending();
      },
      token);
  try {
    co_await wait;
  } catch (const engine::OperationCanceledException&) {
    // Exit swallows only the token's cancellation; a step being destroyed rethrows in either mode.
    if (onCancel == OnCancel::Leave || owner->IsDestroyPending()) throw;
    co_return;
  }
  // A condition met on the same poll as the destruction wins, and the wait ends normally.
  if (!met && owner->IsDestroyPending()) throw engine::OperationCanceledException();
}

engine::Task<> WaitForFlag(const bool& flag, const scripting::VisualAction& step,
                           engine::CancellationToken token, OnCancel onCancel) {
  // The flag is watched by address, so it must outlive the returned task.
  const bool* watched = &flag;
  return WaitForCondition([watched] { return *watched; }, step, token, onCancel);
}

}  // namespace mechanics
