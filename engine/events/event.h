#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/events/subscription.h"

namespace engine {

namespace detail {

template <typename M>
struct MemberClass;
template <typename R, typename C>
struct MemberClass<R C::*> {
  using Type = C;
};

template <typename M>
concept MemberFunction = std::is_member_function_pointer_v<M>;

template <typename M, typename T, typename... Args>
concept MemberFunctionFor = MemberFunction<M> && std::is_invocable_v<M, T*, Args...>;

template <typename F, typename... Args>
concept FunctionPointerFor =
    std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>> && std::is_invocable_v<F, Args...>;

// Callables other than plain functions, which have an identity of their own.
template <typename F, typename... Args>
concept AnonymousListener =
    std::is_invocable_v<F&, Args...> && !std::is_function_v<std::remove_reference_t<F>> &&
    !std::is_function_v<std::remove_pointer_t<std::decay_t<F>>>;

// What makes two additions "the same listener": the same free function, or the same member
// function on the same object. Lambdas and other callables have no identity; their token is it.
struct ListenerIdentity {
  enum class Kind : unsigned char { Anonymous, Free, Member };
  static constexpr std::size_t kMaxFunctionSize = 32;

  Kind kind = Kind::Anonymous;
  const void* object = nullptr;
  const std::type_info* function_type = nullptr;
  bool (*same_function)(const unsigned char*, const unsigned char*) = nullptr;
  std::array<unsigned char, kMaxFunctionSize> function{};

  template <typename F>
  static ListenerIdentity Of(Kind kind, const void* object, F function) {
    static_assert(std::is_trivially_copyable_v<F> && sizeof(F) <= kMaxFunctionSize);
    ListenerIdentity id;
    id.kind = kind;
    id.object = object;
    id.function_type = &typeid(F);
    id.same_function = [](const unsigned char* a, const unsigned char* b) {
      F fa;
      F fb;
      std::memcpy(&fa, a, sizeof(F));
      std::memcpy(&fb, b, sizeof(F));
      return fa == fb;
    };
    std::memcpy(id.function.data(), &function, sizeof(F));
    return id;
  }

  bool Matches(const ListenerIdentity& other) const {
    return kind != Kind::Anonymous && kind == other.kind && object == other.object &&
           *function_type == *other.function_type && same_function(function.data(), other.function.data());
  }
};

}  // namespace detail

// A plain multicast event, main thread only.
//
// - Listeners run in the order added. A raise runs over the listener list as it was when the raise
//   started: adding, removing or clearing from inside a listener changes later raises only, and a
//   listener removed during a raise still runs in that raise if it had not run yet. The event may
//   even be destroyed by one of its listeners; the raise finishes over its snapshot.
// - The same listener added twice runs twice; each Remove takes away one addition, the last one
//   (as a delegate's removal does). RemoveFirst takes away the earliest one instead, for owners
//   whose lists are documented to drop the first equal entry.
// - Identity: Remove(fn) matches the same free function; Remove(obj, &T::Method) the same member
//   function on the same object, whichever pointer kind bound it. Lambdas and other callables are
//   removed by the token Add returned.
// - Member functions bound through std::shared_ptr / std::weak_ptr hold the target weakly (the event
//   never keeps it alive) and are skipped once it has died. Binding a raw pointer makes keeping the
//   target alive until removal the caller's duty.
// - An exception thrown by a listener leaves Invoke at once; the later listeners of that raise do
//   not run. The list itself is unaffected.
// - Raising allocates nothing while the list is unchanged: the list is copy-on-write, and a raise
//   only takes a reference to it.
// - Null functions or targets passed to Add throw std::invalid_argument.
template <typename... Args>
class Event {
  static_assert((!std::is_rvalue_reference_v<Args> && ...),
                "an event hands each argument to several listeners, so it cannot take rvalue references");

 public:
  Event() = default;
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() = default;

  // A lambda, std::function or other callable; removed only by the returned token.
  template <detail::AnonymousListener<Args...> F>
  ListenerToken Add(F&& listener) {
    Call call(std::forward<F>(listener));
    if (!call) throw std::invalid_argument("Event::Add: the listener is an empty function");
    return Push(std::move(call), {}, {}, false);
  }

  template <detail::FunctionPointerFor<Args...> F>
  ListenerToken Add(F function) {
    if (function == nullptr)
      throw std::invalid_argument("Event::Add: the listener is a null function pointer");
    return Push(Call(function), Identity::Of(Identity::Kind::Free, nullptr, function), {}, false);
  }

  // The caller keeps `object` alive until the listener is removed.
  template <typename T, detail::MemberFunctionFor<T, Args...> M>
  ListenerToken Add(T* object, M method) {
    if (object == nullptr) throw std::invalid_argument("Event::Add: the target object is null");
    CheckMethod(method);
    return Push(BindMember(object, method), MemberIdentity(object, method), {}, false);
  }

  // Holds the target weakly; does nothing and returns an empty token when it has already died.
  template <typename T, detail::MemberFunctionFor<T, Args...> M>
  ListenerToken Add(const std::weak_ptr<T>& target, M method) {
    CheckMethod(method);
    const std::shared_ptr<T> alive = target.lock();
    if (!alive) return {};
    T* object = alive.get();
    return Push(BindMember(object, method), MemberIdentity(object, method), std::weak_ptr<const void>(alive),
                true);
  }

  // Holds the target weakly, like the weak_ptr form.
  template <typename T, detail::MemberFunctionFor<T, Args...> M>
  ListenerToken Add(const std::shared_ptr<T>& target, M method) {
    if (!target) throw std::invalid_argument("Event::Add: the target object is null");
    return Add(std::weak_ptr<T>(target), method);
  }

  // Add, wrapped in a guard that removes the listener when it goes away.
  template <typename... P>
  Subscription Subscribe(P&&... listener) {
    const ListenerToken token = Add(std::forward<P>(listener)...);
    if (!token) return {};
    return Subscription(core_, token);
  }

  // Each Remove returns whether it removed an addition.
  bool Remove(ListenerToken token) {
    if (!token || !core_) return false;
    return core_->RemoveOne([token](const Entry& e) { return e.token == token; }, Which::Last);
  }

  template <detail::FunctionPointerFor<Args...> F>
  bool Remove(F function) {
    if (function == nullptr) return false;
    return RemoveIdentity(Identity::Of(Identity::Kind::Free, nullptr, function));
  }

  template <typename T, detail::MemberFunction M>
  bool Remove(T* object, M method) {
    if (object == nullptr) return false;
    return RemoveIdentity(MemberIdentity(object, method));
  }

  template <typename T, detail::MemberFunction M>
  bool Remove(const std::shared_ptr<T>& target, M method) {
    return Remove(target.get(), method);
  }

  template <typename T, detail::MemberFunction M>
  bool Remove(const std::weak_ptr<T>& target, M method) {
    return Remove(target.lock().get(), method);
  }

  // The same forms as Remove, taking away the earliest matching addition.
  bool RemoveFirst(ListenerToken token) { return Remove(token); }  // tokens are unique

  template <detail::FunctionPointerFor<Args...> F>
  bool RemoveFirst(F function) {
    if (function == nullptr) return false;
    return RemoveIdentity(Identity::Of(Identity::Kind::Free, nullptr, function), Which::First);
  }

  template <typename T, detail::MemberFunction M>
  bool RemoveFirst(T* object, M method) {
    if (object == nullptr) return false;
    return RemoveIdentity(MemberIdentity(object, method), Which::First);
  }

  template <typename T, detail::MemberFunction M>
  bool RemoveFirst(const std::shared_ptr<T>& target, M method) {
    return RemoveFirst(target.get(), method);
  }

  template <typename T, detail::MemberFunction M>
  bool RemoveFirst(const std::weak_ptr<T>& target, M method) {
    return RemoveFirst(target.lock().get(), method);
  }

  template <typename L>
  ListenerToken operator+=(L&& listener) {
    return Add(std::forward<L>(listener));
  }
  template <typename L>
  bool operator-=(L&& listener) {
    return Remove(std::forward<L>(listener));
  }

  void Clear() {
    if (core_) core_->list.reset();
  }

  // Listeners that would run now (weakly bound ones whose target died are not counted).
  std::size_t Count() const {
    if (!core_ || !core_->list) return 0;
    return static_cast<std::size_t>(
        std::count_if(core_->list->begin(), core_->list->end(), [](const Entry& e) { return !e.IsDead(); }));
  }
  bool IsEmpty() const { return Count() == 0; }

  void Invoke(Args... args) const {
    if (!core_) return;
    // Holding the list keeps every listener of this raise alive, whatever the listeners change.
    const std::shared_ptr<const List> snapshot = core_->list;
    if (!snapshot) return;
    for (const Entry& entry : *snapshot) {
      if (entry.tracked) {
        const std::shared_ptr<const void> alive = entry.life.lock();
        if (!alive) continue;
        entry.call(args...);
      } else {
        entry.call(args...);
      }
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  using Call = std::function<void(Args...)>;
  using Identity = detail::ListenerIdentity;
  enum class Which : unsigned char { First, Last };

  struct Entry {
    Call call;
    Identity identity;
    ListenerToken token;
    std::weak_ptr<const void> life;
    bool tracked = false;  // bound through a shared/weak pointer: `life` tells whether it still runs

    bool IsDead() const { return tracked && life.expired(); }
  };
  using List = std::vector<Entry>;

  // Held by shared_ptr so subscriptions can find out whether the event still exists.
  struct Core final : SubscriptionSource {
    std::shared_ptr<List> list;

    // The list to change in place, copied first when a raise is holding it. Dead weakly bound
    // listeners are dropped here so they do not pile up.
    List& Mutable() {
      if (!list) {
        list = std::make_shared<List>();
      } else if (list.use_count() > 1) {
        list = std::make_shared<List>(*list);
      }
      std::erase_if(*list, [](const Entry& e) { return e.IsDead(); });
      return *list;
    }

    template <typename Pred>
    bool RemoveOne(const Pred& pred, Which which) {
      const auto find = [&pred, which](const List& l) {
        const auto live = [&pred](const Entry& e) { return !e.IsDead() && pred(e); };
        if (which == Which::First)
          return static_cast<std::size_t>(std::find_if(l.begin(), l.end(), live) - l.begin());
        const auto it = std::find_if(l.rbegin(), l.rend(), live);
        return it == l.rend() ? l.size() : static_cast<std::size_t>(l.rend() - it) - 1;
      };
      // Look before copying, so a remove that finds nothing never copies the list.
      if (!list || find(*list) == list->size()) return false;
      List& l = Mutable();
      const std::size_t index = find(l);
      // Destroyed only after the list is consistent again: the listener's captures may unhook
      // other listeners of this event as they go.
      const Entry removed = std::move(l[index]);
      l.erase(l.begin() + static_cast<std::ptrdiff_t>(index));
      return true;
    }

    void Unhook(ListenerToken token) noexcept override {
      RemoveOne([token](const Entry& e) { return e.token == token; }, Which::Last);
    }
  };

  template <typename M>
  static void CheckMethod(M method) {
    if (method == nullptr) throw std::invalid_argument("Event::Add: the member function is null");
  }

  template <typename T, typename M>
  static Call BindMember(T* object, M method) {
    return [object, method](Args... args) { std::invoke(method, object, std::forward<Args>(args)...); };
  }

  template <typename T, typename M>
  static Identity MemberIdentity(T* object, M method) {
    using C = typename detail::MemberClass<M>::Type;
    // The address of the subobject the call uses, so the same object reached through another
    // base pointer still names the same listener.
    const void* target = static_cast<const void*>(static_cast<const C*>(object));
    return Identity::Of(Identity::Kind::Member, target, method);
  }

  bool RemoveIdentity(const Identity& identity, Which which = Which::Last) {
    if (!core_) return false;
    return core_->RemoveOne([&identity](const Entry& e) { return e.identity.Matches(identity); }, which);
  }

  ListenerToken Push(Call call, const Identity& identity, std::weak_ptr<const void> life, bool tracked) {
    if (!core_) core_ = std::make_shared<Core>();
    const ListenerToken token = ListenerToken::Next();
    core_->Mutable().push_back(Entry{std::move(call), identity, token, std::move(life), tracked});
    return token;
  }

  std::shared_ptr<Core> core_;
};

}  // namespace engine
