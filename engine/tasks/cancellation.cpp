#include "engine/tasks/cancellation.h"

#include <algorithm>

#include "engine/log/log.h"

namespace engine {

void CancellationRegistration::Dispose() {
  auto state = state_.lock();
  state_.reset();
  if (!state) return;
  auto& list = state->callbacks;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& e) { return e.first == id_; });
  if (it != list.end()) list.erase(it);
}

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
  if (!state_ || !callback) return {};
  if (state_->cancelled) {
    callback();
    return {};
  }
  std::uint64_t id = state_->nextId++;
  state_->callbacks.emplace_back(id, std::move(callback));
  return CancellationRegistration(state_, id);
}

void CancellationTokenSource::Cancel() {
  auto state = state_;  // a callback may drop the last copy of this source
  if (state->cancelled) return;
  state->cancelled = true;
  auto callbacks = std::move(state->callbacks);
  state->callbacks.clear();
  for (auto& [id, callback] : callbacks) {
    // One failing callback must not keep the others from hearing of the cancel.
    try {
      callback();
    } catch (const std::exception& e) {
      Log::ErrorF("Cancellation callback failed: {}", e.what());
    } catch (...) {
      Log::Error("Cancellation callback failed: unknown exception");
    }
  }
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(const CancellationToken& a,
                                                                         const CancellationToken& b) {
  CancellationTokenSource linked;
  // Held weakly, so a long-lived parent token does not keep the linked source alive.
  std::weak_ptr<detail::CancelState> weak = linked.state_;
  auto cancel = [weak] {
    if (auto s = weak.lock()) {
      CancellationTokenSource source;
      source.state_ = s;
      source.Cancel();
    }
  };
  a.Register(cancel);
  b.Register(cancel);
  return linked;
}

}  // namespace engine
