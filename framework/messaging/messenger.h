#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/events/event.h"
#include "engine/events/subscription.h"
#include "framework/messaging/message_names.h"

namespace framework {

// A messenger listener taking the arguments A... Two callbacks are the same listener when they
// call the same free function, or the same member function on the same object, or when one is a
// copy of the other (lambdas).
template <typename... A>
class Callback {
 public:
  Callback(void (*function)(A...))
      : free_(function), identity_(Identity::Of(Identity::Kind::Free, nullptr, function)) {
    if (function == nullptr) throw std::invalid_argument("Callback: null function");
  }
  template <typename T, typename C>
  Callback(T* object, void (C::*method)(A...))
      : thunk_(&CallMember<C>),
        identity_(
            Identity::Of(Identity::Kind::Member, static_cast<const void*>(static_cast<C*>(object)), method)) {
    if (object == nullptr || method == nullptr)
      throw std::invalid_argument("Callback: null object or method");
  }
  template <typename F, typename = std::enable_if_t<std::is_invocable_v<F&, A...> &&
                                                    !std::is_pointer_v<std::decay_t<F>> &&
                                                    !std::is_same_v<std::decay_t<F>, Callback>>>
  Callback(F&& lambda) : thunk_(&CallStored), call_(std::forward<F>(lambda)), anonymous_(NextId()) {}

  // A free function is called straight away; a member function or lambda through its thunk.
  void operator()(A... a) const {
    if (free_ != nullptr)
      free_(std::forward<A>(a)...);
    else
      thunk_(*this, std::forward<A>(a)...);
  }
  bool SameAs(const Callback& other) const {
    if (anonymous_ != 0 || other.anonymous_ != 0) return anonymous_ == other.anonymous_;
    return identity_.Matches(other.identity_);
  }

  // The delegate type's simple name: "Callback", or "Callback`N" for N arguments.
  static std::string TypeName() {
    return sizeof...(A) == 0 ? std::string("Callback") : "Callback`" + std::to_string(sizeof...(A));
  }

 private:
  using Identity = engine::detail::ListenerIdentity;
  static unsigned long long NextId() {
    static std::atomic<unsigned long long> next{1};
    return next++;
  }
  // The identity already holds the object and the member function: the call reads them from it.
  template <typename C>
  static void CallMember(const Callback& c, A... a) {
    void (C::*method)(A...);
    std::memcpy(&method, c.identity_.function.data(), sizeof(method));
    (static_cast<C*>(const_cast<void*>(c.identity_.object))->*method)(std::forward<A>(a)...);
  }
  static void CallStored(const Callback& c, A... a) { c.call_(std::forward<A>(a)...); }

  void (*free_)(A...) = nullptr;
  void (*thunk_)(const Callback&, A...) = nullptr;
  std::function<void(A...)> call_;  // lambdas only
  Identity identity_{};
  unsigned long long anonymous_ = 0;
};

// The static hub of string-named messages with zero to five arguments. Listeners live in the scene
// table (emptied at every scene exit) or the permanent table. A name keeps one signature per table.
class Messenger {
 public:
  class ListenerException : public std::runtime_error {
   public:
    explicit ListenerException(const std::string& message) : std::runtime_error(message) {}
  };
  class BroadcastException : public std::runtime_error {
   public:
    explicit BroadcastException(const std::string& message) : std::runtime_error(message) {}
  };

  template <typename... A>
  static void AddListener(const std::string& eventType, std::type_identity_t<Callback<A...>> handler,
                          bool permanent = false) {
    static_assert(sizeof...(A) <= 5, "a message carries at most five arguments");
    Table& table = permanent ? Permanent() : Scene();
    auto it = table.find(eventType);
    if (it != table.end() && it->second.type != typeid(List<A...>)) {
      throw ListenerException("Attempting to add listener with inconsistent signature for event type " +
                              eventType + ". Current listeners have type " + it->second.typeName +
                              " and listener being added has type " + Callback<A...>::TypeName());
    }
    if (it == table.end()) {
      Entry e{typeid(List<A...>), Callback<A...>::TypeName(), std::make_shared<const List<A...>>()};
      it = table.emplace(eventType, std::move(e)).first;
      TablesChanged();
    }
    auto list = std::static_pointer_cast<const List<A...>>(it->second.listeners);
    auto next = std::make_shared<List<A...>>(*list);
    next->push_back(std::move(handler));
    it->second.count = next->size();
    Replace(it->second, std::move(next));
  }

  template <typename... A>
  static void RemoveListener(const std::string& eventType,
                             const std::type_identity_t<Callback<A...>>& handler, bool permanent = false) {
    Remove<A...>(eventType, handler, permanent, true);
  }

  // AddListener, with a guard that removes the listener when it goes (held by a lifetime scope:
  // scope.Listen(MessageNames::X, this, &T::Handler)). A listener the scene's exit already
  // cleared is not there to remove, and that is quiet.
  template <typename... A>
  static engine::Subscription Subscribe(const std::string& eventType,
                                        std::type_identity_t<Callback<A...>> handler,
                                        bool permanent = false) {
    AddListener<A...>(eventType, handler, permanent);
    return Hold([eventType, handler = std::move(handler), permanent] {
      Remove<A...>(eventType, handler, permanent, false);
    });
  }
  template <typename T, typename C, typename... A>
  static engine::Subscription Subscribe(const MessageName<A...>& name, T* object, void (C::*method)(A...),
                                        bool permanent = false) {
    return Subscribe<A...>(std::string(name.name), Callback<A...>(object, method), permanent);
  }
  template <typename... A>
  static engine::Subscription Subscribe(const MessageName<A...>& name,
                                        std::type_identity_t<Callback<A...>> handler,
                                        bool permanent = false) {
    return Subscribe<A...>(std::string(name.name), std::move(handler), permanent);
  }

  // Member-function and free-function sugar.
  template <typename T, typename C, typename... A>
  static void AddListener(const std::string& eventType, T* object, void (C::*method)(A...),
                          bool permanent = false) {
    AddListener<A...>(eventType, Callback<A...>(object, method), permanent);
  }
  template <typename T, typename C, typename... A>
  static void RemoveListener(const std::string& eventType, T* object, void (C::*method)(A...),
                             bool permanent = false) {
    RemoveListener<A...>(eventType, Callback<A...>(object, method), permanent);
  }

  // Runs the listeners of the scene table, then of the permanent table. The signature reached is
  // the one of the broadcast's static argument types.
  template <typename... A>
  static void Broadcast(std::string_view eventType, A... args) {
    if (eventType.size() > kCachedText) {
      Deliver<A...>(Scene(), eventType, args...);
      Deliver<A...>(Permanent(), eventType, args...);
      return;
    }
    DeliverCached<A...>(
        [eventType](int table) -> const CachedName<A...>& { return CachedByText<A...>(eventType, table); },
        args...);
  }

  // Typed names: the signature is checked when the code is compiled.
  template <typename... A>
  static void Broadcast(const MessageName<A...>& name, std::type_identity_t<A>... args) {
    DeliverCached<A...>([&name](int table) -> const CachedName<A...>& { return Cached<A...>(name, table); },
                        args...);
  }
  template <typename T, typename C, typename... A>
  static void AddListener(const MessageName<A...>& name, T* object, void (C::*method)(A...),
                          bool permanent = false) {
    AddListener<A...>(std::string(name.name), Callback<A...>(object, method), permanent);
  }
  template <typename T, typename C, typename... A>
  static void RemoveListener(const MessageName<A...>& name, T* object, void (C::*method)(A...),
                             bool permanent = false) {
    RemoveListener<A...>(std::string(name.name), Callback<A...>(object, method), permanent);
  }

  static void Cleanup(bool includePermanent);
  static void PrintEventTable();
  // Number of listeners of a name in one table (for tests and diagnostics).
  static int ListenerCount(const std::string& eventType, bool permanent = false);
  static bool HasEventType(const std::string& eventType, bool permanent = false);

 private:
  template <typename... A>
  using List = std::vector<Callback<A...>>;
  template <typename... A>
  static void Remove(const std::string& eventType, const Callback<A...>& handler, bool permanent, bool log) {
    Table& table = permanent ? Permanent() : Scene();
    auto it = table.find(eventType);
    if (it == table.end()) {
      if (log)
        LogInfo("Attempting to remove listener for type \"" + eventType +
                "\" but Messenger doesn't know about this event type.");
      return;
    }
    if (it->second.type != typeid(List<A...>)) {
      if (log)
        LogInfo("Attempting to remove listener with inconsistent signature for event type " + eventType +
                ". Current listeners have type " + it->second.typeName +
                " and listener being removed has type " + Callback<A...>::TypeName());
      return;
    }
    auto list = std::static_pointer_cast<const List<A...>>(it->second.listeners);
    for (size_t i = list->size(); i > 0; --i) {
      if ((*list)[i - 1].SameAs(handler)) {
        auto next = std::make_shared<List<A...>>(*list);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i - 1));
        if (next->empty()) {
          Replace(it->second, nullptr);
          table.erase(it);
          TablesChanged();
        } else {
          it->second.count = next->size();
          Replace(it->second, std::move(next));
        }
        return;
      }
    }
  }
  // The guards of Subscribe: each token runs its removal once.
  static engine::Subscription Hold(std::function<void()> remove);
  struct Entry {
    std::type_index type;
    std::string typeName;
    std::shared_ptr<const void> listeners;  // a List<A...>, copied on write
    size_t count = 0;
  };
  // Transparent: names are looked up as they come, without building a string.
  using Table = std::map<std::string, Entry, std::less<>>;
  static Table& Scene() {
    static Table table;
    return table;
  }
  static Table& Permanent() {
    static Table table;
    return table;
  }
  static void LogInfo(const std::string& text);
  // A broadcast walks its list without holding a reference: a list replaced while any broadcast
  // runs is kept here until the outermost one ends.
  static inline int delivering_ = 0;
  static inline std::vector<std::shared_ptr<const void>> retired_;
  static void Replace(Entry& entry, std::shared_ptr<const void> next) {
    if (delivering_ > 0 && entry.listeners) retired_.push_back(std::move(entry.listeners));
    entry.listeners = std::move(next);
    TablesChanged();
  }
  // Scopes nest strictly, so each puts back the depth it found (kept in a register, not read again).
  struct DeliveryScope {
    DeliveryScope() : outer(delivering_) { delivering_ = outer + 1; }
    ~DeliveryScope() {
      delivering_ = outer;
      if (outer == 0 && !retired_.empty()) {
        auto dead = std::move(retired_);  // freeing a list may run code that broadcasts
        retired_.clear();
      }
    }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;
    const int outer;
  };

  template <typename... A>
  static void Deliver(Table& table, std::string_view eventType, A... args) {
    if (table.empty()) return;
    auto it = table.find(eventType);
    if (it == table.end()) return;
    if (it->second.type != typeid(List<A...>)) ThrowMismatch(eventType);
    Run<A...>(*static_cast<const List<A...>*>(it->second.listeners.get()), args...);
  }
  // The list as it is now: changes made by the listeners reach later broadcasts only.
  template <typename... A>
  static void Run(const List<A...>& list, A... args) {
    DeliveryScope scope;
    for (const auto& listener : list) listener(args...);
  }
  [[noreturn]] static void ThrowMismatch(std::string_view eventType);

  // Names broadcast with a signature and the listeners each reaches in each table (scene,
  // permanent), in a small table of slots per signature picked by the name, so that names sent in
  // turn (as the game sends them) each keep their own; any change to the tables (tableVersion_)
  // makes them stale, and two names that meet in a slot take it in turn. A typed name's text is a
  // constant, so its address stands for it; a name given as text is kept as a copy (when short
  // enough). The listeners are held as the bounds of the list they were in: a list is never
  // changed in place, only replaced.
  static constexpr std::size_t kCachedText = 48;
  static constexpr std::size_t kCacheSlots = 32;  // a power of two
  template <typename... A>
  struct CachedName {
    const char* name = nullptr;
    uint64_t version = 0;
    const Callback<A...>* begin[2] = {};
    const Callback<A...>* end[2] = {};
    std::size_t length = 0;
    char text[kCachedText] = {};
  };
  template <typename... A>
  static inline CachedName<A...> NameCache[kCacheSlots];
  template <typename... A>
  static inline CachedName<A...> TextCache[kCacheSlots];
  // The slot of a typed name: constants lie apart by at least a few bytes.
  static std::size_t SlotOf(const char* name) {
    const auto bits = reinterpret_cast<std::uintptr_t>(name);
    return static_cast<std::size_t>((bits ^ (bits >> 5) ^ (bits >> 11)) & (kCacheSlots - 1));
  }
  // The slot of a name given as text, from its length and three of its letters (a full hash of
  // the text would cost more than the broadcast it saves).
  static std::size_t SlotOf(std::string_view name) {
    const std::size_t n = name.size();
    if (n == 0) return 0;
    const auto at = [&name](std::size_t i) {
      return static_cast<std::size_t>(static_cast<unsigned char>(name[i]));
    };
    return (n * 7 + at(n - 1) * 31 + at(n / 2) * 5 + at(n - 1 - n / 3)) & (kCacheSlots - 1);
  }
  static inline uint64_t tableVersion_ = 1;
  // Counts table changes and cache refreshes alike: while it stays put, a cache read before a
  // listener ran still holds what it held.
  static inline uint64_t epoch_ = 0;
  static void TablesChanged() {
    ++tableVersion_;
    ++epoch_;
  }

  // The scene table's listeners, then the permanent table's, through the name's cached lookup
  // (find(table) refuses a name whose listeners in that table have another signature); it is
  // looked up again in between only if the scene's listeners changed a table or a cache was
  // refreshed (which may be this one, for another name).
  template <typename... A, typename Find>
  static void DeliverCached(const Find& find, A... args) {
    DeliveryScope scope;
    const uint64_t epoch = epoch_;
    const CachedName<A...>* c = &find(0);
    for (const Callback<A...>*l = c->begin[0], *e = c->end[0]; l != e; ++l) (*l)(args...);
    if (epoch_ != epoch) c = &find(1);
    for (const Callback<A...>*l = c->begin[1], *e = c->end[1]; l != e; ++l) (*l)(args...);
  }

  template <typename... A>
  static const CachedName<A...>& Cached(const MessageName<A...>& name, int table) {
    CachedName<A...>& cache = NameCache<A...>[SlotOf(name.name)];
    if (cache.name != name.name || cache.version != tableVersion_) {
      cache.name = name.name;
      Refresh<A...>(cache, name.view(), table);
    }
    return cache;
  }
  template <typename... A>
  static const CachedName<A...>& CachedByText(std::string_view name, int table) {
    CachedName<A...>& cache = TextCache<A...>[SlotOf(name)];
    if (cache.version != tableVersion_ || std::string_view(cache.text, cache.length) != name) {
      std::char_traits<char>::copy(cache.text, name.data(), name.size());
      cache.length = name.size();
      Refresh<A...>(cache, name, table);
    }
    return cache;
  }
  // Kept out of the broadcast's own code, which it seldom runs.
  template <typename... A>
  [[gnu::noinline]] static void Refresh(CachedName<A...>& cache, std::string_view name, int table) {
    const void* lists[2];
    bool mismatch[2];
    Lookup(name, typeid(List<A...>), lists, mismatch);
    for (int i = 0; i < 2; ++i) {
      const auto* list = static_cast<const List<A...>*>(lists[i]);
      cache.begin[i] = list ? list->data() : nullptr;
      cache.end[i] = list ? list->data() + list->size() : nullptr;
    }
    // A name with listeners of another signature stays stale, so that every broadcast of it
    // looks it up and is refused when it reaches that table.
    cache.version = mismatch[0] || mismatch[1] ? 0 : tableVersion_;
    if (mismatch[table]) ThrowMismatch(name);
  }
  // Each table's list for the name, or null (also when the signature differs: mismatch is set).
  static void Lookup(std::string_view name, std::type_index type, const void* lists[2], bool mismatch[2]);
};

}  // namespace framework
