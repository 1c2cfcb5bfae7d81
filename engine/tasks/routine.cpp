#include "engine/tasks/routine.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

using detail::WaitCondition;
using detail::WaitKind;

Routine::promise_type::YieldAwaiter Routine::promise_type::yield_value(WaitForSeconds w) {
  return Wait(WaitCondition::Start(WaitKind::Scaled, w.seconds));
}
Routine::promise_type::YieldAwaiter Routine::promise_type::yield_value(WaitForSecondsRealtime w) {
  return Wait(WaitCondition::Start(WaitKind::Unscaled, w.seconds));
}
Routine::promise_type::YieldAwaiter Routine::promise_type::yield_value(WaitUntilRoutine w) {
  return Wait(WaitCondition::Start(WaitKind::Until, 0.0, std::move(w.predicate)));
}
Routine::promise_type::YieldAwaiter Routine::promise_type::yield_value(WaitWhileRoutine w) {
  return Wait(WaitCondition::Start(WaitKind::While, 0.0, std::move(w.predicate)));
}

// Every started routine, component or global, in start order. Held weakly: a component's
// routines die with it; the global scheduler owns its own.
struct RoutineScheduler {
  std::vector<std::weak_ptr<RoutineState>> live;
  std::vector<std::shared_ptr<RoutineState>> global;
  WorkFlag any;  // the passes' work flag: !live.empty()

  // Never destroyed: behaviours freed by other statics' destructors at exit still stop theirs.
  static RoutineScheduler& Get() {
    static RoutineScheduler& s = *new RoutineScheduler;
    return s;
  }

  static void Add(const std::shared_ptr<RoutineState>& s) {
    auto& sched = Get();
    sched.live.push_back(s);
    sched.any = true;
  }

  static void RemoveGlobal(const RoutineState* s) {
    auto& g = Get().global;
    auto it = std::find_if(g.begin(), g.end(), [s](const auto& p) { return p.get() == s; });
    if (it != g.end()) g.erase(it);
  }

  // Runs the routine until it waits, ends or is stopped.
  static void Advance(const std::shared_ptr<RoutineState>& s) {
    s->running_ = true;
    while (!s->stopped_ && !s->stack_.empty()) {
      auto h = s->stack_.back().handle_;
      h.resume();
      if (s->stopped_) break;
      auto& p = h.promise();
      if (h.done()) {
        std::exception_ptr error = p.error_;
        s->stack_.pop_back();
        if (s->stack_.empty()) {
          if (error) Log::Exception("Routine failed: " + DescribeException(error));
          s->finished_ = true;
          break;
        }
        // The yielder goes on at once and sees the nested routine's exception at its yield.
        s->stack_.back().handle_.promise().childError_ = error;
        continue;
      }
      if (p.nested_) {
        Routine child = std::move(p.nested_);
        s->stack_.push_back(std::move(child));
        continue;
      }
      break;
    }
    s->running_ = false;
    if (!s->Live()) {
      s->DestroyFrames();
      if (s->global_) RemoveGlobal(s.get());
    }
  }

  // One pass of the routines phase (or the end-of-frame phase), compacting the list in place.
  static void Pass(bool endOfFrame) {
    auto& live = Get().live;
    const size_t n = live.size();
    size_t w = 0;
    for (size_t r = 0; r < n; ++r) {
      auto s = live[r].lock();
      if (!s || !s->Live()) continue;
      // A component destroyed on its own (not with its object) stops its routines too.
      if (s->OwnerGone()) {
        s->Stop();
        continue;
      }
      if (!s->running_ && !s->stack_.empty()) {
        auto& p = s->stack_.back().handle_.promise();
        bool atEnd = p.waiting_ && p.wait_.kind == WaitKind::EndOfFrame;
        if (atEnd == endOfFrame) {
          bool ready = false;
          try {
            ready = s->Ready();
          } catch (...) {
            s->stack_.back().handle_.promise().childError_ = std::current_exception();
            ready = true;
          }
          if (ready) Advance(s);
        }
      }
      if (!s->Live()) continue;
      if (w != r) live[w] = std::move(live[r]);
      ++w;
    }
    // Routines started during the pass already ran their first step; they wait for the next.
    for (size_t r = n; r < live.size(); ++r) {
      if (w != r) live[w] = std::move(live[r]);
      ++w;
    }
    live.resize(w);
    Get().any = !live.empty();
  }

  static void Reset() {
    auto& sched = Get();
    // Frames are destroyed without being resumed; that also releases the components they hold.
    auto live = std::move(sched.live);
    sched.live.clear();
    sched.any = false;
    for (auto& weak : live)
      if (auto s = weak.lock()) s->Stop();
    auto global = std::move(sched.global);
    sched.global.clear();
    for (auto& s : global) s->Stop();
  }
};

namespace {
const bool kHooks = [] {
  const WorkFlag* any = &RoutineScheduler::Get().any;
  Runtime::AddHook(
      FramePhase::Routines, [] { RoutineScheduler::Pass(false); }, any);
  Runtime::AddHook(
      FrameStep::EndOfFrameRoutines, [] { RoutineScheduler::Pass(true); }, any);
  Runtime::AddReset(ResetStage::Routines, [] { RoutineScheduler::Reset(); });
  return true;
}();
}  // namespace

bool RoutineState::OwnerGone() const {
  if (global_) return false;
  return ownerAlive_.expired() || owner_->IsDestroyed();
}

void RoutineState::Stop() {
  if (stopped_) return;
  stopped_ = true;
  if (!running_) DestroyFrames();
}

void RoutineState::DestroyFrames() {
  // Innermost first; the frames may hold the last reference to their component.
  auto frames = std::move(stack_);
  stack_.clear();
  while (!frames.empty()) frames.pop_back();
}

bool RoutineState::Ready() {
  auto& p = stack_.back().handle_.promise();
  return !p.waiting_ || p.wait_.Over();
}

std::shared_ptr<RoutineState> detail::MakeOwnedRoutine(Routine routine, const Object* owner) {
  (void)kHooks;
  auto state = std::make_shared<RoutineState>();
  state->stack_.push_back(std::move(routine));
  state->owner_ = owner;
  state->ownerAlive_ = owner->WeakFromThis();
  RoutineScheduler::Add(state);
  return state;
}

void detail::RunFirstStep(const std::shared_ptr<RoutineState>& state) { RoutineScheduler::Advance(state); }

CoroutineHandle Timing::RunCoroutine(Routine routine) {
  (void)kHooks;
  if (!routine) return {};
  auto state = std::make_shared<RoutineState>();
  state->stack_.push_back(std::move(routine));
  state->global_ = true;
  RoutineScheduler::Get().global.push_back(state);
  RoutineScheduler::Add(state);
  RoutineScheduler::Advance(state);
  return CoroutineHandle(state);
}

CoroutineHandle Timing::RunCoroutine(Routine routine, LifetimeScope& scope) {
  CoroutineHandle handle = RunCoroutine(std::move(routine));
  if (handle.IsRunning()) scope.OnEnd([handle] { KillCoroutines(handle); });
  return handle;
}

int Timing::KillCoroutines(const CoroutineHandle& handle) {
  auto s = handle.state_.lock();
  if (!s || !s->global_ || !s->IsRunning()) return 0;
  RoutineScheduler::RemoveGlobal(s.get());
  s->Stop();
  return 1;
}

int Timing::KillCoroutines() {
  auto list = std::move(RoutineScheduler::Get().global);
  RoutineScheduler::Get().global.clear();
  int killed = 0;
  for (auto& s : list) {
    if (!s->IsRunning()) continue;
    s->Stop();
    ++killed;
  }
  return killed;
}

int Timing::RunningCount() {
  int n = 0;
  for (auto& s : RoutineScheduler::Get().global)
    if (s->IsRunning()) ++n;
  return n;
}

}  // namespace engine
