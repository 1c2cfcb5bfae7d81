#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"

namespace engine {

// Which clock a delay follows: scaled game time (stops at time scale 0), unscaled game time,
// or the wall clock (engine::Clock, which follows virtual time in headless runs).
enum class DelayType { Scaled, Unscaled, Realtime };

// Where a polled wait is checked: once per frame in the update-tasks phase, or after each fixed
// step.
enum class WaitTiming { Update, FixedUpdate };

namespace detail {

// Watches several tasks and hears each end once, in list order for those already ended.
// Kept alive by the state of the task it completes; unlinks from the others when that dies.
class TaskWatch : public std::enable_shared_from_this<TaskWatch> {
 public:
  virtual ~TaskWatch() = default;
  void Start(std::vector<StatePtr<TaskStateBase>> children);

  // The state of the task this watch completes while it lives; it owns the watch and clears
  // this when it goes.
  TaskStateBase* result = nullptr;

 protected:
  // Called for a child's end while the watch is not done; Done() stops further calls.
  virtual void Ended(int index) = 0;
  void Done() { done_ = true; }
  std::vector<StatePtr<TaskStateBase>> children_;

 private:
  struct Node final : TaskContinuation {
    TaskWatch* watch = nullptr;
    int index = 0;
    void OnTaskCompleted() noexcept override;
  };
  std::unique_ptr<Node[]> nodes_;
  bool done_ = false;
};

template <typename R>
void CompleteWith(TaskStateBase* state, const TaskStateBase* failed,
                  std::function<void(TaskState<R>&)> setValue = {}) {
  if (state == nullptr) return;
  // Held while its continuations run: one of them may drop the last handle.
  auto result = StatePtr<TaskState<R>>::Share(static_cast<TaskState<R>*>(state));
  if (result->IsCompleted()) return;
  auto keep = std::move(result->keepAlive);
  if (keep) keep->result = nullptr;
  if (failed != nullptr) {
    result->SetError(failed->error);
  } else if (setValue) {
    setValue(*result);
  }
  result->Finish();
}

// T: the children's result type; void children report no values.
template <typename T>
class WhenAllWatch final : public TaskWatch {
 public:
  using Result = std::conditional_t<std::is_void_v<T>, void, std::vector<T>>;
  int remaining = 0;

 protected:
  void Ended(int index) override {
    auto& child = *children_[static_cast<size_t>(index)];
    if (child.status != TaskStatus::Succeeded) {
      Done();
      CompleteWith<Result>(result, &child);
    } else if (--remaining == 0) {
      Done();
      if constexpr (std::is_void_v<T>) {
        CompleteWith<Result>(result, nullptr);
      } else {
        CompleteWith<Result>(result, nullptr, [this](TaskState<Result>& r) {
          Result values;
          values.reserve(children_.size());
          for (auto& c : children_) values.push_back(*static_cast<TaskState<T>&>(*c).value);
          r.value.emplace(std::move(values));
        });
      }
    }
  }
};

// Index: the result is the index of the first to end; else its result (R is T).
template <typename T, bool Index>
class WhenAnyWatch final : public TaskWatch {
 public:
  using R = std::conditional_t<Index, int, T>;

 protected:
  void Ended(int index) override {
    Done();
    auto& child = *children_[static_cast<size_t>(index)];
    if (child.status != TaskStatus::Succeeded) {
      CompleteWith<R>(result, &child);
    } else if constexpr (Index) {
      CompleteWith<R>(result, nullptr, [index](TaskState<R>& r) { r.value.emplace(index); });
    } else if constexpr (std::is_void_v<R>) {
      CompleteWith<R>(result, nullptr);
    } else {
      CompleteWith<R>(result, nullptr, [&child](TaskState<R>& r) {
        r.value.emplace(*static_cast<TaskState<T>&>(child).value);
      });
    }
  }
};

template <typename Watch, typename R>
Task<R> RunWatch(std::shared_ptr<Watch> watch, std::vector<StatePtr<TaskStateBase>> children) {
  auto state = MakeTaskState<R>();
  watch->result = state.get();
  state->keepAlive = watch;
  watch->Start(std::move(children));
  return Task<R>(std::move(state));
}

template <typename T>
std::vector<StatePtr<TaskStateBase>> StatesOf(const std::vector<Task<T>>& tasks) {
  std::vector<StatePtr<TaskStateBase>> out;
  out.reserve(tasks.size());
  for (auto& t : tasks) out.push_back(TaskAccess::State(t));
  return out;
}

struct SwitchToMainThreadAwaiter {
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

}  // namespace detail

// The waits and combinators of the task library. Every wait resumes on the main thread, in the
// frame phase it names; a polled wait is checked from the frame after the call on, never inside
// it, and a waited token ends it cancelled at its next poll (not inside Cancel()).
struct Tasks {
  // Resumes in the update-tasks phase of the next frame.
  static Task<> NextFrame(CancellationToken token = {});
  // Ends once the chosen clock has moved on by the given time; negative counts as 0.
  static Task<> Delay(int milliseconds, DelayType type = DelayType::Scaled, CancellationToken token = {});
  static Task<> Delay(int milliseconds, CancellationToken token) {
    return Delay(milliseconds, DelayType::Scaled, std::move(token));
  }
  // Polled once per frame (or fixed step); the predicate's exception fails the wait.
  static Task<> WaitUntil(std::function<bool()> predicate, CancellationToken token = {},
                          WaitTiming timing = WaitTiming::Update);
  static Task<> WaitWhile(std::function<bool()> predicate, CancellationToken token = {},
                          WaitTiming timing = WaitTiming::Update);
  // Resumes at the end of the current frame (the next one when called at the end of a frame),
  // before deferred destruction. Not cancellable.
  static Task<> WaitForEndOfFrame();

  // Ends when all have ended normally, or at once at the first failure or cancellation, with
  // that outcome; the others run on.
  static Task<> WhenAll(const std::vector<Task<>>& tasks) { return WhenAllOf<void>(detail::StatesOf(tasks)); }
  template <typename T>
  requires(!std::is_void_v<T>) static Task<std::vector<T>> WhenAll(const std::vector<Task<T>>& tasks) {
    return WhenAllOf<T>(detail::StatesOf(tasks));
  }
  template <typename... Ts>
  static Task<> WhenAll(const Task<Ts>&... tasks) {
    return WhenAllOf<void>({detail::TaskAccess::State(tasks)...});
  }

  // Ends as the first task to end ended: with its result, failure or cancellation. The others
  // run on. No tasks at all is an error (std::invalid_argument).
  template <typename T>
  static Task<T> WhenAny(const std::vector<Task<T>>& tasks) {
    if (tasks.empty())
      return Task<T>::FromException(std::invalid_argument("WhenAny needs at least one task"));
    using W = detail::WhenAnyWatch<T, false>;
    return detail::RunWatch<W, T>(std::make_shared<W>(), detail::StatesOf(tasks));
  }
  // Like WhenAny, with the index of the first to end as the result of a normal end.
  template <typename T>
  static Task<int> WhenAnyIndex(const std::vector<Task<T>>& tasks) {
    return WhenAnyIndexOf(detail::StatesOf(tasks));
  }
  template <typename... Ts>
  static Task<int> WhenAnyIndex(const Task<Ts>&... tasks) {
    return WhenAnyIndexOf({detail::TaskAccess::State(tasks)...});
  }

  // Continues on the main thread: at once when already there, else in the next frame's
  // update-tasks phase.
  static detail::SwitchToMainThreadAwaiter SwitchToMainThread() { return {}; }

  // The hook for failures of forgotten tasks that nobody awaited; the default writes
  // "Unhandled task failure: " and the exception's text as an error line. Reset restores it.
  static void SetUnhandledFailureHandler(UnhandledFailureHandler handler) {
    detail::SetUnhandledFailureHandler(std::move(handler));
  }
  static void ResetUnhandledFailureHandler() { detail::ResetUnhandledFailureHandler(); }

  // Polled waits currently registered (update, fixed and end-of-frame lists together).
  static int PendingWaitCount();
  // Task frames currently suspended.
  static int SuspendedTaskCount() { return detail::LiveFrameCount(); }

 private:
  template <typename T>
  static Task<typename detail::WhenAllWatch<T>::Result> WhenAllOf(
      std::vector<detail::StatePtr<detail::TaskStateBase>> states) {
    using W = detail::WhenAllWatch<T>;
    using R = typename W::Result;
    auto watch = std::make_shared<W>();
    watch->remaining = static_cast<int>(states.size());
    if (states.empty()) {
      if constexpr (std::is_void_v<R>) {
        return Task<R>::CompletedTask();
      } else {
        return Task<R>::FromResult(R{});
      }
    }
    return detail::RunWatch<W, R>(std::move(watch), std::move(states));
  }
  static Task<int> WhenAnyIndexOf(std::vector<detail::StatePtr<detail::TaskStateBase>> states) {
    if (states.empty())
      return Task<int>::FromException(std::invalid_argument("WhenAny needs at least one task"));
    using W = detail::WhenAnyWatch<void, true>;
    return detail::RunWatch<W, int>(std::make_shared<W>(), std::move(states));
  }
};

// Runs functions on the main thread: Post may be called from any thread; the queue is drained
// once per frame in the update-tasks phase, in posting order. A function posted while the
// queue is drained runs in the next frame.
class MainThreadDispatcher {
 public:
  static void Post(std::function<void()> fn);
  static bool IsMainThread();
  // Queued functions not yet run.
  static int PendingCount();
};

}  // namespace engine
