#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The outcome of an operation that was cancelled. Awaiting a cancelled task rethrows it; it is
// told apart from a failure everywhere (task status, unhandled-failure reporting).
class OperationCanceledException : public std::exception {
 public:
  OperationCanceledException() = default;
  explicit OperationCanceledException(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_ = "The operation was cancelled.";
};

class CancellationToken;

namespace detail {
struct CancelState {
  bool cancelled = false;
  std::uint64_t nextId = 1;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
};
// For the poll of waits, which reads the flag of a token its waiter keeps alive.
struct TokenAccess {
  static const CancelState* State(const CancellationToken& token);
};
}  // namespace detail

// One callback added to a token; Dispose removes it (harmless after the cancel or twice).
class CancellationRegistration {
 public:
  CancellationRegistration() = default;
  void Dispose();

 private:
  friend class CancellationToken;
  CancellationRegistration(std::weak_ptr<detail::CancelState> state, std::uint64_t id)
      : state_(std::move(state)), id_(id) {}
  std::weak_ptr<detail::CancelState> state_;
  std::uint64_t id_ = 0;
};

// Read side of a cancellation. The default token is None: it can never be cancelled.
// Waits do not react inside Cancel(): they look at the token when they are next polled.
class CancellationToken {
 public:
  CancellationToken() = default;
  static CancellationToken None() { return {}; }

  bool IsCancellationRequested() const { return state_ && state_->cancelled; }
  bool CanBeCanceled() const { return state_ != nullptr; }
  // Throws OperationCanceledException when cancellation was requested.
  void ThrowIfCancellationRequested() const;
  // Runs the callback inside Cancel(), in registration order; at once if already cancelled.
  CancellationRegistration Register(std::function<void()> callback) const;

  friend bool operator==(const CancellationToken& a, const CancellationToken& b) {
    return a.state_ == b.state_;
  }

 private:
  friend class CancellationTokenSource;
  friend struct detail::TokenAccess;
  explicit CancellationToken(std::shared_ptr<detail::CancelState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::CancelState> state_;
};

// Write side. A copyable handle: copies share one cancellation, so a source can be handed to
// a callback or kept in a field and cancelled through any copy. Once cancelled it stays so.
// Main thread only (from other threads, post the Cancel through MainThreadDispatcher).
class CancellationTokenSource {
 public:
  CancellationTokenSource() : state_(std::make_shared<detail::CancelState>()) {}

  // Marks the source cancelled and runs the registered callbacks; later calls do nothing.
  void Cancel();
  bool IsCancellationRequested() const { return state_->cancelled; }
  CancellationToken Token() const { return CancellationToken(state_); }

  // A new source that is cancelled when either token is (or at once if one already is).
  static CancellationTokenSource CreateLinkedTokenSource(const CancellationToken& a,
                                                         const CancellationToken& b = {});

  friend bool operator==(const CancellationTokenSource& a, const CancellationTokenSource& b) {
    return a.state_ == b.state_;
  }

 private:
  std::shared_ptr<detail::CancelState> state_;
};

inline const detail::CancelState* detail::TokenAccess::State(const CancellationToken& token) {
  return token.state_.get();
}

}  // namespace engine
