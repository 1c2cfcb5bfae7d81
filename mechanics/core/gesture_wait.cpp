#include "mechanics/core/gesture_wait.h"

#include <exception>

#include "engine/tasks/tasks.h"

namespace mechanics {

engine::Task<> WaitForFlag(const bool& flag, const scripting::VisualAction& step,
                           engine::CancellationToken token) {
  const bool* watched = &flag;
  const scripting::VisualAction* owner = &step;
  // Built before the co_await: g++ 12 mis-destroys temporaries inside its operand.
  engine::Task<> wait =
      engine::Tasks::WaitUntil([watched, owner] { return *watched || owner->IsDestroyPending(); }, token);
  co_await wait;
  if (!*watched && owner->IsDestroyPending()) throw engine::OperationCanceledException();
}

engine::Task<> WaitForFlagThenUnhook(const bool& flag, const scripting::VisualAction& step,
                                     engine::CancellationToken token, engine::SubscriptionBag& hooks) {
  std::exception_ptr ended;
  try {
    co_await WaitForFlag(flag, step, token);
  } catch (...) {
    ended = std::current_exception();
  }
  hooks.Dispose();
  if (ended) std::rethrow_exception(ended);
}

}  // namespace mechanics
