#include "mechanics/core/gesture_wait.h"

#include <exception>
#include <utility>

#include "engine/tasks/tasks.h"

namespace mechanics {

engine::Task<> WaitForCondition(std::function<bool()> done, const scripting::VisualAction& step,
                                engine::CancellationToken token) {
  const scripting::VisualAction* owner = &step;
  bool met = false;
  // Built before the co_await: g++ 12 mis-destroys temporaries inside its operand.
  engine::Task<> wait = engine::Tasks::WaitUntil(
      [&done, &met, owner] {
        met = done();
        return met || owner->IsDestroyPending();
      },
      token);
  co_await wait;
  if (!met && owner->IsDestroyPending()) throw engine::OperationCanceledException();
}

engine::Task<> WaitForFlag(const bool& flag, const scripting::VisualAction& step,
                           engine::CancellationToken token) {
  const bool* watched = &flag;
  return WaitForCondition([watched] { return *watched; }, step, token);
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
