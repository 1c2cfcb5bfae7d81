/*
 * Ties a listener's hook to a movable guard that refers to its source only weakly. Moving hands
 * the token over and leaves the other guard empty, so one addition is unhooked by at most one
 * guard. Destruction and move assignment both go through Reset.
 */
#include "engine/events/subscription.h"

#include <atomic>
#include <utility>

namespace engine {

ListenerToken ListenerToken::Next() {
  static std::atomic<std::uint64_t> last{0};
  // fetch_add returns the old value, so the first token is 1 and 0 stays free to mean empty.
  // Relaxed order is enough, as only uniqueness matters.
  return ListenerToken(last.fetch_add(1, std::memory_order_relaxed) + 1);
}

Subscription::Subscription(std::weak_ptr<SubscriptionSource> source, ListenerToken token)
    : source_(std::move(source)), token_(token) {}

Subscription::Subscription(Subscription&& other) noexcept
    : source_(std::move(other.source_)), token_(std::exchange(other.token_, ListenerToken())) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    Reset();
    source_ = std::move(other.source_);
    token_ = std::exchange(other.token_, ListenerToken());
  }
  return *this;
}

void Subscription::Reset() noexcept {
  // Empty the guard before unhooking: the unhook may destroy the listener, and whatever that
  // destroys may reach back to this guard.
  std::weak_ptr<SubscriptionSource> source = std::move(source_);
  source_.reset();
  const ListenerToken token = std::exchange(token_, ListenerToken());
  if (!token) return;
  if (std::shared_ptr<SubscriptionSource> alive = source.lock()) alive->Unhook(token);
}

ListenerToken Subscription::Release() noexcept {
  source_.reset();
  return std::exchange(token_, ListenerToken());
}

}  // namespace engine
