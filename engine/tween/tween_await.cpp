/*
 * Lets a coroutine wait for a tween. The awaiter keeps a slot and generation and resolves them
 * when asked, so an ended tween needs no wait; otherwise it joins the manager's waiting list,
 * which is served after each frame's pass.
 */
#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/tween/tween_core.h"

namespace engine {

using detail::TweenBase;
using detail::TweenManager;

// ---- Awaiting ----------------------------------------------------------------------------------

TweenAwaiter::TweenAwaiter(std::uint32_t slot_, std::uint32_t generation_, CancellationToken token_) {
  slot = slot_;
  generation = generation_;
  token = std::move(token_);
}

TweenAwaiter::~TweenAwaiter() { TweenManager::Unlink(this); }

bool TweenAwaiter::await_ready() {
  TweenBase* t = TweenManager::Resolve(slot, generation);
  if (t == nullptr || t->complete) return true;
  if (token.IsCancellationRequested()) {
    cancelled = true;
    return true;
  }
  return false;
}

void TweenAwaiter::await_suspend(std::coroutine_handle<> h) {
  waiter = h;
  TweenManager::Link(this);
}

void TweenAwaiter::await_resume() const {
  // Set by await_ready or ResumeWaiters, and only when the tween was still unfinished, so
  // completion wins over a cancelled token.
  if (cancelled) throw OperationCanceledException();
}

Task<> AsTask(TweenHandle tween, CancellationToken token) {
  co_await tween.AwaitCompletion(std::move(token));
}

}  // namespace engine
