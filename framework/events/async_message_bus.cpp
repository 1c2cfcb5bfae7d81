/*
 * Delivers a record to the handlers subscribed under its exact static type. Subscribing replaces
 * the pipe's handler list with a longer copy and returns a Subscription that can take the handler
 * out again. Publishing finds the pipe under the table lock, releases that lock, passes through
 * the filters if there are any, and then starts the handlers from a snapshot of the list. The
 * tasks they return are joined into one. After Dispose, publishing and subscribing throw until the
 * bus is reset.
 */
#include "framework/events/async_message_bus.h"

#include <atomic>

#include "engine/runtime/runtime.h"

namespace framework {

unsigned long long detail::NextHandlerId() {
  // Starts at 1 because SameAs reads 0 as having no anonymous id and then compares identities
  // instead.
  static std::atomic<unsigned long long> next{1};
  return next++;
}

class AsyncMessageBus::Subscription : public IDisposable {
 public:
  Subscription(const std::shared_ptr<Pipe>& pipe, detail::ErasedHandler handler)
      : pipe_(pipe), subscriber_(std::move(handler)) {}

  // Held weakly: once the bus is disposed or gone, its pipes are too and this does nothing (a
  // subscription kept by a lifetime scope may well outlive its bus).
  void Dispose() override {
    auto pipe = pipe_.lock();
    if (!pipe) return;
    std::lock_guard lock(pipe->lock);
    const auto& list = *pipe->subscribers;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].SameAs(subscriber_)) {
        // The list is replaced, not edited, because a fire may be walking the old one. Only the
        // first match goes: if the same method was subscribed twice, one entry remains.
        auto next = std::make_shared<std::vector<detail::ErasedHandler>>(list);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        pipe->subscribers = std::move(next);
        return;
      }
  }

 private:
  std::weak_ptr<Pipe> pipe_;
  detail::ErasedHandler subscriber_;
};

AsyncMessageBus& AsyncMessageBus::Default() {
  static AsyncMessageBus bus;
  return bus;
}

std::shared_ptr<AsyncMessageBus::Pipe> AsyncMessageBus::FindPipe(std::type_index type) {
  std::lock_guard lock(tableLock_);
  auto it = pipes_.find(type);
  return it == pipes_.end() ? nullptr : it->second;
}

engine::Task<> AsyncMessageBus::PublishErased(std::type_index type, const void* msg,
                                              engine::CancellationToken cancellation) {
  std::shared_ptr<Pipe> pipe;
  {
    std::lock_guard lock(tableLock_);
    if (disposed_) throw ObjectDisposedException("AsyncMessageBus");
    auto it = pipes_.find(type);
    if (it != pipes_.end()) pipe = it->second;
  }
  // A type nobody has subscribed to is not an error; the publish is complete at once and filters
  // are not consulted.
  if (!pipe) return engine::Task<>::CompletedTask();
  if (filters_ != nullptr && !filters_->empty()) {
    // The chain: each filter calls next to go on; the last step fires the pipe.
    auto index = std::make_shared<size_t>(0);
    auto step = std::make_shared<IAsyncPublishFilter::Next>();
    *step = [this, pipe, type, index, step](const void* m, engine::CancellationToken t) -> engine::Task<> {
      // The shared index is what moves the chain on. With two filters it goes from 0 to 1 to 2,
      // and the call that finds 2 fires the pipe. A filter that does not call next ends the
      // publish there.
      if (*index >= filters_->size()) return FireAll(*pipe, m, t);
      auto& filter = (*filters_)[(*index)++];
      return filter->PublishFilterAsync(type, m, t, *step);
    };
    return (*step)(msg, cancellation);
  }
  return FireAll(*pipe, msg, cancellation);
}

engine::Task<> AsyncMessageBus::FireAll(Pipe& pipe, const void* msg, engine::CancellationToken cancellation) {
  using Pool = CappedArrayPool<engine::Task<>>;
  Pool::Loan loan;
  {
    // Held while the handlers start. The mutex is recursive, so a handler can subscribe to or
    // dispose from this same pipe on this thread without blocking itself.
    std::lock_guard lock(pipe.lock);
    auto subscribers = pipe.subscribers;
    loan = Pool::Shared8Limit().Rent(static_cast<int>(subscribers->size()));
    auto& tasks = *loan.array;
    // Handlers run one after the other up to their first suspension. A handler that throws
    // before returning its task stops the fire; its loan is not given back.
    for (size_t i = 0; i < subscribers->size(); ++i) tasks[i] = (*subscribers)[i].call(msg, cancellation);
  }
  std::vector<engine::Task<>>& tasks = *loan.array;
  engine::Task<> all = tasks.empty() ? engine::Task<>::CompletedTask() : engine::Tasks::WhenAll(tasks);
  Pool::Shared8Limit().Return(loan);
  return all;
}

std::shared_ptr<IDisposable> AsyncMessageBus::SubscribeErased(std::type_index type,
                                                              detail::ErasedHandler handler) {
  std::lock_guard lock(tableLock_);
  if (disposed_) throw ObjectDisposedException("AsyncMessageBus");
  auto& pipe = pipes_[type];
  if (!pipe) pipe = std::make_shared<Pipe>();
  {
    std::lock_guard pipeLock(pipe->lock);
    auto next = std::make_shared<std::vector<detail::ErasedHandler>>(*pipe->subscribers);
    // The pipe gets a copy and the Subscription below the original; both carry the same identity
    // or id, which is how Dispose finds the entry.
    next->push_back(handler);
    pipe->subscribers = std::move(next);
  }
  return std::make_shared<Subscription>(pipe, std::move(handler));
}

void AsyncMessageBus::Dispose() {
  std::lock_guard lock(tableLock_);
  // A publish that already holds its pipe by shared pointer can still finish; subscriptions find
  // theirs expired once the last holder lets go.
  pipes_.clear();
  disposed_ = true;
}

void AsyncMessageBus::ResetForTests() {
  std::lock_guard lock(tableLock_);
  pipes_.clear();
  disposed_ = false;
}

namespace {
const bool kReset = [] {
  // The default bus is a function static that lives until the process ends, so its handlers must
  // be dropped explicitly at a reset.
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { AsyncMessageBus::Default().ResetForTests(); });
  return true;
}();
}  // namespace

}  // namespace framework
