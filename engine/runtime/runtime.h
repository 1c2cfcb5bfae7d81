#pragma once

#include <functional>

#include "engine/core/work_flag.h"

namespace engine {

// The phases of one frame, in the order they run.
enum class FramePhase {
  Clocks,
  FixedSteps,
  UpdateTasks,
  Start,
  Input,
  Update,
  Routines,
  Tweens,
  Animation,
  LateUpdate,
  Render,
  EndOfFrame,
  Count
};

// The named steps of the frame, in the order they run, each inside one phase. A facility hooks
// its work to its own step, so the order between facilities is this list and nothing else. The
// step named like its phase is the phase's general step (where AddHook(FramePhase) puts a hook);
// hooks of one step run in the order they were added.
enum class FrameStep {
  Clocks,
  FixedSteps,
  // UpdateTasks: completions that resume tasks first, then the polled waits.
  AssetLoads,
  SceneLoads,
  SdkDeliveries,
  UpdateTasks,
  TaskWaits,
  // Start
  WorldStarts,
  Start,
  Input,
  // Update
  WorldUpdate,
  Update,
  Routines,
  Tweens,
  // Animation
  LegacyAnimations,
  Animators,
  SkeletonAnimations,
  ParticleSystems,
  Trails,
  Animation,
  // LateUpdate
  WorldLateUpdate,
  LateUpdate,
  Render,
  // EndOfFrame: waits, then routines, then deferred destruction.
  EndOfFrame,
  EndOfFrameWaits,
  EndOfFrameRoutines,
  Destroy,
  Count
};

// The parts of one fixed step, in order.
enum class FixedPhase { FixedUpdate, Physics, Tasks, Count };

// When a facility's state is reset between tests, in order: what runs on (tweens, routines and
// task frames, which hold components and wait on each other: tweens' waiters live in task
// frames), then process-wide services and stand-ins, then content, then the scenes' lists and
// the scenes themselves, and the clocks last. Resets of one stage run in the order added and
// must not depend on each other.
enum class ResetStage {
  Tweens,
  Routines,
  Tasks,
  Services,
  Content,
  SceneLoads,
  World,
  Scenes,
  Clocks,
  Count
};

// Who hears the application's pause, focus and quit first: the behaviours, then the services.
enum class AppEventStage { Behaviours, Services, Count };

// The frame loop. Facilities hook their work into phases once, at start-up; each keeps its
// own state and registers a reset that tests run between cases.
class Runtime {
 public:
  // Runs one frame with the given unscaled delta (seconds).
  static void Step(float deltaTime);
  static void StepFrames(int frames, float deltaTime);

  using Hook = std::function<void()>;
  // work: a flag the facility keeps true while it has anything to do; while it is false the
  // hook is skipped, and an idle facility costs the frame nothing. Null: always runs.
  static void AddHook(FrameStep step, Hook hook, const WorkFlag* work = nullptr);
  // In the phase's general step.
  static void AddHook(FramePhase phase, Hook hook, const WorkFlag* work = nullptr);
  // work: as for AddHook; an idle fixed hook is skipped while fixed time still advances.
  static void AddFixedHook(FixedPhase phase, Hook hook, const WorkFlag* work = nullptr);
  static void AddReset(ResetStage stage, Hook reset);
  static void ResetAll();

  // Application state, raised by the runner.
  static void SetPaused(bool paused);
  static void SetFocused(bool focused);
  static bool paused();
  static bool focused();
  // Raises OnApplicationQuit and the quit listeners once; the runner then stops.
  static void Quit();
  static bool quitting();
  // A quit asked for by the game (Application.Quit); the runner honours it after the frame.
  static void RequestQuit();
  static bool quitRequested();

  static void AddPauseListener(std::function<void(bool)> listener,
                               AppEventStage stage = AppEventStage::Services);
  static void AddFocusListener(std::function<void(bool)> listener,
                               AppEventStage stage = AppEventStage::Services);
  static void AddQuitListener(Hook listener, AppEventStage stage = AppEventStage::Services);

  // The phase currently running (Count between frames).
  static FramePhase currentPhase();
};

}  // namespace engine
