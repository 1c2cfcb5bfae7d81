#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

// Names one addition of a listener. Tokens are unique across the process (never reused), so a
// token from one event can never remove a listener of another. The default token is empty.
class ListenerToken {
 public:
  constexpr ListenerToken() = default;

  // A fresh, never-empty token.
  static ListenerToken Next();

  explicit operator bool() const { return id_ != 0; }
  std::uint64_t Id() const { return id_; }
  friend bool operator==(const ListenerToken&, const ListenerToken&) = default;

 private:
  explicit constexpr ListenerToken(std::uint64_t id) : id_(id) {}
  std::uint64_t id_ = 0;
};

// Anything a listener can be unhooked from by its token. Subscriptions hold their source weakly,
// so a guard that outlives its source does nothing instead of touching freed memory.
class SubscriptionSource {
 public:
  virtual ~SubscriptionSource() = default;
  // Removes the listener added under `token`; unknown tokens are ignored.
  virtual void Unhook(ListenerToken token) noexcept = 0;
};

// Move-only guard for one listener: unhooks it when destroyed or reset. Safe when the source died
// first. Discarding a returned Subscription unhooks at once, hence [[nodiscard]].
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<SubscriptionSource> source, ListenerToken token);
  Subscription(Subscription&& other) noexcept;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Unhooks the listener (if its source is still alive) and empties the guard.
  void Reset() noexcept;
  // Empties the guard without unhooking; the listener stays until removed by the returned token.
  ListenerToken Release() noexcept;

  ListenerToken Token() const { return token_; }
  // Holds a token and its source is alive. The listener may still have been removed directly.
  bool IsActive() const { return token_ && !source_.expired(); }

 private:
  std::weak_ptr<SubscriptionSource> source_;
  ListenerToken token_;
};

}  // namespace engine
