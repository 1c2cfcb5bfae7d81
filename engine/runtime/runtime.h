#pragma once

#include <functional>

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

// The parts of one fixed step, after FixedUpdate.
enum class FixedPhase { Physics, Tasks, Count };

// Order of hooks inside the end-of-frame phase: waits first, deferred destruction last.
constexpr int kEndOfFrameDestroyOrder = 1000;

// The frame loop. Facilities hook their work into phases once, at start-up; each keeps its
// own state and registers a reset that tests run between cases.
class Runtime {
 public:
  // Runs one frame with the given unscaled delta (seconds).
  static void Step(float deltaTime);
  static void StepFrames(int frames, float deltaTime);

  using Hook = std::function<void()>;
  static void AddHook(FramePhase phase, Hook hook, int order = 0);
  static void AddFixedHook(FixedPhase phase, Hook hook, int order = 0);
  // Resets run from low to high order.
  static void AddReset(Hook reset, int order = 0);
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

  static void AddPauseListener(std::function<void(bool)> listener);
  static void AddFocusListener(std::function<void(bool)> listener);
  static void AddQuitListener(Hook listener);

  // The phase currently running (Count between frames).
  static FramePhase currentPhase();
};

}  // namespace engine
