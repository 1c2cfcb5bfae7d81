/*
 * Tests two steps that wait for a physical gesture: a swipe in a given direction that starts
 * inside an area, and a shake of the device above a threshold. Each test starts a run, feeds
 * touches or accelerometer readings frame by frame, and checks both the step's flag and the state
 * of the run. The flag comes first and the run ends on a later frame, so many checks take one more
 * step. A cancellation source that was used is replaced before the next case starts.
 */
#include "mechanics/gesture/swipe_steps.h"

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/tasks/routine.h"
#include "tests/mechanics/gesture/gesture_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::ShakeDevice;
using mechanics::Swipe;
using scripting::SwipeDirection;

// The starting area is 2 x 2 at the origin: pixels 444..636 by 864..1056.
class SwipeTest : public GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    area = Area("Start", {0.f, 0.f, 0.f}, {2.f, 2.f});
  }
  Swipe* Make(const std::string& name, SwipeDirection direction) {
    auto* step = Add<Swipe>(name);
    step->startingArea = area;
    step->direction = direction;
    // Every step made here adds to the same counter, so a test with several cases resets it for
    // each one.
    step->OnSwipeComplete.Add([this] { ++completions; });
    return step;
  }
  // Down, a move and the lift over three frames: a swipe by `delta` pixels.
  void SwipeFrom(const Vector2& from, const Vector2& delta) {
    fingers->Down(0, from);
    // A frame after each change lets the press, the move and the lift arrive as separate updates.
    Step();
    fingers->Move(0, from + delta);
    Step();
    fingers->Up(0);
    Step();
  }

  const Vector2 kCentre{540.f, 960.f};
  scripting::BoxArea* area = nullptr;
  int completions = 0;
};

TEST_F(SwipeTest, TheDirectionComesFromTheScreenDeltaAndTheSwipeMustStartInside) {
  struct Case {
    const char* name;
    Vector2 from;
    Vector2 delta;
    bool overInterface;
    SwipeDirection wanted;
    bool counts;
  };
  // Above the area, whose top edge is at 1056. The case that uses it moves by -240 and so ends at
  // 960, the very centre, which must not count.
  const Vector2 outside{540.f, 1200.f};
  // The larger component of the delta decides the axis and its sign the direction, with a tie
  // going to horizontal: {200, 200} is right, {200, 201} is up, and {10, -300} is down in spite of
  // its sideways drift.
  const std::vector<Case> cases = {
      {"up", kCentre, {0.f, 300.f}, false, SwipeDirection::Up, true},
      {"down", kCentre, {10.f, -300.f}, false, SwipeDirection::Down, true},
      {"right", kCentre, {300.f, -20.f}, false, SwipeDirection::Right, true},
      {"left", kCentre, {-300.f, 0.f}, false, SwipeDirection::Left, true},
      {"a tie is horizontal: right", kCentre, {200.f, 200.f}, false, SwipeDirection::Right, true},
      {"a tie is horizontal: left", kCentre, {-200.f, -200.f}, false, SwipeDirection::Left, true},
      {"a tie is not up", kCentre, {200.f, 200.f}, false, SwipeDirection::Up, false},
      {"just steeper than a tie is up", kCentre, {200.f, 201.f}, false, SwipeDirection::Up, true},
      {"the wrong way", kCentre, {0.f, 300.f}, false, SwipeDirection::Down, false},
      {"started outside, ended inside", outside, {0.f, -240.f}, false, SwipeDirection::Down, false},
      {"started inside, ended far outside", kCentre, {0.f, 800.f}, false, SwipeDirection::Up, true},
      {"over the interface", kCentre, {0.f, 300.f}, true, SwipeDirection::Up, false},
  };
  Wake();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    completions = 0;
    Swipe* step = Make(c.name, c.wanted);
    engine::Task<> run = Run(step);
    // The whole swipe over the interface, not only its start.
    if (c.overInterface) engine::TouchInput::SetOverInterfaceTest([](Vector2) { return true; });
    SwipeFrom(c.from, c.delta);
    // The test hook is static, so it is removed before it can affect the next case.
    engine::TouchInput::SetOverInterfaceTest(nullptr);
    Step();
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.counts);
    EXPECT_EQ(completions, c.counts ? 1 : 0);
    // Ends the runs that did not count; a run left waiting would also hear the swipes of the cases
    // that follow.
    cancel.Cancel();
    Step();
    EXPECT_EQ(step->Completed(), c.counts) << "a cancelled swipe does not exit";
    cancel = engine::CancellationTokenSource();
    engine::Object::Destroy(step->gameObject());
  }
}

TEST_F(SwipeTest, AWrongSwipeInTheSameFrameClearsARightOne) {
  Swipe* step = Make("Swipe", SwipeDirection::Right);
  Wake();
  engine::Task<> run = Run(step);
  fingers->Down(0, kCentre).Down(1, kCentre + Vector2(0.f, 50.f));
  Step();
  // Finger 0 moves 300 pixels right and finger 1 moves 300 pixels left, from its own start 50
  // pixels higher. Both lift in one frame, and the left swipe takes back the flag set by the right
  // one.
  fingers->Move(0, kCentre + Vector2(300.f, 0.f)).Move(1, kCentre + Vector2(-300.f, 50.f));
  Step();
  fingers->Up(0).Up(1);
  Step();
  EXPECT_FALSE(step->IsComplete());
  Step(2);
  EXPECT_FALSE(run.IsCompleted());
  // The run was still waiting, not failed: a single correct swipe now completes it.
  SwipeFrom(kCentre, {300.f, 0.f});
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(SwipeTest, ACancelledSwipeLeavesUnhooked) {
  Swipe* step = Make("Swipe", SwipeDirection::Up);
  Wake();
  engine::Task<> run = Run(step);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  SwipeFrom(kCentre, {0.f, 300.f});
  EXPECT_FALSE(step->IsComplete());
  EXPECT_EQ(completions, 0);
}

// Adds nothing to the fixture; it gives the shake tests a suite name of their own.
class ShakeTest : public GestureTest {};

TEST_F(ShakeTest, AShakeHarderThanTheThresholdCompletesWithAVibration) {
  struct Case {
    const char* name;
    float threshold;
    Vector3 reading;
    bool completes;
  };
  // The length of the reading must be strictly greater than the threshold. {1, 2, 2} has length 3
  // and does not pass a threshold of 3, while {0, 0.1, -2} has about 2.0025 and passes 2. Gravity
  // is part of the reading, so a device at rest already measures 1.
  const std::vector<Case> cases = {
      {"at rest, threshold 2", 2.f, {0.f, 0.f, -1.f}, false},
      {"exactly the threshold", 2.f, {0.f, 0.f, -2.f}, false},
      {"exactly the threshold over three axes", 3.f, {1.f, 2.f, 2.f}, false},
      {"just above it", 2.f, {0.f, 0.1f, -2.f}, true},
      {"at rest with a threshold below one g", 0.9f, {0.f, 0.f, -1.f}, true},
  };
  Wake();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Vibration::Reset();
    // Set before the run starts, so that its first frame already sees this reading.
    engine::Input::SetAcceleration(c.reading);
    auto* step = Add<ShakeDevice>(c.name);
    step->accelerationMagnitude = c.threshold;
    engine::Task<> run = Run(step);
    Step();
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.completes) << "done at the first frame or never";
    // Further frames with the same reading must neither complete a weak shake late nor vibrate a
    // second time.
    Step(5);
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.completes);
    EXPECT_EQ(platform::Vibration::Recorder().Count("Vibrate"), c.completes ? 1 : 0);
    cancel.Cancel();
    Step();
    // Unlike a cancelled swipe, which does not exit.
    EXPECT_TRUE(run.IsCompletedSuccessfully()) << "a cancelled shake exits as completed";
    EXPECT_TRUE(step->Completed());
    EXPECT_EQ(engine::Timing::RunningCount(), 0) << "the watch stops with the run";
    cancel = engine::CancellationTokenSource();
  }
}

TEST_F(ShakeTest, AShakeLaterInTheRunIsSeenOnItsFrame) {
  auto* step = Add<ShakeDevice>("Shake");
  step->accelerationMagnitude = 1.5f;
  Wake();
  engine::Input::SetAcceleration({0.f, 0.f, -1.f});
  engine::Task<> run = Run(step);
  Step(10);
  EXPECT_FALSE(run.IsCompleted());
  // The length is the root of 2.25 + 0.25 + 1, about 1.87. No single axis is above 1.5, so only
  // the combined length can pass the threshold.
  engine::Input::SetAcceleration({1.5f, 0.5f, -1.f});
  Step();
  EXPECT_TRUE(step->IsComplete());
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(platform::Vibration::Recorder().Count("Vibrate"), 1);
}

}  // namespace
}  // namespace mechanics_test
