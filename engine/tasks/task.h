#pragma once

#include <sys/single_threaded.h>

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/intrusive_list.h"
#include "engine/core/object.h"
#include "engine/tasks/cancellation.h"
#include "engine/core/frame_allocator.h"

// Rules for writing coroutines (tasks and routines) in this code base:
//
// 1. A coroutine that touches a component must be that component's member (or take it as its
//    first parameter): its frame then holds the component, and its game object, until it ends,
//    so it may resume after the component was destroyed and still read its fields. Check
//    IsDestroyed() (or the token) after each wait before doing more.
// 2. Undo what the coroutine starts with a LifetimeScope, never by hand at the end of the body or
//    in try/catch/rethrow: a scope that is a local of the frame ends however the body stops
//    (normally, by an exception or cancellation, or with the frame destroyed unresumed at
//    shutdown). What a behaviour starts for longer goes in its whileEnabled() or untilDestroyed().
// 3. Wait with a token where the wait must end when its owner does (destroyCancellationToken(),
//    a scope's Token()); a waited token ends the wait cancelled at its next poll.
// 4. g++ 12 destroys a class temporary inside a `co_await` operand twice: a conditional
//    (`co_await (a ? TaskA() : TaskB())`), a lambda that captures a Ref or shared_ptr, a Task
//    returned by a call on a temporary. Build the awaitable in a local first, then await it:
//        Task<> wait = Tasks::WaitUntil([self = Ref<Step>(this)] { return self && self->done; });
//        co_await wait;
// 5. Never drop a Task silently: await it, keep it, or call Forget() (a failure then reaches the
//    unhandled-failure hook).
namespace engine {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

// Receives each failure of a forgotten task that nobody awaited. Cancellations never reach it.
using UnhandledFailureHandler = std::function<void(std::exception_ptr)>;

// The text of an exception (what() for std exceptions).
std::string DescribeException(const std::exception_ptr& error);
// True if the exception is an OperationCanceledException.
bool IsCancellation(const std::exception_ptr& error);

template <typename T = void>
class Task;

namespace detail {

class TaskStateBase;
class TaskWatch;

// Something waiting for a task to end: an awaiter inside a suspended frame, a combinator.
// It lives in the waiter's own memory and unlinks itself when destroyed, so a frame that is
// destroyed while it awaits (at shutdown) leaves nothing dangling in the awaited task.
class TaskContinuation : public IntrusiveNode {
 public:
  TaskContinuation() = default;
  virtual void OnTaskCompleted() noexcept = 0;

 protected:
  ~TaskContinuation() = default;
};

// The shared state behind Task handles; the frame and the handles each hold a reference
// (StatePtr). The count is atomic, as a frame made on a worker thread may end on the main thread;
// like the standard library's shared pointers, it is changed without atomic exchanges while the
// process has a single thread, and the last holder frees it without one.
class TaskStateBase {
 public:
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;

  TaskStatus status = TaskStatus::Pending;
  std::exception_ptr error;
  bool forgotten = false;
  bool reported = false;
  // The combinator this task is the result of: it lives as long as this task does, and hears
  // when it is gone.
  std::shared_ptr<TaskWatch> keepAlive;

  void AddRef() noexcept {
    if (__libc_single_threaded) {
      refs_.store(refs_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    } else {
      refs_.fetch_add(1, std::memory_order_relaxed);
    }
  }
  // Drops a reference; true if it was the last (the caller then destroys the state).
  bool ReleaseIsLast() noexcept {
    const int refs = refs_.load(std::memory_order_acquire);
    if (refs == 1) return true;  // nobody else can reach it
    if (__libc_single_threaded) {
      refs_.store(refs - 1, std::memory_order_relaxed);
      return false;
    }
    return refs_.fetch_sub(1, std::memory_order_acq_rel) == 1;
  }
  // Drops a reference that another is known to outlive and that no other thread has seen.
  void ReleaseUnshared() noexcept {
    refs_.store(refs_.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
  }
  // Destroys a state whose type is not known here.
  static void Destroy(TaskStateBase* s) noexcept { s->destroy_(s); }

  bool IsCompleted() const { return status != TaskStatus::Pending; }
  void Link(TaskContinuation* c);
  void Unlink(TaskContinuation* c);
  // Stores a failure; an OperationCanceledException makes the outcome a cancellation.
  void SetError(std::exception_ptr e) { error = std::move(e); }
  // Ends the task (status from the stored error) and runs every continuation. The caller holds
  // a strong reference: a continuation may drop the last handle.
  void Finish() {
    // Inline for the common end: normal, and nobody waiting yet.
    if (status == TaskStatus::Pending && !error && continuations_.empty()) {
      status = TaskStatus::Succeeded;
      return;
    }
    FinishAndResume();
  }
  void ThrowIfFailed() const {
    if (error) std::rethrow_exception(error);
  }
  void Forget();

 protected:
  using DestroyFn = void (*)(TaskStateBase*) noexcept;
  TaskStateBase(DestroyFn destroy, int refs) : refs_(refs), destroy_(destroy) {}
  ~TaskStateBase() {
    if (keepAlive) DropWatch();
  }

 private:
  void FinishAndResume();
  void DropWatch() noexcept;
  IntrusiveList<TaskContinuation> continuations_;
  std::atomic<int> refs_;
  DestroyFn destroy_;
};

// States live in the recycled blocks of the frame allocator.
template <typename T>
class TaskState : public TaskStateBase {
 public:
  explicit TaskState(int refs) : TaskStateBase(&Destroy, refs) {}
  std::optional<T> value;
  static void Destroy(TaskStateBase* s) noexcept {
    static_cast<TaskState*>(s)->~TaskState();
    FreeFrame(s, sizeof(TaskState));
  }
};
template <>
class TaskState<void> : public TaskStateBase {
 public:
  explicit TaskState(int refs) : TaskStateBase(&Destroy, refs) {}
  static void Destroy(TaskStateBase* s) noexcept {
    static_cast<TaskState*>(s)->~TaskState();
    FreeFrame(s, sizeof(TaskState));
  }
};

// A counted reference to a task's state.
template <typename S>
class StatePtr {
 public:
  StatePtr() = default;
  // Takes over a reference already counted.
  static StatePtr Adopt(S* s) noexcept {
    StatePtr p;
    p.s_ = s;
    return p;
  }
  // Adds a reference to a state that is alive.
  static StatePtr Share(S* s) noexcept {
    if (s != nullptr) s->AddRef();
    return Adopt(s);
  }
  StatePtr(const StatePtr& o) noexcept : StatePtr(Share(o.s_)) {}
  StatePtr(StatePtr&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
  template <typename U>
  requires std::is_convertible_v<U*, S*> StatePtr(const StatePtr<U>& o)
  noexcept : StatePtr(Share(o.get())) {}
  StatePtr& operator=(StatePtr o) noexcept {
    std::swap(s_, o.s_);
    return *this;
  }
  ~StatePtr() {
    if (s_ != nullptr && s_->ReleaseIsLast()) S::Destroy(s_);
  }

  S* get() const noexcept { return s_; }
  S* operator->() const noexcept { return s_; }
  S& operator*() const noexcept { return *s_; }
  explicit operator bool() const noexcept { return s_ != nullptr; }
  friend bool operator==(const StatePtr& a, const StatePtr& b) { return a.s_ == b.s_; }

 private:
  S* s_ = nullptr;
};

// A new pending state with the given number of references (all to be adopted).
template <typename T>
TaskState<T>* NewTaskState(int refs) {
  return ::new (AllocateFrame(sizeof(TaskState<T>))) TaskState<T>(refs);
}
template <typename T>
StatePtr<TaskState<T>> MakeTaskState() {
  return StatePtr<TaskState<T>>::Adopt(NewTaskState<T>(1));
}

// Suspended task frames, so that shutdown can destroy them without resuming them. A frame joins
// when it first suspends (a task that never waits never does) and leaves when it ends. Only the
// frame itself (and shutdown) touches its node, so whether it is linked is read without the lock.
struct FrameNode : IntrusiveNode {
  std::coroutine_handle<> frame;
};
void LinkFrame(FrameNode* node);
void UnlinkFrame(FrameNode* node);
inline void RegisterFrame(FrameNode* node) {
  if (!node->IsLinked()) LinkFrame(node);
}
inline void UnregisterFrame(FrameNode* node) {
  if (node->IsLinked()) UnlinkFrame(node);
}
// Destroys every registered frame; returns how many.
int DestroyAllFrames();
int LiveFrameCount();

void SetUnhandledFailureHandler(UnhandledFailureHandler handler);
void ResetUnhandledFailureHandler();

// A coroutine whose first parameter is an engine object (the implicit object of a member
// coroutine of a component, game object, ...) keeps that object's memory alive while it runs.
template <typename First, typename... Rest>
std::shared_ptr<Object> FirstOwner(First& first, Rest&...) {
  if constexpr (std::is_base_of_v<Object, std::remove_cv_t<First>>) {
    return first.SharedFromThis();
  } else {
    return {};
  }
}
inline std::shared_ptr<Object> FirstOwner() { return {}; }

// What a task body awaits, as its promise sees it: the inner awaiter (or a reference to the
// operand, which lives until the end of the full expression), and nothing else, so that a copy
// made by the compiler is harmless; the frame's registration lives in the promise.
template <typename A>
struct RegisteringAwaiter {
  A inner;
  bool await_ready() { return inner.await_ready(); }
  template <typename P>
  decltype(auto) await_suspend(std::coroutine_handle<P> h) {
    RegisterFrame(&h.promise());  // first, as the inner awaiter may hand the frame to another thread
    return inner.await_suspend(h);
  }
  decltype(auto) await_resume() { return inner.await_resume(); }
};

template <typename A>
auto Registering(A&& a) {
  if constexpr (requires { static_cast<A&&>(a).operator co_await(); }) {
    return RegisteringAwaiter<decltype(static_cast<A&&>(a).operator co_await())>{
        static_cast<A&&>(a).operator co_await()};
  } else if constexpr (requires { operator co_await(static_cast<A&&>(a)); }) {
    return RegisteringAwaiter<decltype(operator co_await(static_cast<A&&>(a)))>{operator co_await(
        static_cast<A&&>(a))};
  } else {
    return RegisteringAwaiter<A&&>{static_cast<A&&>(a)};
  }
}

template <typename T>
class TaskPromiseBase : public FrameNode {
 public:
  template <typename... A>
  explicit TaskPromiseBase(A&... args) : owner(FirstOwner(args...)) {}
  ~TaskPromiseBase() {
    UnregisterFrame(this);
    if (state != nullptr && state->ReleaseIsLast()) TaskState<T>::Destroy(state);  // destroyed unresumed
  }

  static void* operator new(std::size_t size) { return AllocateFrame(size); }
  static void operator delete(void* frame, std::size_t size) noexcept { FreeFrame(frame, size); }

  std::suspend_never initial_suspend() noexcept { return {}; }
  template <typename A>
  auto await_transform(A&& a) {
    return Registering(static_cast<A&&>(a));
  }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
      auto& p = h.promise();
      // A frame that never suspended ran inside the call that made it: the handle being returned
      // holds the only other reference, and no other thread has seen either.
      const bool suspended = p.IsLinked();
      UnregisterFrame(&p);
      TaskState<T>* s = std::exchange(p.state, nullptr);
      auto keepOwner = std::move(p.owner);
      // The frame goes first; its continuations then run with nothing of it left to touch.
      h.destroy();
      if (!suspended) {
        s->Finish();
        s->ReleaseUnshared();
        return;
      }
      StatePtr<TaskState<T>> held = StatePtr<TaskState<T>>::Adopt(s);
      s->Finish();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { state->SetError(std::current_exception()); }

  // Declared first: if taking the owner throws, no state is made.
  std::shared_ptr<Object> owner;
  // Two references: the frame's, and the one get_return_object hands to the Task.
  TaskState<T>* state = NewTaskState<T>(2);
};

template <typename T>
class TaskPromise : public TaskPromiseBase<T> {
 public:
  using TaskPromiseBase<T>::TaskPromiseBase;
  Task<T> get_return_object();
  template <typename U>
  void return_value(U&& v) {
    this->state->value.emplace(std::forward<U>(v));
  }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
 public:
  using TaskPromiseBase<void>::TaskPromiseBase;
  Task<void> get_return_object();
  void return_void() {}
};

template <typename T>
class TaskAwaiter final : public TaskContinuation {
 public:
  explicit TaskAwaiter(StatePtr<TaskState<T>> s) : state_(std::move(s)) {}
  bool await_ready() const noexcept { return state_->IsCompleted(); }
  void await_suspend(std::coroutine_handle<> h) noexcept {
    handle_ = h;
    state_->Link(this);
  }
  T await_resume() {
    state_->ThrowIfFailed();
    if constexpr (!std::is_void_v<T>) return *state_->value;
  }
  void OnTaskCompleted() noexcept override { handle_.resume(); }

 private:
  StatePtr<TaskState<T>> state_;
  std::coroutine_handle<> handle_;
};

struct TaskAccess;

}  // namespace detail

// A C++20 coroutine task that starts eagerly: the body runs inside the call up to its first
// suspension, so a body that never waits is complete when the call returns. A Task is a cheap
// copyable handle to shared state; any number of handles may await it, each gets a copy of the
// result. It ends normally, failed (any exception) or cancelled (OperationCanceledException);
// awaiting rethrows. The frame lives while suspended and is destroyed when the body ends or when
// the world shuts down (then without being resumed). Main thread only.
//
// Drop a task only through Forget(): then a failure that nobody awaited reaches the
// unhandled-failure hook (Tasks::SetUnhandledFailureHandler), once.
template <typename T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using ValueType = T;

  // A completed task (with a value-initialised result).
  Task() : state_(detail::MakeTaskState<T>()) {
    if constexpr (!std::is_void_v<T>) state_->value.emplace();
    state_->status = TaskStatus::Succeeded;
  }
  explicit Task(detail::StatePtr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  TaskStatus Status() const { return state_->status; }
  bool IsCompleted() const { return state_->IsCompleted(); }
  bool IsCompletedSuccessfully() const { return state_->status == TaskStatus::Succeeded; }
  bool IsFaulted() const { return state_->status == TaskStatus::Faulted; }
  bool IsCanceled() const { return state_->status == TaskStatus::Canceled; }
  // The failure or cancellation (null while pending or after a normal end).
  std::exception_ptr Exception() const { return state_->error; }

  // The result of a completed task; rethrows its failure or cancellation; std::logic_error while
  // pending.
  decltype(auto) Result() const {
    if (!IsCompleted()) throw std::logic_error("Result of a task that has not completed");
    state_->ThrowIfFailed();
    if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*state_->value);
  }

  // Drops the task: it runs on; a failure nobody awaits goes to the unhandled-failure hook.
  void Forget() const { state_->Forget(); }

  detail::TaskAwaiter<T> operator co_await() const noexcept { return detail::TaskAwaiter<T>(state_); }

  template <typename U = T>
  requires(!std::is_void_v<U>) static Task FromResult(U value) {
    auto s = detail::MakeTaskState<T>();
    s->value.emplace(std::move(value));
    s->status = TaskStatus::Succeeded;
    return Task(std::move(s));
  }
  static Task CompletedTask() requires std::is_void_v<T> { return Task(); }
  static Task FromException(std::exception_ptr error) {
    auto s = detail::MakeTaskState<T>();
    s->SetError(std::move(error));
    s->Finish();
    return Task(std::move(s));
  }
  template <typename E>
  static Task FromException(E error) {
    return FromException(std::make_exception_ptr(std::move(error)));
  }
  static Task FromCanceled() { return FromException(std::make_exception_ptr(OperationCanceledException())); }

  friend bool operator==(const Task& a, const Task& b) { return a.state_ == b.state_; }

 private:
  friend struct detail::TaskAccess;
  detail::StatePtr<detail::TaskState<T>> state_;
};

// A task completed from outside: by a callback, an SDK stand-in, an event. Copyable handle.
// Completing it runs the awaiters inline; call it on the main thread.
template <typename T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : state_(detail::MakeTaskState<T>()) {}

  Task<T> GetTask() const { return Task<T>(state_); }

  template <typename U = T>
  requires(!std::is_void_v<U>) bool TrySetResult(U value) {
    if (state_->IsCompleted()) return false;
    auto s = state_;
    s->value.emplace(std::move(value));
    s->Finish();
    return true;
  }
  bool TrySetResult() requires std::is_void_v<T> {
    if (state_->IsCompleted()) return false;
    auto s = state_;
    s->Finish();
    return true;
  }
  bool TrySetException(std::exception_ptr error) {
    if (state_->IsCompleted()) return false;
    auto s = state_;
    s->SetError(std::move(error));
    s->Finish();
    return true;
  }
  bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }

 private:
  detail::StatePtr<detail::TaskState<T>> state_;
};

namespace detail {

struct TaskAccess {
  template <typename T>
  static const StatePtr<TaskState<T>>& State(const Task<T>& t) {
    return t.state_;
  }
};

template <typename T>
Task<T> TaskPromise<T>::get_return_object() {
  this->frame = std::coroutine_handle<TaskPromise<T>>::from_promise(*this);
  return Task<T>(StatePtr<TaskState<T>>::Adopt(this->state));
}

inline Task<void> TaskPromise<void>::get_return_object() {
  this->frame = std::coroutine_handle<TaskPromise<void>>::from_promise(*this);
  return Task<void>(StatePtr<TaskState<void>>::Adopt(this->state));
}

}  // namespace detail

}  // namespace engine
