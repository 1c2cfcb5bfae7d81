#include "engine/tasks/tasks.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/log/log.h"
#include "engine/runtime/clock.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/tasks/wait.h"

namespace engine {
namespace {

using detail::WaitCondition;
using detail::WaitKind;

// One suspended wait. It lives inside the waiting frame; the lists only point at it.
struct PollNode {
  WaitCondition wait;
  CancellationToken token;
  std::exception_ptr error;
  std::coroutine_handle<> handle;

  // True once the wait has ended (normally or with `error`).
  bool Poll() {
    if (wait.kind == WaitKind::EndOfFrame) return true;
    if (token.IsCancellationRequested()) {
      error = std::make_exception_ptr(OperationCanceledException());
      return true;
    }
    try {
      return wait.Over();
    } catch (...) {
      error = std::current_exception();
      return true;
    }
  }
};

// Swap buffers: the list being walked and the list that collects the waits for the next walk.
// Both keep their capacity, so a steady set of waits allocates nothing per frame.
struct PollList {
  std::vector<PollNode*> active;
  std::vector<PollNode*> walking;

  void Run(bool skipStartFrame) {
    if (active.empty()) return;
    walking.swap(active);
    const int frame = Time::frameCount();
    for (size_t i = 0; i < walking.size(); ++i) {
      PollNode* n = walking[i];
      if ((skipStartFrame && n->wait.frame == frame) || !n->Poll()) {
        active.push_back(n);
        continue;
      }
      n->handle.resume();  // new waits go to `active`
    }
    walking.clear();
  }
  void Clear() {
    active.clear();
    walking.clear();
  }
};

struct Dispatch {
  std::mutex mutex;
  std::vector<std::function<void()>> queue;
  std::vector<std::function<void()>> running;
  std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
};

struct Waits {
  PollList update;
  PollList fixed;
  PollList endOfFrame;
  Dispatch dispatch;
};

Waits& W() {
  static Waits waits;
  return waits;
}

PollList& ListFor(WaitKind kind, WaitTiming timing) {
  if (kind == WaitKind::EndOfFrame) return W().endOfFrame;
  return timing == WaitTiming::FixedUpdate ? W().fixed : W().update;
}

struct PollAwaiter {
  PollNode node;
  WaitTiming timing = WaitTiming::Update;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    node.handle = h;
    ListFor(node.wait.kind, timing).active.push_back(&node);
  }
  void await_resume() const {
    if (node.error) std::rethrow_exception(node.error);
  }
};

void DrainDispatcher() {
  auto& d = W().dispatch;
  {
    std::lock_guard lock(d.mutex);
    if (d.queue.empty()) return;
    d.running.swap(d.queue);
  }
  for (auto& fn : d.running) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::ErrorF("Main-thread dispatch failed: {}", e.what());
    } catch (...) {
      Log::Error("Main-thread dispatch failed: unknown exception");
    }
  }
  d.running.clear();
}

void ResetTasks() {
  auto& w = W();
  detail::ResetUnhandledFailureHandler();
  {
    std::lock_guard lock(w.dispatch.mutex);
    w.dispatch.queue.clear();
  }
  w.update.Clear();
  w.fixed.Clear();
  w.endOfFrame.Clear();
  // The lists point into the frames: they are emptied first, then the frames go unresumed.
  detail::DestroyAllFrames();
  w.update.Clear();
  w.fixed.Clear();
  w.endOfFrame.Clear();
}

const bool kHooks = [] {
  Runtime::AddHook(FrameStep::TaskWaits, [] {
    W().dispatch.mainThread.store(std::this_thread::get_id());
    DrainDispatcher();
    W().update.Run(true);
  });
  Runtime::AddFixedHook(FixedPhase::Tasks, [] { W().fixed.Run(true); });
  Runtime::AddHook(FrameStep::EndOfFrameWaits, [] { W().endOfFrame.Run(false); });
  // Before the scenes are dropped, so frames of components release them while they exist.
  Runtime::AddReset(ResetStage::Tasks, ResetTasks);
  return true;
}();

PollAwaiter MakeWait(WaitCondition wait, CancellationToken token, WaitTiming timing = WaitTiming::Update) {
  (void)kHooks;
  PollAwaiter a;
  a.node.wait = std::move(wait);
  a.node.token = std::move(token);
  a.timing = timing;
  return a;
}

}  // namespace

namespace detail {

void TaskWatch::Start(std::vector<std::shared_ptr<TaskStateBase>> children) {
  auto self = shared_from_this();  // ending the result may release the last other reference
  children_ = std::move(children);
  nodes_ = std::make_unique<Node[]>(children_.size());
  for (size_t i = 0; i < children_.size(); ++i) {
    nodes_[i].watch = this;
    nodes_[i].index = static_cast<int>(i);
  }
  for (size_t i = 0; i < children_.size() && !done_; ++i) {
    if (children_[i]->IsCompleted()) {
      Ended(static_cast<int>(i));
    } else {
      children_[i]->Link(&nodes_[i]);
    }
  }
}

void TaskWatch::Node::OnTaskCompleted() noexcept {
  auto self = watch->shared_from_this();
  if (!watch->done_) watch->Ended(index);
}

bool SwitchToMainThreadAwaiter::await_ready() const noexcept { return MainThreadDispatcher::IsMainThread(); }

void SwitchToMainThreadAwaiter::await_suspend(std::coroutine_handle<> h) {
  MainThreadDispatcher::Post([h] { h.resume(); });
}

}  // namespace detail

Task<> Tasks::NextFrame(CancellationToken token) {
  auto wait = MakeWait(WaitCondition::Start(WaitKind::NextFrame), std::move(token));
  co_await wait;
}

Task<> Tasks::Delay(int milliseconds, DelayType type, CancellationToken token) {
  WaitKind kind = type == DelayType::Scaled     ? WaitKind::Scaled
                  : type == DelayType::Unscaled ? WaitKind::Unscaled
                                                : WaitKind::Realtime;
  auto wait = MakeWait(WaitCondition::Start(kind, milliseconds / 1000.0), std::move(token));
  co_await wait;
}

Task<> Tasks::WaitUntil(std::function<bool()> predicate, CancellationToken token, WaitTiming timing) {
  if (!predicate) throw std::invalid_argument("WaitUntil needs a predicate");
  auto wait =
      MakeWait(WaitCondition::Start(WaitKind::Until, 0.0, std::move(predicate)), std::move(token), timing);
  co_await wait;
}

Task<> Tasks::WaitWhile(std::function<bool()> predicate, CancellationToken token, WaitTiming timing) {
  if (!predicate) throw std::invalid_argument("WaitWhile needs a predicate");
  auto wait =
      MakeWait(WaitCondition::Start(WaitKind::While, 0.0, std::move(predicate)), std::move(token), timing);
  co_await wait;
}

Task<> Tasks::WaitForEndOfFrame() {
  auto wait = MakeWait(WaitCondition::Start(WaitKind::EndOfFrame), {});
  co_await wait;
}

int Tasks::PendingWaitCount() {
  auto& w = W();
  return static_cast<int>(w.update.active.size() + w.fixed.active.size() + w.endOfFrame.active.size());
}

void MainThreadDispatcher::Post(std::function<void()> fn) {
  if (!fn) return;
  auto& d = W().dispatch;
  std::lock_guard lock(d.mutex);
  d.queue.push_back(std::move(fn));
}

bool MainThreadDispatcher::IsMainThread() {
  return W().dispatch.mainThread.load() == std::this_thread::get_id();
}

int MainThreadDispatcher::PendingCount() {
  auto& d = W().dispatch;
  std::lock_guard lock(d.mutex);
  return static_cast<int>(d.queue.size());
}

}  // namespace engine
