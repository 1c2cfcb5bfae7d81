/*
 * Keeps subscriptions and actions in one list, so that ending the scope first cancels the token,
 * then undoes both kinds in a single interleaved order.
 */
#include "engine/tasks/lifetime.h"

#include "engine/log/log.h"

namespace engine {

void LifetimeScope::Hold(Subscription subscription) {
  if (!subscription.Token()) return;
  entries_.push_back(Entry{std::move(subscription), {}});
}

void LifetimeScope::OnEnd(std::function<void()> action) {
  if (!action) return;
  entries_.push_back(Entry{Subscription(), std::move(action)});
}

CancellationToken LifetimeScope::Token() {
  if (!source_ || source_->IsCancellationRequested()) source_.emplace();
  return source_->Token();
}

void LifetimeScope::End() noexcept {
  // Take everything first: a clean-up may add to the scope (kept for its next end) or end it.
  std::vector<Entry> taken = std::move(entries_);
  entries_.clear();
  std::optional<CancellationTokenSource> source = std::move(source_);
  // A moved-from optional still holds a value; without this reset Token() would query a moved-from
  // source.
  source_.reset();
  if (source) source->Cancel();
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    it->subscription.Reset();
    if (!it->action) continue;
    // End is noexcept, so an exception leaving it would terminate the process; catching per entry
    // lets the remaining clean-ups run.
    try {
      it->action();
    } catch (const std::exception& e) {
      Log::ErrorF("A clean-up failed: {}", e.what());
    } catch (...) {
      Log::Error("A clean-up failed: unknown exception");
    }
  }
}

}  // namespace engine
