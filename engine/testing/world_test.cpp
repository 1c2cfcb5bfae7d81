/*
 * Brings the process-wide state to a known point around each test and advances the game in frames
 * of fixed length.
 */
#include "engine/testing/world_test.h"

#include "engine/math/random.h"
#include "engine/testing/fingers.h"
#include "engine/ui/event_system.h"

namespace engine::testing {

void ResetWorld() {
  Runtime::ResetAll();
  Log::Reset();
  Log::ClearSinks();
  Random::InitState(12345);
}

void WorldTest::SetUp() {
  dataDir = std::make_unique<TempDataDir>();
  ResetWorld();
  // As at start-up: fingers reach the interface (a test may have set another hit test).
  UI::ConnectFingers();
  log = std::make_shared<CaptureLogSink>();
  // Has to follow ResetWorld, which clears the sinks.
  Log::AddSink(log, true);
  mainCamera = CreateMainCamera();
}

void WorldTest::TearDown() {
  ResetWorld();
  Log::Reset();
  dataDir.reset();
}

void WorldTest::Step(int frames) { Runtime::StepFrames(frames, kFrame); }

// The last check comes after the final step: a limit of 600 runs at most 600 frames but may call
// the predicate 601 times.
bool WorldTest::StepUntil(const std::function<bool()>& predicate, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (predicate()) return true;
    Step();
  }
  return predicate();
}

}  // namespace engine::testing
