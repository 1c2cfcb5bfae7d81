/*
 * Holds the frame loop's counters and settings in one static state. Runtime::Step advances the
 * counters through friendship, and other code reads them through the getters. Totals are doubles,
 * narrowed by the float getters, so small deltas still add up in long runs.
 */
#pragma once

namespace engine {

struct TimeState {
  // Capped, then scaled: a 1 s frame at scale 0.5 gives 1/3 * 0.5 = 1/6 s. Equals fixedDeltaTime
  // while a fixed step runs.
  float deltaTime = 0.f;
  float unscaledDeltaTime = 0.f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  // Scaled time not yet spent on fixed steps: 0.05 s with a 0.02 s step runs two and leaves 0.01
  // s.
  double fixedAccumulator = 0.0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.f;
  float maximumDeltaTime = 1.f / 3.f;
  int frameCount = 0;
  int targetFrameRate = -1;
  bool inFixedTimeStep = false;
};

// Virtual time of the frame loop. The runner chooses each frame's delta; nothing sleeps.
class Time {
 public:
  static float deltaTime() { return s_.deltaTime; }
  static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
  static float time() { return static_cast<float>(s_.time); }
  static float unscaledTime() { return static_cast<float>(s_.unscaledTime); }
  static double timeAsDouble() { return s_.time; }
  static double unscaledTimeAsDouble() { return s_.unscaledTime; }
  // Since start-up, whatever the time scale.
  static float realtimeSinceStartup() { return static_cast<float>(s_.unscaledTime); }
  static float fixedDeltaTime() { return s_.fixedDeltaTime; }
  // Zero or less keeps the present step.
  static void SetFixedDeltaTime(float dt) { s_.fixedDeltaTime = dt > 0.f ? dt : s_.fixedDeltaTime; }
  static float fixedTime() { return static_cast<float>(s_.fixedTime); }
  static bool inFixedTimeStep() { return s_.inFixedTimeStep; }
  static float timeScale() { return s_.timeScale; }
  static void SetTimeScale(float scale) { s_.timeScale = scale < 0.f ? 0.f : scale; }
  static int frameCount() { return s_.frameCount; }
  static float maximumDeltaTime() { return s_.maximumDeltaTime; }
  static int targetFrameRate() { return s_.targetFrameRate; }
  static void SetTargetFrameRate(int fps) { s_.targetFrameRate = fps; }

  // Settings such as the time scale return to their defaults too.
  static void Reset() { s_ = TimeState{}; }

 private:
  friend class Runtime;
  static inline TimeState s_{};
};

}  // namespace engine
