#include "engine/runtime/runtime.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/first_use.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/runtime/clock.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

constexpr int kSteps = static_cast<int>(FrameStep::Count);
constexpr int kAppStages = static_cast<int>(AppEventStage::Count);

// A frame hook; kept in a deque, so that adding hooks never moves one that is running and the
// frame's hooks lie together in memory.
struct FrameHook {
  Runtime::Hook fn;
  const WorkFlag* work = nullptr;  // skipped while this is false
  FramePhase phase = FramePhase::Count;
};

struct FixedHook {
  Runtime::Hook fn;
  const WorkFlag* work = nullptr;  // skipped while this is false
};

struct Hooks {
  std::deque<FrameHook> frameHooks;
  std::vector<FrameHook*> steps[kSteps];
  std::vector<FixedHook> fixed[static_cast<int>(FixedPhase::Count)];
  std::vector<Runtime::Hook> resets[static_cast<int>(ResetStage::Count)];
  std::vector<std::function<void(bool)>> pause[kAppStages], focus[kAppStages];
  std::vector<Runtime::Hook> quit[kAppStages];
  // Every frame hook in running order, worked out again after an addition: a frame walks one
  // flat list instead of every step of every phase. firstOf[p] is where phase p's hooks begin.
  std::vector<FrameHook*> order;
  size_t firstOf[static_cast<int>(FramePhase::Count) + 1] = {};
  bool stale = true;
  // The places in `order` of the hooks that have work, worked out again when a work flag
  // changes: a frame passes idle hooks without reading their flags. runFirstOf as firstOf.
  std::vector<uint32_t> running;
  size_t runFirstOf[static_cast<int>(FramePhase::Count) + 1] = {};
  // No fixed hook had work then either: while no flag changes, a fixed step calls none of them.
  bool fixedIdle = false;
};

// Hooks are added from other files' static initialisers; permanent: hooks survive resets.
constinit FirstUse<Hooks> hooks;
inline Hooks& H() { return *hooks; }

struct AppState {
  bool paused = false;
  bool focused = true;
  bool quitting = false;
  bool quitRequested = false;
  FramePhase phase = FramePhase::Count;
};

AppState& A() {
  static AppState state;
  return state;
}

// The phase each step belongs to.
constexpr FramePhase PhaseOf(FrameStep step) {
  switch (step) {
    case FrameStep::Clocks:
      return FramePhase::Clocks;
    case FrameStep::FixedSteps:
      return FramePhase::FixedSteps;
    case FrameStep::AssetLoads:
    case FrameStep::SceneLoads:
    case FrameStep::SdkDeliveries:
    case FrameStep::UpdateTasks:
    case FrameStep::TaskWaits:
      return FramePhase::UpdateTasks;
    case FrameStep::WorldStarts:
    case FrameStep::Start:
      return FramePhase::Start;
    case FrameStep::Input:
      return FramePhase::Input;
    case FrameStep::WorldUpdate:
    case FrameStep::Update:
      return FramePhase::Update;
    case FrameStep::Routines:
      return FramePhase::Routines;
    case FrameStep::Tweens:
      return FramePhase::Tweens;
    case FrameStep::LegacyAnimations:
    case FrameStep::Animators:
    case FrameStep::SkeletonAnimations:
    case FrameStep::ParticleSystems:
    case FrameStep::Trails:
    case FrameStep::Animation:
      return FramePhase::Animation;
    case FrameStep::WorldLateUpdate:
    case FrameStep::LateUpdate:
      return FramePhase::LateUpdate;
    case FrameStep::Render:
      return FramePhase::Render;
    case FrameStep::EndOfFrame:
    case FrameStep::EndOfFrameWaits:
    case FrameStep::EndOfFrameRoutines:
    case FrameStep::Destroy:
    case FrameStep::Count:
      break;
  }
  return FramePhase::EndOfFrame;
}

// The general step of each phase.
FrameStep GeneralStep(FramePhase phase) {
  switch (phase) {
    case FramePhase::Clocks:
      return FrameStep::Clocks;
    case FramePhase::FixedSteps:
      return FrameStep::FixedSteps;
    case FramePhase::UpdateTasks:
      return FrameStep::UpdateTasks;
    case FramePhase::Start:
      return FrameStep::Start;
    case FramePhase::Input:
      return FrameStep::Input;
    case FramePhase::Update:
      return FrameStep::Update;
    case FramePhase::Routines:
      return FrameStep::Routines;
    case FramePhase::Tweens:
      return FrameStep::Tweens;
    case FramePhase::Animation:
      return FrameStep::Animation;
    case FramePhase::LateUpdate:
      return FrameStep::LateUpdate;
    case FramePhase::Render:
      return FrameStep::Render;
    case FramePhase::EndOfFrame:
    case FramePhase::Count:
      break;
  }
  return FrameStep::EndOfFrame;
}

// True while `running` and `fixedIdle` still say which hooks have work: nothing was added and no
// work flag changed since they were worked out.
inline bool ScheduleCurrent(const Hooks& h) { return !h.stale && !WorkFlag::Changed(); }

// Which hooks have work now.
void Refilter() {
  auto& h = H();
  WorkFlag::Seen();
  h.running.clear();
  for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p) {
    h.runFirstOf[p] = h.running.size();
    for (size_t i = h.firstOf[p]; i < h.firstOf[p + 1]; ++i)
      if (h.order[i]->work == nullptr || *h.order[i]->work) h.running.push_back(static_cast<uint32_t>(i));
  }
  h.runFirstOf[static_cast<int>(FramePhase::Count)] = h.running.size();
  h.fixedIdle = true;
  for (const auto& phase : h.fixed)
    for (const FixedHook& hook : phase)
      if (hook.work == nullptr || *hook.work) h.fixedIdle = false;
}

void Rebuild() {
  auto& h = H();
  h.order.clear();
  for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p) {
    h.firstOf[p] = h.order.size();
    for (int s = 0; s < kSteps; ++s)
      if (PhaseOf(static_cast<FrameStep>(s)) == static_cast<FramePhase>(p))
        for (FrameHook* hook : h.steps[s]) h.order.push_back(hook);
  }
  h.firstOf[static_cast<int>(FramePhase::Count)] = h.order.size();
  h.stale = false;
  Refilter();
}

// Runs the hooks of phases [from, to) that have work, in order; a hook added or given work
// meanwhile runs if its place is still ahead.
[[gnu::noinline]] void RunHooks(FramePhase from, FramePhase to) {
  auto& h = H();
  auto& a = A();
  if (h.stale) {
    Rebuild();
  } else if (WorkFlag::Changed()) {
    Refilter();
  }
  a.phase = from;
  for (size_t k = h.runFirstOf[static_cast<int>(from)]; k < h.runFirstOf[static_cast<int>(to)]; ++k) {
    size_t at = h.running[k];
    FrameHook* hook = h.order[at];
    a.phase = hook->phase;
    hook->fn();
    if (!ScheduleCurrent(h)) [[unlikely]] {
      if (h.stale) {
        Rebuild();
        at = static_cast<size_t>(std::find(h.order.begin(), h.order.end(), hook) - h.order.begin());
      } else {
        Refilter();
      }
      // Go on with the first hook with work after this one (the loop's ++k lands on it).
      k = static_cast<size_t>(std::upper_bound(h.running.begin(), h.running.end(), at) - h.running.begin()) -
          1;
    }
  }
}

// Phases with no hook that has work (the clocks' and the fixed steps' as a rule) cost the frame
// no call.
inline void RunPhases(FramePhase from, FramePhase to) {
  const Hooks& h = H();
  if (ScheduleCurrent(h) && h.runFirstOf[static_cast<int>(from)] == h.runFirstOf[static_cast<int>(to)]) {
    A().phase = from;
    return;
  }
  RunHooks(from, to);
}

// True while every fixed hook is known to be idle (see Hooks::fixedIdle).
inline bool FixedIdle() {
  const Hooks& h = H();
  return h.fixedIdle && ScheduleCurrent(h);
}

void RunFixed(FixedPhase phase) {
  for (auto& h : H().fixed[static_cast<int>(phase)])
    if (h.work == nullptr || *h.work) h.fn();
}

// The engine's own parts: the clocks.
const bool kEngineHooks = [] {
  Runtime::AddReset(ResetStage::Clocks, [] {
    Time::Reset();
    Clock::Reset();
    Random::Reset();
  });
  return true;
}();

}  // namespace

void Runtime::AddHook(FrameStep step, Hook hook, const WorkFlag* work) {
  auto& h = H();
  h.steps[static_cast<int>(step)].push_back(
      &h.frameHooks.emplace_back(FrameHook{std::move(hook), work, PhaseOf(step)}));
  h.stale = true;
}
void Runtime::AddHook(FramePhase phase, Hook hook, const WorkFlag* work) {
  AddHook(GeneralStep(phase), std::move(hook), work);
}
void Runtime::AddFixedHook(FixedPhase phase, Hook hook, const WorkFlag* work) {
  auto& h = H();
  h.fixed[static_cast<int>(phase)].push_back(FixedHook{std::move(hook), work});
  h.stale = true;
}
void Runtime::AddReset(ResetStage stage, Hook reset) {
  H().resets[static_cast<int>(stage)].push_back(std::move(reset));
}

void Runtime::ResetAll() {
  (void)kEngineHooks;
  for (auto& stage : H().resets)
    for (auto& r : stage) r();
  A() = AppState{};
}

void Runtime::Step(float deltaTime) {
  (void)kEngineHooks;
  auto& t = Time::s_;
  // 1. clocks
  A().phase = FramePhase::Clocks;
  float dt = std::max(0.f, deltaTime);
  t.unscaledDeltaTime = dt;
  // A long stall (a debugger, a slow load) does not become one huge step of scaled time.
  float capped = std::min(dt, t.maximumDeltaTime);
  t.deltaTime = capped * t.timeScale;
  t.unscaledTime += dt;
  t.time += t.deltaTime;
  t.frameCount += 1;
  RunPhases(FramePhase::Clocks, FramePhase::FixedSteps);

  // 2. fixed steps
  A().phase = FramePhase::FixedSteps;
  t.fixedAccumulator += t.deltaTime;
  float frameDelta = t.deltaTime;
  // A tiny epsilon keeps 1/60-second frames from drifting a step late through rounding.
  while (t.fixedDeltaTime > 0.f && t.fixedAccumulator + 1e-7 >= t.fixedDeltaTime) {
    t.fixedAccumulator -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedTimeStep = true;
    t.deltaTime = t.fixedDeltaTime;
    if (!FixedIdle()) {
      RunFixed(FixedPhase::FixedUpdate);
      RunFixed(FixedPhase::Physics);
      RunFixed(FixedPhase::Tasks);
    }
    t.inFixedTimeStep = false;
    t.deltaTime = frameDelta;
  }
  RunPhases(FramePhase::FixedSteps, FramePhase::UpdateTasks);

  // 3-12: tasks, Start, input, Update, routines, tweens, animation, LateUpdate, render, end of frame
  RunPhases(FramePhase::UpdateTasks, FramePhase::Count);
  A().phase = FramePhase::Count;
}

void Runtime::StepFrames(int frames, float deltaTime) {
  for (int i = 0; i < frames; ++i) Step(deltaTime);
}

void Runtime::SetPaused(bool paused) {
  auto& a = A();
  if (a.paused == paused) return;
  a.paused = paused;
  for (auto& stage : H().pause)
    for (auto& l : stage) l(paused);
}

void Runtime::SetFocused(bool focused) {
  auto& a = A();
  if (a.focused == focused) return;
  a.focused = focused;
  for (auto& stage : H().focus)
    for (auto& l : stage) l(focused);
}

bool Runtime::paused() { return A().paused; }
bool Runtime::focused() { return A().focused; }

void Runtime::Quit() {
  auto& a = A();
  if (a.quitting) return;
  a.quitting = true;
  for (auto& stage : H().quit)
    for (auto& l : stage) l();
}

bool Runtime::quitting() { return A().quitting; }
void Runtime::RequestQuit() { A().quitRequested = true; }
bool Runtime::quitRequested() { return A().quitRequested; }

void Runtime::AddPauseListener(std::function<void(bool)> listener, AppEventStage stage) {
  H().pause[static_cast<int>(stage)].push_back(std::move(listener));
}
void Runtime::AddFocusListener(std::function<void(bool)> listener, AppEventStage stage) {
  H().focus[static_cast<int>(stage)].push_back(std::move(listener));
}
void Runtime::AddQuitListener(Hook listener, AppEventStage stage) {
  H().quit[static_cast<int>(stage)].push_back(std::move(listener));
}

FramePhase Runtime::currentPhase() { return A().phase; }

}  // namespace engine
