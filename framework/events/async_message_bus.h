#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

#include "engine/events/event.h"
#include "engine/tasks/tasks.h"
#include "framework/events/capped_array_pool.h"
#include "framework/events/disposable.h"
#include "framework/events/exceptions.h"

namespace framework {

// Marker of the records carried on the asynchronous event bus.
class IMessage {
 public:
  virtual ~IMessage() = default;
};

// A handler of records of type T: the record by value (it outlives the publish) and the
// publisher's token.
template <typename T>
using AsyncHandler = std::function<engine::Task<>(T, engine::CancellationToken)>;

namespace detail {

// A handler with the identity that disposing a subscription compares: the same member function
// on the same object, or the same subscription of a callable.
struct ErasedHandler {
  std::function<engine::Task<>(const void*, engine::CancellationToken)> call;
  engine::detail::ListenerIdentity identity;
  unsigned long long anonymous = 0;
  bool SameAs(const ErasedHandler& o) const {
    if (anonymous != 0 || o.anonymous != 0) return anonymous == o.anonymous;
    return identity.Matches(o.identity);
  }
};

unsigned long long NextHandlerId();

}  // namespace detail

class IAsyncPublisher {
 public:
  virtual ~IAsyncPublisher() = default;
  // Delivers to the subscribers of exactly T (the static type, not the record's class).
  template <typename T>
  engine::Task<> PublishAsync(const T& msg, engine::CancellationToken cancellation = {}) {
    return PublishErased(typeid(T), &msg, cancellation);
  }

 protected:
  virtual engine::Task<> PublishErased(std::type_index type, const void* msg,
                                       engine::CancellationToken cancellation) = 0;
};

class IAsyncSubscriber {
 public:
  virtual ~IAsyncSubscriber() = default;
  // The token is accepted for the interface's sake and ignored.
  template <typename T>
  std::shared_ptr<IDisposable> Subscribe(AsyncHandler<T> handler, engine::CancellationToken cancellationToken = {}) {
    (void)cancellationToken;
    detail::ErasedHandler h;
    h.call = Erase<T>(std::move(handler));
    h.anonymous = detail::NextHandlerId();
    return SubscribeErased(typeid(T), std::move(h));
  }
  // A member function: two subscriptions of the same method on the same object are one handler.
  template <typename T, typename O, typename C>
  std::shared_ptr<IDisposable> Subscribe(O* object, engine::Task<> (C::*method)(T, engine::CancellationToken),
                                         engine::CancellationToken cancellationToken = {}) {
    (void)cancellationToken;
    detail::ErasedHandler h;
    h.call = Erase<T>([object, method](T msg, engine::CancellationToken token) {
      return (object->*method)(std::move(msg), token);
    });
    h.identity = engine::detail::ListenerIdentity::Of(engine::detail::ListenerIdentity::Kind::Member,
                                                      static_cast<const void*>(static_cast<C*>(object)), method);
    return SubscribeErased(typeid(T), std::move(h));
  }

 protected:
  virtual std::shared_ptr<IDisposable> SubscribeErased(std::type_index type, detail::ErasedHandler handler) = 0;

 private:
  template <typename T>
  static std::function<engine::Task<>(const void*, engine::CancellationToken)> Erase(AsyncHandler<T> handler) {
    return [handler = std::move(handler)](const void* msg, engine::CancellationToken token) {
      return handler(*static_cast<const T*>(msg), token);
    };
  }
};

// Sits between a publisher and the subscribers; may replace the record or the token, or stop.
class IAsyncPublishFilter {
 public:
  using Next = std::function<engine::Task<>(const void*, engine::CancellationToken)>;
  virtual ~IAsyncPublishFilter() = default;
  virtual engine::Task<> PublishFilterAsync(std::type_index type, const void* msg,
                                            engine::CancellationToken cancellation, Next next) = 0;
};

// The typed asynchronous event bus: one pipe of handlers per record type. Publishing starts
// every handler in subscription order and gives one task that ends when all have ended (and
// fails at the first failure). Safe to use from several threads.
class AsyncMessageBus : public IAsyncPublisher, public IAsyncSubscriber, public IDisposable {
 public:
  AsyncMessageBus() = default;
  static AsyncMessageBus& Default();

  void Dispose() override;

  // Whether a pipe exists for the type (pipes are made by the first subscription).
  template <typename T>
  bool HasPipe() {
    std::lock_guard lock(tableLock_);
    return pipes_.count(typeid(T)) != 0;
  }
  template <typename T>
  int SubscriberCount() {
    auto pipe = FindPipe(typeid(T));
    if (!pipe) return 0;
    std::lock_guard lock(pipe->lock);
    return static_cast<int>(pipe->subscribers->size());
  }

  // Back to a fresh, undisposed bus without pipes (tests).
  void ResetForTests();

 protected:
  engine::Task<> PublishErased(std::type_index type, const void* msg, engine::CancellationToken cancellation) override;
  std::shared_ptr<IDisposable> SubscribeErased(std::type_index type, detail::ErasedHandler handler) override;

 private:
  struct Pipe {
    std::recursive_mutex lock;
    // Copied on write: a fire walks the list as it was when the fire started, so a handler that
    // subscribes or disposes during its start neither skips nor repeats another handler.
    std::shared_ptr<const std::vector<detail::ErasedHandler>> subscribers =
        std::make_shared<const std::vector<detail::ErasedHandler>>();
  };
  class Subscription;

  std::shared_ptr<Pipe> FindPipe(std::type_index type);
  engine::Task<> FireAll(Pipe& pipe, const void* msg, engine::CancellationToken cancellation);

  std::recursive_mutex tableLock_;
  std::map<std::type_index, std::shared_ptr<Pipe>> pipes_;
  // Never installed in this game; kept so that the filter chain has its place.
  std::vector<std::shared_ptr<IAsyncPublishFilter>>* filters_ = nullptr;
  bool disposed_ = false;
};

}  // namespace framework
