#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics2d.h"
#include "mechanics/path/drag_rotate.h"
#include "mechanics/path/drag_to_move_object_in_path.h"
#include "mechanics/path/drag_to_push.h"
#include "tests/mechanics/tap/tap_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::DragRotate;
using mechanics::DragToMoveObjectInPath;
using mechanics::DragToPush;
using mechanics::Orientation;
using platform::HapticStrength;

// ---- DragToPush

// A target above a resisting zone (0, 2) with its win height at 0, pushed by strokes on a selected
// grip; a weightless push-back body beside it.
class PushTest : public TapTest {
 protected:
  void Make(float startY, float speed) {
    GameObject* grip = Node("Grip");
    step = Add<DragToPush>("Push");
    step->selectable = grip->AddComponent<engine::SelectableObject>();
    GameObject* target = Node("Target");
    target->transform()->SetPosition({0.f, startY, 0.f});
    step->dragTarget = target->transform();
    GameObject* back = Node("PushBack");
    back->transform()->SetPosition({3.f, -3.f, 0.f});
    body = back->AddComponent<engine::Rigidbody2D>();
    body->SetGravityScale(0.f);
    step->pushBackObjRb = body;
    step->pushBackObj = back->transform();
    step->maxPushUp = 0.f;
    step->maxYPosition = 6.f;
    step->winYPosition = 0.f;
    step->touchYPosition = 2.f;
    step->speed = speed;
    step->pushSFX = "push";
    step->completePushSFX = "pushed";
    Wake();
  }
  float Y() const { return step->dragTarget->position().y; }

  DragToPush* step = nullptr;
  engine::Rigidbody2D* body = nullptr;
};

TEST_F(PushTest, EachCountedStrokeStepMovesTheTargetByTheRule) {
  struct Case {
    const char* what;
    float startY, speed;
    Vector2 move;  // pixels, in one update
    float y;       // after it
    int pulses;
  };
  const Case cases[] = {
      {"down above the zone", 3.f, 2.f, {0.f, -10.f}, 2.8f, 0},
      {"up above the zone", 3.f, 2.f, {0.f, 10.f}, 3.2f, 0},
      {"down in the zone resists", 1.f, 2.f, {0.f, -10.f}, 0.95f, 1},
      {"a slow push in the zone runs the other way", 1.f, 1.f, {0.f, -10.f}, 1.05f, 1},
      {"sideways moves nothing", 3.f, 2.f, {10.f, 0.f}, 3.f, 0},
      {"at the top it is held at the top", 6.5f, 2.f, {0.f, -10.f}, 5.8f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    cancel = engine::CancellationTokenSource();
    audio.calls.clear();
    Make(c.startY, c.speed);
    engine::Task<> run = Run(step);
    // Press, then select: the stroke starts from the down position.
    step->selectable->Select();
    fingers->Down(0, {500.f, 900.f});
    Step();
    fingers->Move(0, Vector2(500.f, 900.f) + c.move);
    Step();
    EXPECT_NEAR(Y(), c.y, 1e-4f);
    EXPECT_EQ(Haptics(HapticStrength::Medium), c.pulses);
    EXPECT_EQ(audio.Count("play push"), c.pulses);
    EXPECT_FALSE(run.IsCompleted());
    cancel.Cancel();
    Step();
  }
}

TEST_F(PushTest, TinyMovesAddUpUntilTheyCount) {
  Make(3.f, 2.f);
  engine::Task<> run = Run(step);
  step->selectable->Select();
  fingers->Down(0, {500.f, 900.f});
  Step();
  fingers->Move(0, {500.f, 899.8f});  // 0.04 px^2 since the last counted place
  Step();
  EXPECT_EQ(Y(), 3.f);
  fingers->Move(0, {500.f, 899.6f});  // 0.16 px^2 since it
  Step();
  EXPECT_NEAR(Y(), 2.8f, 1e-4f);
  fingers->Up(0);
  Step();
  EXPECT_FALSE(step->selectable->isSelected());  // a lift deselects
  cancel.Cancel();
  Step();
}

TEST_F(PushTest, CompletesOneCountedStepAfterReachingTheWinHeightAndSnapsToIt) {
  Make(0.05f, 2.f);
  engine::Task<> run = Run(step);
  step->selectable->Select();
  fingers->Down(0, {500.f, 900.f});
  Step();
  fingers->Move(0, {500.f, 890.f});  // the resisting step: 0.05 down, onto 0
  Step();
  EXPECT_NEAR(Y(), 0.f, 1e-6f);
  EXPECT_FALSE(step->completed);
  fingers->Move(0, {500.f, 880.f});  // noticed now; no further step
  Step();
  EXPECT_TRUE(step->completed);
  EXPECT_EQ(Y(), 0.f);
  EXPECT_EQ(audio.Count("play pushed"), 1);
  fingers->Up(0);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());

  // The flag is never cleared: a second run ends at its first frame.
  engine::Task<> again = Run(step);
  Step();
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

TEST_F(PushTest, AnyFingerUpdateKicksThePushBackBodyUntilItIsAboveItsHeight) {
  Make(3.f, 2.f);
  engine::Task<> run = Run(step);
  fingers->Down(1, {100.f, 100.f});  // not on the grip, nothing selected
  Step();
  const float once = body->velocity().y;
  EXPECT_FLOAT_EQ(once, 2.f);  // (0, 2) on a body of mass 1
  Step(2);
  EXPECT_NEAR(body->velocity().y, 3.f * once, 1e-3f);  // the impulses add up
  body->transform()->SetPosition({3.f, 0.5f, 0.f});
  Step();
  EXPECT_EQ(body->velocity().y, 0.f);
  EXPECT_EQ(Y(), 3.f);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
}

// ---- DragToMoveObjectInPath

TEST(PathBezier, PlacesTheProgressOnTheCurveAndClampsIt) {
  const Vector3 a(0.f, 0.f, 3.f), b(1.f, 2.f, 3.f), c(2.f, 0.f, 3.f);
  struct Case {
    float t;
    Vector2 at;
  };
  for (const Case& k : {Case{0.f, {0.f, 0.f}}, Case{0.5f, {1.f, 1.f}}, Case{0.25f, {0.5f, 0.75f}},
                        Case{1.f, {2.f, 0.f}}, Case{-1.f, {0.f, 0.f}}, Case{2.f, {2.f, 0.f}}}) {
    const Vector2 p = DragToMoveObjectInPath::Bezier(k.t, a, b, c);
    EXPECT_NEAR(p.x, k.at.x, 1e-6f) << k.t;
    EXPECT_NEAR(p.y, k.at.y, 1e-6f) << k.t;
  }
}

// A horizontal handle between x = -2 and 2 moves a car on the arc (-4, 0) .. (0, 4) .. (4, 0).
class PathTest : public TapTest {
 protected:
  void Make(float targetProgress) {
    GameObject* handle = Node("Handle");
    handle->transform()->SetPosition({0.f, -5.f, 0.f});
    step = Add<DragToMoveObjectInPath>("Path");
    step->dragTransform = handle->transform();
    step->selectable = handle->AddComponent<engine::SelectableObject>();
    step->draggable = handle->AddComponent<mechanics::Draggable>();
    step->targetProgress = targetProgress;
    GameObject* car = Node("Car");
    car->transform()->SetPosition({-4.f, 0.f, 5.f});
    step->moveObject = car->transform();
    step->moveObjectTargetRotation = 90.f;
    step->orientation = Orientation::Horizontal;
    step->limitXLeft = -2.f;
    step->limitXRight = 2.f;
    step->point1 = Node("P1")->transform();
    step->point2 = Node("P2")->transform();
    step->point3 = Node("P3")->transform();
    step->point1->SetPosition({-4.f, 0.f, 0.f});
    step->point2->SetPosition({0.f, 4.f, 0.f});
    step->point3->SetPosition({4.f, 0.f, 0.f});
    Wake();
  }
  // Puts the handle at x and lets one finger update see it.
  void HandleAt(float x) {
    step->dragTransform->SetPosition({x, -5.f, 0.f});
    Step();
  }
  Vector3 Car() const { return step->moveObject->position(); }

  DragToMoveObjectInPath* step = nullptr;
};

TEST_F(PathTest, TheHandleGivesAProgressThatPlacesAndTurnsTheObject) {
  Make(1.f);
  EXPECT_TRUE(step->draggable->LockY);
  EXPECT_FALSE(step->draggable->LockX);
  engine::Task<> run = Run(step);
  fingers->Down(1, {100.f, 100.f});
  HandleAt(0.f);
  EXPECT_FLOAT_EQ(step->progress, 0.5f);
  EXPECT_NEAR(Car().x, 0.f, 1e-5f);
  EXPECT_NEAR(Car().y, 2.f, 1e-5f);
  EXPECT_EQ(Car().z, 0.f);
  EXPECT_NEAR(step->moveObject->eulerAngles().z, 45.f, 1e-3f);
  HandleAt(3.f);  // beyond the right limit: pulled back onto it
  EXPECT_EQ(step->dragTransform->position().x, 2.f);
  EXPECT_EQ(step->progress, 1.f);
  EXPECT_NEAR(Car().x, 4.f, 1e-5f);
  HandleAt(-9.f);
  EXPECT_EQ(step->dragTransform->position().x, -2.f);
  EXPECT_EQ(step->progress, 0.f);
  EXPECT_FALSE(run.IsCompleted());
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step->selectable->enabled());  // the handle is done with, cancelled or not
  const float progress = step->progress;
  step->dragTransform->SetPosition({1.f, -5.f, 0.f});
  Step();
  EXPECT_EQ(step->progress, progress);  // unhooked
}

TEST_F(PathTest, AReleaseWithinTheWindowCompletes) {
  struct Case {
    float handleX;  // progress (x + 2) / 4
    float target;
    bool wins;
  };
  const Case cases[] = {{-2.f, 0.008f, true},
                        {-2.f, 0.0081f, false},
                        {0.f, 0.5f, true},
                        {0.f, 0.51f, false},
                        {2.f, 0.995f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.handleX << " for " << c.target);
    TearDown();
    SetUp();
    cancel = engine::CancellationTokenSource();
    Make(c.target);
    engine::Task<> run = Run(step);
    fingers->Down(1, {100.f, 100.f});
    HandleAt(c.handleX);
    step->selectable->Select();
    fingers->Up(1);  // any finger's lift deselects
    Step(2);
    EXPECT_FALSE(step->selectable->isSelected());
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.wins);
    if (!c.wins) {
      cancel.Cancel();
      Step();
      continue;
    }
    EXPECT_FALSE(step->selectable->enabled());
    engine::Task<> again = Run(step);  // never cleared: the second run ends at once
    Step();
    EXPECT_TRUE(again.IsCompletedSuccessfully());
  }
}

// ---- DragRotate

TEST(RotateWindow, AcceptsTheWindowWithItsWrapRules) {
  struct Case {
    float win, delta, angle;
    bool in;
  };
  const Case cases[] = {
      {5.f, 10.f, 0.f, true},      {5.f, 10.f, 14.9f, true},    {5.f, 10.f, 15.f, false},
      {5.f, 10.f, 355.f, false},   {-30.f, 10.f, 320.f, false}, {-30.f, 10.f, 320.5f, true},
      {-30.f, 10.f, 339.5f, true}, {-30.f, 10.f, 340.f, false}, {0.f, 10.f, 0.f, true},
      {0.f, 10.f, 9.9f, true},     {0.f, 10.f, 10.f, false},    {0.f, 10.f, 350.f, false},
      {0.f, 10.f, 350.5f, true},   {90.f, 5.f, 92.f, true},     {90.f, 5.f, 96.f, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DragRotate::InWinWindow(c.angle, c.win, c.delta), c.in)
        << c.win << " +- " << c.delta << " at " << c.angle;
}

// A dial at the origin, grabbed through a 2 x 2 area on it; a finger circles it at 300 pixels.
class DragRotateTest : public TapTest {
 protected:
  void Make(float winAngle, float delta) {
    GameObject* dial = Node("Dial");
    step = Add<DragRotate>("Rotate");
    step->selectArea = Area("Grip", {0.f, 0.f, 0.f}, {2.f, 2.f});
    step->rotatedTransform = dial->transform();
    step->winAngle = winAngle;
    step->delta = delta;
    step->dragSound = "creak";
    Wake();
  }
  Vector2 Around(float degrees, float radius = 300.f) const {
    const float r = degrees * 3.14159265f / 180.f;
    const Vector2 pivot = ScreenOf({0.f, 0.f, 0.f});
    // 0 degrees straight up, counter-clockwise positive.
    return pivot + Vector2(-std::sin(r) * radius, std::cos(r) * radius);
  }
  // Grabs the dial on its area, then goes round by `step` degrees a frame for `frames` frames.
  void Circle(float from, float by, int frames) {
    fingers->Down(0, ScreenOf({0.f, 0.f, 0.f}));
    Step();
    fingers->Move(0, Around(from));
    Step();
    for (int i = 1; i <= frames; ++i) {
      fingers->Move(0, Around(from + by * i));
      Step();
    }
  }
  float Angle() const { return step->rotatedTransform->eulerAngles().z; }

  DragRotate* step = nullptr;
};

TEST_F(DragRotateTest, TurnsAtItsOwnSpeedTheWayTheFingerTurns) {
  Make(180.f, 5.f);
  engine::Task<> run = Run(step);
  EXPECT_NEAR(Angle(), 50.f, 1e-4f);  // the start angle
  // The first move, from the grab on the pivot itself (angle 0) out to 10 degrees, turns it
  // counter-clockwise too.
  const float afterGrab = 50.f + 0.5f;
  Circle(10.f, 1.f, 20);  // slow, counter-clockwise
  EXPECT_NEAR(Angle(), afterGrab + 20 * 0.5f, 1e-3f);
  const float slow = Angle();
  for (int i = 1; i <= 20; ++i) {  // fast, the same way
    fingers->Move(0, Around(30.f + 7.f * i));
    Step();
  }
  EXPECT_NEAR(Angle(), slow + 20 * 0.5f, 1e-3f);
  for (int i = 1; i <= 10; ++i) {  // back, clockwise
    fingers->Move(0, Around(170.f - 5.f * i));
    Step();
  }
  EXPECT_NEAR(Angle(), slow + 5.f, 1e-3f);
  EXPECT_EQ(Haptics(HapticStrength::Light), audio.Count("play creak"));
  fingers->Up(0);
  Step();
  EXPECT_EQ(audio.calls.back(), "stop creak");
  EXPECT_FALSE(step->completed);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
}

TEST_F(DragRotateTest, AReleaseInTheWindowCompletesAndSnapsToTheWinAngle) {
  Make(60.f, 15.f);  // the start angle 50 already lies in it
  engine::Task<> run = Run(step);
  fingers->Down(3, {100.f, 100.f});  // a finger that never grabbed the dial
  Step();
  fingers->Up(3);
  Step();
  EXPECT_TRUE(step->completed);
  EXPECT_EQ(audio.calls.back(), "stop creak");
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  Step(30);
  EXPECT_NEAR(Angle(), 60.f, 1e-3f);
}

TEST_F(DragRotateTest, CancellingWhileTurningStopsTheDragSound) {
  Make(180.f, 5.f);
  engine::Task<> run = Run(step);
  Circle(10.f, 2.f, 5);
  ASSERT_EQ(audio.calls.back(), "play creak");
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_EQ(audio.calls.back(), "stop creak");
  const float angle = Angle();
  fingers->Move(0, Around(40.f));
  Step();
  EXPECT_EQ(Angle(), angle);  // unhooked
}

}  // namespace
}  // namespace mechanics_test
