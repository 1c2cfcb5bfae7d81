#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/events/event.h"
#include "framework/messaging/message_names.h"

namespace framework {

// A messenger listener taking the arguments A... Two callbacks are the same listener when they
// call the same free function, or the same member function on the same object, or when one is a
// copy of the other (lambdas).
template <typename... A>
class Callback {
 public:
  Callback(void (*function)(A...))
      : call_(function), identity_(Identity::Of(Identity::Kind::Free, nullptr, function)) {
    if (function == nullptr) throw std::invalid_argument("Callback: null function");
  }
  template <typename T, typename C>
  Callback(T* object, void (C::*method)(A...))
      : call_([object, method](A... a) { (object->*method)(a...); }),
        identity_(
            Identity::Of(Identity::Kind::Member, static_cast<const void*>(static_cast<C*>(object)), method)) {
    if (object == nullptr || method == nullptr)
      throw std::invalid_argument("Callback: null object or method");
  }
  template <typename F, typename = std::enable_if_t<std::is_invocable_v<F&, A...> &&
                                                    !std::is_pointer_v<std::decay_t<F>> &&
                                                    !std::is_same_v<std::decay_t<F>, Callback>>>
  Callback(F&& lambda) : call_(std::forward<F>(lambda)), anonymous_(NextId()) {}

  void operator()(A... a) const { call_(a...); }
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
  std::function<void(A...)> call_;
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
      ++tableVersion_;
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
    Table& table = permanent ? Permanent() : Scene();
    auto it = table.find(eventType);
    if (it == table.end()) {
      LogInfo("Attempting to remove listener for type \"" + eventType +
              "\" but Messenger doesn't know about this event type.");
      return;
    }
    if (it->second.type != typeid(List<A...>)) {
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
          ++tableVersion_;
        } else {
          it->second.count = next->size();
          Replace(it->second, std::move(next));
        }
        return;
      }
    }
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
    DeliverCached<A...>([eventType]() -> const CachedName& { return CachedByText<A...>(eventType); },
                        eventType, args...);
  }

  // Typed names: the signature is checked when the code is compiled.
  template <typename... A>
  static void Broadcast(const MessageName<A...>& name, std::type_identity_t<A>... args) {
    DeliverCached<A...>([&name]() -> const CachedName& { return Cached<A...>(name); }, name.view(), args...);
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
    ++tableVersion_;
  }
  struct DeliveryScope {
    DeliveryScope() { ++delivering_; }
    ~DeliveryScope() {
      if (--delivering_ == 0 && !retired_.empty()) {
        auto dead = std::move(retired_);  // freeing a list may run code that broadcasts
        retired_.clear();
      }
    }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;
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
  // The scene table's listeners, then the permanent table's, through the name's cached lookup; it
  // is looked up again in between only if the scene's listeners changed a table or used the same
  // cache for another name.
  template <typename... A, typename Find>
  static void DeliverCached(const Find& find, std::string_view eventType, A... args) {
    const CachedName* c = &find();
    for (int table = 0; table < 2; ++table) {
      if (c->mismatch[table]) ThrowMismatch(eventType);
      if (c->list[table] == nullptr) continue;
      uint64_t refreshes = c->refreshes;
      Run<A...>(*static_cast<const List<A...>*>(c->list[table]), args...);
      if (c->version != tableVersion_ || c->refreshes != refreshes) c = &find();
    }
  }

  // The last name broadcast with a signature and the listener list it reaches in each table
  // (scene, permanent), or that its listeners have another signature; any change to the tables
  // (tableVersion_) makes it stale. A typed name's text is a constant, so its address stands for
  // it; a name given as text is kept as a copy (when short enough).
  static constexpr std::size_t kCachedText = 48;
  struct CachedName {
    const char* name = nullptr;
    uint64_t version = 0;
    const void* list[2] = {};
    bool mismatch[2] = {};
    uint64_t refreshes = 0;  // counts lookups into this cache
    std::size_t length = 0;
    char text[kCachedText] = {};
  };
  template <typename... A>
  static inline CachedName NameCache;
  template <typename... A>
  static inline CachedName TextCache;
  static inline uint64_t tableVersion_ = 1;
  template <typename... A>
  static const CachedName& Cached(const MessageName<A...>& name) {
    CachedName& cache = NameCache<A...>;
    if (cache.name != name.name || cache.version != tableVersion_) {
      cache.name = name.name;
      Refresh(cache, name.view(), typeid(List<A...>));
    }
    return cache;
  }
  template <typename... A>
  static const CachedName& CachedByText(std::string_view name) {
    CachedName& cache = TextCache<A...>;
    if (cache.version != tableVersion_ || std::string_view(cache.text, cache.length) != name) {
      std::char_traits<char>::copy(cache.text, name.data(), name.size());
      cache.length = name.size();
      Refresh(cache, name, typeid(List<A...>));
    }
    return cache;
  }
  static void Refresh(CachedName& cache, std::string_view name, std::type_index type);
};

}  // namespace framework
