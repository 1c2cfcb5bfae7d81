#include "engine/tasks/tasks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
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

// A suspended wait, as the frame that waits holds it: the wait, what it ended
// with, who resumes.
struct PollAwaiter {
  WaitCondition wait;
  CancellationToken token;
  WaitTiming timing = WaitTiming::Update;
  std::exception_ptr error;
  std::coroutine_handle<> handle;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const {
    if (error) std::rethrow_exception(error);
  }
};

// A wait's token and kind in one word (the awaiter keeps the token alive while
// it waits).
class WaitTag {
 public:
  WaitTag(const detail::CancelState* token, WaitKind kind)
      : bits_(reinterpret_cast<std::uintptr_t>(token) | static_cast<std::uintptr_t>(kind)) {}

  const detail::CancelState* Token() const {
    return reinterpret_cast<const detail::CancelState*>(bits_ & ~kKindBits);
  }
  WaitKind Kind() const { return static_cast<WaitKind>(bits_ & kKindBits); }
  // WaitUntil without a token, the most common wait: decided by its predicate alone.
  bool IsPlainUntil() const { return bits_ == static_cast<std::uintptr_t>(WaitKind::Until); }

 private:
  static constexpr std::uintptr_t kKindBits = 7;
  static_assert(alignof(detail::CancelState) > kKindBits);
  static_assert(static_cast<std::uintptr_t>(WaitKind::EndOfFrame) <= kKindBits);
  std::uintptr_t bits_;
};

// Waits in order, as a frame's poll reads them: side by side in arrays, so that
// polling many waits is a walk over the predicates (moved out of the waits)
// alone while every wait is a plain WaitUntil, and over their tags as well
// otherwise. The awaiter of each is touched only by timed waits and ending ones
// (a timed wait is decided by its awaiter's condition).
struct PollColumn {
  std::vector<std::function<bool()>> predicates;
  std::vector<WaitTag> tags;
  std::vector<PollAwaiter*> awaiters;
  size_t others = 0;  // waits that are not plain WaitUntil

  size_t size() const { return predicates.size(); }
  void Push(std::function<bool()>&& predicate, WaitTag tag, PollAwaiter* a) {
    predicates.push_back(std::move(predicate));
    tags.push_back(tag);
    awaiters.push_back(a);
    if (!tag.IsPlainUntil()) ++others;
  }
  void Move(size_t from, size_t to) {
    predicates[to] = std::move(predicates[from]);
    tags[to] = tags[from];
    awaiters[to] = awaiters[from];
  }
  void Truncate(size_t n) {
    predicates.erase(predicates.begin() + static_cast<std::ptrdiff_t>(n), predicates.end());
    tags.erase(tags.begin() + static_cast<std::ptrdiff_t>(n), tags.end());
    awaiters.resize(n);
  }
  void clear() {
    predicates.clear();
    tags.clear();
    awaiters.clear();
    others = 0;
  }
};

// True once the wait has ended (normally, or with `error`). The frame the wait
// started in is left to the caller, which never polls a wait in that frame.
// kPlainOnly: the caller knows the wait is a plain WaitUntil.
template <bool kPlainOnly>
inline bool Poll(const std::function<bool()>& predicate, const WaitTag* tag, PollAwaiter* const* awaiter,
                 std::exception_ptr& error) {
  try {
    if (kPlainOnly || tag->IsPlainUntil()) return !predicate || predicate();
    const WaitKind kind = tag->Kind();
    const detail::CancelState* token = tag->Token();
    if (token != nullptr && token->cancelled && kind != WaitKind::EndOfFrame) {
      error = std::make_exception_ptr(OperationCanceledException());
      return true;
    }
    if (!WaitCondition::Polled(kind)) return (*awaiter)->wait.Over();
    if (!predicate) return true;
    return kind == WaitKind::Until ? predicate() : !predicate();
  } catch (...) {
    error = std::current_exception();
    return true;
  }
}

// The waits of one frame phase. Waits that go on stay where they are (those
// behind an ended one move up, keeping their order); waits added while the list
// is walked wait in `incoming` until the walk is over. All keep their capacity,
// so a steady set of waits allocates nothing.
//
// Waits join in the order they start, so those that started in the current
// frame are the last `recent` of the list: a walk that skips them stops short
// of them instead of checking each wait's frame.
struct PollList {
  // Whether a wait is left alone in the frame it started in (not so at the end
  // of the frame).
  explicit PollList(bool skipStartFrame) : skipStartFrame(skipStartFrame) {}

  const bool skipStartFrame;
  PollColumn live;
  PollColumn incoming;
  bool walking = false;
  unsigned generation = 0;  // changes when the list is cleared
  int recentFrame = 0;      // the frame the last `recent` waits of `live` started in
  size_t recent = 0;
  WorkFlag any;  // size() > 0: the work flag of the list's frame hook

  void Add(std::function<bool()>&& predicate, WaitTag tag, PollAwaiter* a, int frame) {
    any = true;
    if (walking) {
      incoming.Push(std::move(predicate), tag, a);
      return;
    }
    Append(std::move(predicate), tag, a, frame);
  }
  size_t size() const { return live.size() + incoming.size(); }

  void Run() {
    if (live.size() == 0) return;
    if (live.others == 0) {
      Walk<true>();
    } else {
      Walk<false>();
    }
  }
  void Clear() {
    live.clear();
    incoming.clear();
    walking = false;
    recent = 0;
    any = false;
    ++generation;
  }

 private:
  template <bool kPlainOnly>
  void Walk() {
    const int frame = Time::frameCount();
    const unsigned started = generation;
    walking = true;
    // Only a reset (seen by `generation`) changes `live` during the walk.
    const std::function<bool()>* const predicates = live.predicates.data();
    const WaitTag* const tags = live.tags.data();
    PollAwaiter* const* const awaiters = live.awaiters.data();
    const size_t total = live.size();
    const size_t count = skipStartFrame && recentFrame == frame ? total - std::min(recent, total) : total;
    std::exception_ptr error;
    auto poll = [&](size_t i) { return Poll<kPlainOnly>(predicates[i], tags + i, awaiters + i, error); };
    // Resumes the frame of an ended wait; false when a reset from inside it cleared the list.
    auto end = [&](size_t i) {
      if (!tags[i].IsPlainUntil()) --live.others;
      PollAwaiter* a = awaiters[i];
      a->error = std::exchange(error, nullptr);
      a->handle.resume();  // new waits go to `incoming`
      return generation == started;
    };
    // Until a wait ends, every wait stays where it is: the common walk moves nothing.
    size_t i = 0;
    while (i < count && !poll(i)) ++i;
    size_t keep = i;
    if (i < count) {
      if (!end(i)) return;
      // From here on each wait that goes on moves up behind those kept.
      for (++i; i < count; ++i) {
        if (!poll(i)) {
          live.Move(i, keep++);
        } else if (!end(i)) {
          return;
        }
      }
    }
    // The waits of this frame stay as they are, behind those kept (in place while none ended).
    if (keep != count) {
      for (size_t r = count; r < total; ++r, ++keep) live.Move(r, keep);
      live.Truncate(keep);
    }
    walking = false;
    if (incoming.size() != 0) {
      for (size_t k = 0; k < incoming.size(); ++k)
        Append(std::move(incoming.predicates[k]), incoming.tags[k], incoming.awaiters[k], frame);
      incoming.clear();
    }
    any = live.size() > 0;
  }

  void Append(std::function<bool()>&& predicate, WaitTag tag, PollAwaiter* a, int frame) {
    if (frame != recentFrame || recent == 0) {
      recentFrame = frame;
      recent = 0;
    }
    ++recent;
    live.Push(std::move(predicate), tag, a);
  }
};

struct Dispatch {
  std::mutex mutex;
  std::vector<std::function<void()>> queue;
  std::vector<std::function<void()>> running;
  // Set with the queue under the lock; read first so that a frame with nothing posted takes no lock.
  std::atomic<bool> posted{false};
  std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
};

struct Waits {
  PollList update{true};
  PollList fixed{true};
  PollList endOfFrame{false};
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

void PollAwaiter::await_suspend(std::coroutine_handle<> h) {
  handle = h;
  std::function<bool()> predicate;
  if (WaitCondition::Polled(wait.kind)) predicate = std::move(wait.predicate);
  ListFor(wait.kind, timing)
      .Add(std::move(predicate), WaitTag(detail::TokenAccess::State(token), wait.kind), this, wait.frame);
}

void DrainDispatcher(Dispatch& d) {
  if (!d.posted.load(std::memory_order_acquire)) return;
  {
    std::lock_guard lock(d.mutex);
    d.posted.store(false, std::memory_order_relaxed);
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
    w.dispatch.posted.store(false, std::memory_order_relaxed);
  }
  w.update.Clear();
  w.fixed.Clear();
  w.endOfFrame.Clear();
  // The lists point into the frames: they are emptied first, then the frames go
  // unresumed.
  detail::DestroyAllFrames();
  w.update.Clear();
  w.fixed.Clear();
  w.endOfFrame.Clear();
}

const bool kHooks = [] {
  Runtime::AddHook(FrameStep::TaskWaits, [] {
    // The thread that runs frames is the main thread; stored only when it changes.
    auto& w = W();
    const auto self = std::this_thread::get_id();
    if (w.dispatch.mainThread.load(std::memory_order_relaxed) != self) w.dispatch.mainThread.store(self);
    DrainDispatcher(w.dispatch);
    w.update.Run();
  });
  Runtime::AddFixedHook(
      FixedPhase::Tasks, [] { W().fixed.Run(); }, &W().fixed.any);
  Runtime::AddHook(
      FrameStep::EndOfFrameWaits, [] { W().endOfFrame.Run(); }, &W().endOfFrame.any);
  // Before the scenes are dropped, so frames of components release them while
  // they exist.
  Runtime::AddReset(ResetStage::Tasks, ResetTasks);
  return true;
}();

PollAwaiter MakeWait(WaitCondition wait, CancellationToken token, WaitTiming timing = WaitTiming::Update) {
  (void)kHooks;
  PollAwaiter a;
  a.wait = std::move(wait);
  a.token = std::move(token);
  a.timing = timing;
  return a;
}

}  // namespace

namespace detail {

void TaskStateBase::DropWatch() noexcept {
  keepAlive->result = nullptr;
  keepAlive.reset();
}

void TaskWatch::Start(std::vector<StatePtr<TaskStateBase>> children) {
  auto self = shared_from_this();  // ending the result may release the last
                                   // other reference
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
  return static_cast<int>(w.update.size() + w.fixed.size() + w.endOfFrame.size());
}

void MainThreadDispatcher::Post(std::function<void()> fn) {
  if (!fn) return;
  auto& d = W().dispatch;
  std::lock_guard lock(d.mutex);
  d.queue.push_back(std::move(fn));
  d.posted.store(true, std::memory_order_release);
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
