#include "mechanics/hold/hold_to_rotate.h"

#include <cmath>
#include <string>
#include <vector>

#include "tests/mechanics/tap/tap_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::HoldToRotate;
using platform::HapticStrength;

constexpr float kFrameTurn = HoldToRotate::kDegreesPerSecond / 60.f;

// A wheel at the origin that a finger selects by going down on it.
class HoldTest : public TapTest {
 protected:
  void SetUp() override {
    TapTest::SetUp();
    GameObject* wheel = Node("Wheel");
    wheel->AddComponent<engine::BoxCollider2D>()->SetSize({2.f, 2.f});
    step = Add<HoldToRotate>("Hold");
    step->selectable = wheel->AddComponent<engine::SelectableObject>();
    step->rotateObject = wheel->transform();
    step->rotateTimeInterval = 2.f;
    step->maxOffsetScale = 0.5f;
    step->rotateSFX = "spin";
    step->completeSFX = "done";
    Wake();
  }
  // Holds a finger on the wheel for `frames` frames (the down frame included), then lifts it.
  void Hold(int frames, int finger = 0) {
    fingers->Down(finger, ScreenOf({0.f, 0.f, 0.f}));
    Step(frames);
    fingers->Up(finger);
    Step();
  }
  float Angle() const { return step->rotateObject->eulerAngles().z; }
  float Scale() const { return step->rotateObject->localScale().x; }

  HoldToRotate* step = nullptr;
};

TEST_F(HoldTest, SpinsAndSwellsWhileHeldUntilTheTimeIsUsedUp) {
  engine::Task<> run = Run(step);
  fingers->Down(0, ScreenOf({0.f, 0.f, 0.f}));
  const bool done = StepUntil([&] { return run.IsCompleted(); }, 200);
  ASSERT_TRUE(done);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // 2 s at 190 degrees a second: 380 degrees, read back as 20, give or take the frame in which
  // the summed frame times fall a hair short of 2 s.
  EXPECT_NEAR(Angle(), 20.f, kFrameTurn + 0.01f);
  EXPECT_LT(Scale(), 1.5f);
  EXPECT_GT(Scale(), 1.49f);
  EXPECT_EQ(step->rotateObject->localScale().z, 1.f);
  EXPECT_EQ(audio.Count("play done"), 1);
  EXPECT_EQ(audio.calls.back(), "play done");
  EXPECT_EQ(audio.Count("stop spin"), 1);
  EXPECT_EQ(audio.Count("play spin"), Haptics(HapticStrength::Medium));  // both on every counted frame
  EXPECT_GE(audio.Count("play spin"), 119);
}

TEST_F(HoldTest, ReleasingDeselectsAndKeepsTheTimeTheAngleAndTheScale) {
  engine::Task<> run = Run(step);
  Hold(60);
  EXPECT_FALSE(step->selectable->isSelected());
  EXPECT_EQ(audio.calls.back(), "stop spin");
  const float angle = Angle();
  const float scale = Scale();
  const float time = step->currentRotateTime;
  EXPECT_NEAR(time, 1.f, 0.02f);
  EXPECT_NEAR(angle, 190.f, 4.f);
  Step(30);  // not held: nothing moves
  EXPECT_EQ(Angle(), angle);
  EXPECT_EQ(Scale(), scale);
  Hold(62);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_NEAR(Angle(), 20.f, kFrameTurn + 0.01f);
}

TEST_F(HoldTest, AFingerOffTheObjectDoesNothingAndTwoFingersCountTwice) {
  engine::Task<> run = Run(step);
  Hold(30);
  const float once = step->currentRotateTime;
  fingers->Down(1, ScreenOf({0.f, 3.f, 0.f}));  // selects nothing
  Step(30);
  EXPECT_EQ(step->currentRotateTime, once);
  // With the wheel held and another finger resting elsewhere, each frame counts twice.
  fingers->Down(0, ScreenOf({0.f, 0.f, 0.f}));
  Step();
  const float before = step->currentRotateTime;
  Step(10);
  EXPECT_NEAR(step->currentRotateTime - before, 20.f / 60.f, 1e-4f);
  EXPECT_FALSE(run.IsCompleted());
}

TEST_F(HoldTest, CancellingOrDestroyingMidHoldStopsTheSpinSound) {
  engine::Task<> run = Run(step);
  fingers->Down(0, ScreenOf({0.f, 0.f, 0.f}));
  Step(10);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_EQ(audio.calls.back(), "stop spin");

  audio.calls.clear();
  cancel = engine::CancellationTokenSource();
  engine::Task<> again = Run(step);
  Step(5);  // the finger is still down on the selected wheel
  ASSERT_FALSE(audio.calls.empty());
  engine::Object::Destroy(step);
  Step();
  EXPECT_EQ(audio.calls.back(), "stop spin");
  // The run ends with its step, which is then gone: the finger still down on the wheel spins
  // nothing any more.
  EXPECT_TRUE(again.IsCanceled());
  audio.calls.clear();
  Step(5);
  EXPECT_TRUE(audio.calls.empty());  // unhooked
}

}  // namespace
}  // namespace mechanics_test
