#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/frame_allocator.h"
#include "engine/tasks/lifetime.h"
#include "engine/tasks/task.h"
#include "engine/tasks/wait.h"

namespace engine {

// Wait instructions a routine yields. `co_yield nullptr` is the same as WaitFrame{}.
struct WaitFrame {};
// Scaled game time: stops while the time scale is 0.
struct WaitForSeconds {
  float seconds = 0.f;
};
// Unscaled game time.
struct WaitForSecondsRealtime {
  float seconds = 0.f;
};
// The end-of-frame phase of the current frame, before deferred destruction.
struct WaitForEndOfFrame {};
// Checked once per frame from the next frame on.
struct WaitUntilRoutine {
  std::function<bool()> predicate;
};
struct WaitWhileRoutine {
  std::function<bool()> predicate;
};

struct RoutineScheduler;
class Behaviour;
class RoutineState;
class Routine;

namespace detail {
// A routine that belongs to an object (Behaviour::StartCoroutine), scheduled but not yet run;
// RunFirstStep then runs it up to its first wait.
std::shared_ptr<RoutineState> MakeOwnedRoutine(Routine routine, const Object* owner);
void RunFirstStep(const std::shared_ptr<RoutineState>& state);
}  // namespace detail

// A frame-driven routine: a lazily started coroutine that yields wait instructions. Yielding
// another Routine runs it nested (started at once; the yielder goes on when it ends, in the same
// step, and sees its exception rethrown at the yield). `co_await` is not available inside a
// routine. A member routine of a component keeps the component's memory alive while it exists.
// Run one with Behaviour::StartCoroutine or Timing::RunCoroutine; the first step runs inside
// that call, later steps in the routines phase (end-of-frame waits in the end-of-frame phase).
class Routine {
 public:
  class promise_type;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  friend class RoutineState;
  friend struct RoutineScheduler;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

class Routine::promise_type {
 public:
  template <typename... A>
  explicit promise_type(A&... args) : owner_(detail::FirstOwner(args...)) {}

  // Frames come from the recycled blocks that task frames use.
  static void* operator new(std::size_t size) { return detail::AllocateFrame(size); }
  static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeFrame(frame, size); }

  Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error_ = std::current_exception(); }

  struct YieldAwaiter {
    promise_type* promise;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const {
      if (promise->childError_) std::rethrow_exception(std::exchange(promise->childError_, nullptr));
    }
  };

  YieldAwaiter yield_value(std::nullptr_t) {
    return Wait(detail::WaitCondition::Start(detail::WaitKind::NextFrame));
  }
  YieldAwaiter yield_value(WaitFrame) {
    return Wait(detail::WaitCondition::Start(detail::WaitKind::NextFrame));
  }
  YieldAwaiter yield_value(WaitForSeconds w);
  YieldAwaiter yield_value(WaitForSecondsRealtime w);
  YieldAwaiter yield_value(WaitForEndOfFrame) {
    return Wait(detail::WaitCondition::Start(detail::WaitKind::EndOfFrame));
  }
  YieldAwaiter yield_value(WaitUntilRoutine w);
  YieldAwaiter yield_value(WaitWhileRoutine w);
  YieldAwaiter yield_value(Routine&& nested) {
    nested_ = std::move(nested);
    waiting_ = false;
    return {this};
  }

  // Routines wait by yielding; awaiting a task here would resume outside the routine scheduler.
  template <typename U>
  void await_transform(U&&) = delete;

 private:
  friend class RoutineState;
  friend struct RoutineScheduler;
  YieldAwaiter Wait(detail::WaitCondition wait) {
    wait_ = std::move(wait);
    waiting_ = true;
    return {this};
  }

  detail::WaitCondition wait_;
  bool waiting_ = false;  // false: goes on at once (after a nested routine)
  Routine nested_;
  std::exception_ptr error_;
  std::exception_ptr childError_;
  std::shared_ptr<Object> owner_;
};

// The running state of one started routine: its stack of nested frames and current wait.
// A component owns its routines' states; the global scheduler owns its own.
class RoutineState {
 public:
  // False once it ended, was stopped, or its component was destroyed.
  bool IsRunning() const { return Live() && !OwnerGone(); }

 private:
  bool Live() const { return !stopped_ && !finished_; }
  bool OwnerGone() const;
  friend class Behaviour;
  friend class Timing;
  friend struct RoutineScheduler;
  friend std::shared_ptr<RoutineState> detail::MakeOwnedRoutine(Routine routine, const Object* owner);

  // Stops the routine; its frames are destroyed at once, or when its current step returns if
  // it is stopping itself.
  void Stop();
  void DestroyFrames();
  bool Ready();

  std::vector<Routine> stack_;
  std::weak_ptr<Object> ownerAlive_;
  const Object* owner_ = nullptr;  // null for routines of the global scheduler
  bool global_ = false;
  bool running_ = false;
  bool stopped_ = false;
  bool finished_ = false;
};

// Names one routine started by StartCoroutine. The default handle names none.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsValid() const { return valid_; }
  bool IsRunning() const {
    auto s = state_.lock();
    return s && s->IsRunning();
  }

 private:
  friend class Behaviour;
  explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)), valid_(true) {}
  std::weak_ptr<RoutineState> state_;
  bool valid_ = false;
};

// Names one routine of the global scheduler. IsValid: the handle was issued by RunCoroutine;
// IsRunning: the routine has neither ended nor been killed.
class CoroutineHandle {
 public:
  CoroutineHandle() = default;
  bool IsValid() const { return valid_; }
  bool IsRunning() const {
    auto s = state_.lock();
    return s && s->IsRunning();
  }

 private:
  friend class Timing;
  explicit CoroutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)), valid_(true) {}
  std::weak_ptr<RoutineState> state_;
  bool valid_ = false;
};

// The global frame-driven routine scheduler, for routines that belong to no component. Its
// routines share the routine phases with component routines (in start order) and use the same
// wait instructions; Timing::WaitForSeconds(s) is WaitForSeconds{s}.
class Timing {
 public:
  static CoroutineHandle RunCoroutine(Routine routine);
  // Runs it until it ends or the scope ends, whichever comes first.
  static CoroutineHandle RunCoroutine(Routine routine, LifetimeScope& scope);
  // Kills one routine of this scheduler; 1 if it was running, else 0.
  static int KillCoroutines(const CoroutineHandle& handle);
  // Kills every routine of this scheduler (component routines are not touched); how many.
  static int KillCoroutines();
  static engine::WaitForSeconds WaitForSeconds(float seconds) { return engine::WaitForSeconds{seconds}; }
  // Routines of this scheduler still running.
  static int RunningCount();
};

}  // namespace engine
