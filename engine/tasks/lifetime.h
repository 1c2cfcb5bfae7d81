#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/events/subscription.h"
#include "engine/tasks/cancellation.h"

namespace engine {

// What a piece of code started and must end when it stops: listeners, tweens, routines, a
// cancellation. Ending runs the clean-ups in the reverse order they were added, cancels the
// token, and leaves the scope empty and usable again (with a fresh token). The destructor ends
// it, so a scope that is a local of a coroutine ends however the coroutine stops: normally, by
// an exception or cancellation, or with its frame destroyed unresumed (at shutdown).
//
// Every behaviour has two (Behaviour::whileEnabled, Behaviour::untilDestroyed), which the world
// ends after OnDisable and after OnDestroy. Main thread only.
class LifetimeScope {
 public:
  LifetimeScope() = default;
  LifetimeScope(const LifetimeScope&) = delete;
  LifetimeScope& operator=(const LifetimeScope&) = delete;
  ~LifetimeScope() { End(); }

  // Adds the listener to the event (any Event<...>::Add form) and removes it at the end. The
  // token removes it sooner (event.Remove(token)); removing it twice is harmless.
  template <typename E, typename... L>
  ListenerToken Listen(E& event, L&&... listener) {
    Subscription s = event.Subscribe(std::forward<L>(listener)...);
    ListenerToken token = s.Token();
    Hold(std::move(s));
    return token;
  }
  void Hold(Subscription subscription);
  // Runs the action at the end (kills a tween, stops a routine, hides a marker, ...).
  void OnEnd(std::function<void()> action);

  // Cancelled when the scope ends. Waits given this token end cancelled at their next poll.
  CancellationToken Token();
  bool IsCancellationRequested() const { return source_ && source_->IsCancellationRequested(); }

  void End() noexcept;

  // Clean-ups waiting for the end.
  std::size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    Subscription subscription;
    std::function<void()> action;
  };
  std::vector<Entry> entries_;
  std::optional<CancellationTokenSource> source_;
};

}  // namespace engine
