#include "mechanics/gesture/gesture_support.h"

#include "mechanics/core/gesture_wait.h"

namespace mechanics {

engine::Task<std::exception_ptr> WaitForGesture(const bool& flag, const scripting::VisualAction& step,
                                                engine::CancellationToken token, OnCancel onCancel) {
  std::exception_ptr ended;
  try {
    co_await WaitForFlag(flag, step, token);
  } catch (const engine::OperationCanceledException&) {
    if (onCancel == OnCancel::Leave || step.IsDestroyPending()) ended = std::current_exception();
  } catch (...) {
    ended = std::current_exception();
  }
  co_return ended;
}

bool CountsAsTap(const engine::Finger& finger, bool supportMultiTouch) {
  if (finger.isOverInterface) return false;
  return supportMultiTouch || finger.index <= 0;
}

}  // namespace mechanics
