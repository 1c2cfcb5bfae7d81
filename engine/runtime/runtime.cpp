#include "engine/runtime/runtime.h"

#include <algorithm>
#include <vector>

#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/runtime/clock.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

struct OrderedHook {
  int order;
  Runtime::Hook hook;
};

struct Hooks {
  std::vector<OrderedHook> phases[static_cast<int>(FramePhase::Count)];
  std::vector<OrderedHook> fixed[static_cast<int>(FixedPhase::Count)];
  std::vector<OrderedHook> resets;
  std::vector<std::function<void(bool)>> pause, focus;
  std::vector<Runtime::Hook> quit;
};

// Permanent: hooks are registered at start-up and survive resets.
Hooks& H() {
  static Hooks hooks;
  return hooks;
}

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

void Insert(std::vector<OrderedHook>& list, Runtime::Hook hook, int order) {
  auto pos = std::upper_bound(list.begin(), list.end(), order,
                              [](int o, const OrderedHook& h) { return o < h.order; });
  list.insert(pos, OrderedHook{order, std::move(hook)});
}

void RunHooks(FramePhase phase) {
  A().phase = phase;
  for (auto& h : H().phases[static_cast<int>(phase)]) h.hook();
}

void RunFixed(FixedPhase phase) {
  for (auto& h : H().fixed[static_cast<int>(phase)]) h.hook();
}

// The engine's own parts: the scene lists, deferred destruction, clocks.
const bool kEngineHooks = [] {
  Runtime::AddHook(FramePhase::EndOfFrame, [] { World::ProcessDestroyQueue(); }, kEndOfFrameDestroyOrder);
  Runtime::AddReset([] { World::Reset(); }, 900);
  Runtime::AddReset([] { SceneManager::Reset(); }, 910);
  Runtime::AddReset([] {
    Time::Reset();
    Clock::Reset();
    Random::Reset();
  }, 920);
  return true;
}();

}  // namespace

void Runtime::AddHook(FramePhase phase, Hook hook, int order) {
  Insert(H().phases[static_cast<int>(phase)], std::move(hook), order);
}
void Runtime::AddFixedHook(FixedPhase phase, Hook hook, int order) {
  Insert(H().fixed[static_cast<int>(phase)], std::move(hook), order);
}
void Runtime::AddReset(Hook reset, int order) { Insert(H().resets, std::move(reset), order); }

void Runtime::ResetAll() {
  (void)kEngineHooks;
  for (auto& r : H().resets) r.hook();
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
  RunHooks(FramePhase::Clocks);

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
    World::RunPhase(Phase::FixedUpdate);
    RunFixed(FixedPhase::Physics);
    RunFixed(FixedPhase::Tasks);
    t.inFixedTimeStep = false;
    t.deltaTime = frameDelta;
  }
  RunHooks(FramePhase::FixedSteps);

  // 3. tasks waiting on the update phase
  RunHooks(FramePhase::UpdateTasks);
  // 4. Start
  A().phase = FramePhase::Start;
  World::RunStarts();
  RunHooks(FramePhase::Start);
  // 5. input
  RunHooks(FramePhase::Input);
  // 6. Update
  A().phase = FramePhase::Update;
  World::RunPhase(Phase::Update);
  RunHooks(FramePhase::Update);
  // 7-9. routines, tweens, animation
  RunHooks(FramePhase::Routines);
  RunHooks(FramePhase::Tweens);
  RunHooks(FramePhase::Animation);
  // 10. LateUpdate
  A().phase = FramePhase::LateUpdate;
  World::RunPhase(Phase::LateUpdate);
  RunHooks(FramePhase::LateUpdate);
  // 11. render
  RunHooks(FramePhase::Render);
  // 12. end of frame: waits and routines, then deferred destruction
  RunHooks(FramePhase::EndOfFrame);
  A().phase = FramePhase::Count;
}

void Runtime::StepFrames(int frames, float deltaTime) {
  for (int i = 0; i < frames; ++i) Step(deltaTime);
}

void Runtime::SetPaused(bool paused) {
  auto& a = A();
  if (a.paused == paused) return;
  a.paused = paused;
  World::BroadcastPause(paused);
  for (auto& l : H().pause) l(paused);
}

void Runtime::SetFocused(bool focused) {
  auto& a = A();
  if (a.focused == focused) return;
  a.focused = focused;
  World::BroadcastFocus(focused);
  for (auto& l : H().focus) l(focused);
}

bool Runtime::paused() { return A().paused; }
bool Runtime::focused() { return A().focused; }

void Runtime::Quit() {
  auto& a = A();
  if (a.quitting) return;
  a.quitting = true;
  World::BroadcastQuit();
  for (auto& l : H().quit) l();
}

bool Runtime::quitting() { return A().quitting; }
void Runtime::RequestQuit() { A().quitRequested = true; }
bool Runtime::quitRequested() { return A().quitRequested; }

void Runtime::AddPauseListener(std::function<void(bool)> listener) { H().pause.push_back(std::move(listener)); }
void Runtime::AddFocusListener(std::function<void(bool)> listener) { H().focus.push_back(std::move(listener)); }
void Runtime::AddQuitListener(Hook listener) { H().quit.push_back(std::move(listener)); }

FramePhase Runtime::currentPhase() { return A().phase; }

}  // namespace engine
