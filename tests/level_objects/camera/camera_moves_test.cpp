/*
 * Drives the camera components with simulated fingers and counted frames, then reads back the
 * camera's position and the fit's units size. A test fills in a component's fields, calls Wake,
 * and then either moves fingers or starts the component with Run, letting frames pass with Step
 * before it checks. Rates per second turn into steps per frame at 60 frames a second.
 */
#include "level_objects/camera/camera_moves.h"

#include <gtest/gtest.h>

#include "engine/render/camera_fit.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using level_objects::CameraMoves::MoveAndZoomCameraComponent;
using level_objects::CameraMoves::MoveCameraByTween;
using level_objects::CameraMoves::ZoomCamera;

// The main camera with a fit of 10 units, and a level root that wakes the components.
class CameraMovesTest : public mechanics_test::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    fit = mainCamera->gameObject()->AddComponent<engine::CameraFit>();
  }
  Vector3 Cam() const { return mainCamera->transform()->position(); }

  // Fields are set before Wake, and one frame passes before the caller touches a finger. With
  // these values one pan step is 0.5 units and one zoom step is 6 / 60 = 0.1.
  MoveAndZoomCameraComponent* PanZoom() {
    auto* c = Add<MoveAndZoomCameraComponent>("PanZoom");
    c->minOffset = {-1.f, -1.f, 0.f};
    c->maxOffset = {1.f, 1.f, 0.f};
    c->cameraDistance = 0.5f;
    c->speed = 1.f;
    c->speedZoom = 6.f;
    c->minUnitZoom = 9.f;
    c->maxUnitZoom = 11.f;
    Wake();
    Step();
    return c;
  }

  engine::CameraFit* fit = nullptr;
};

TEST_F(CameraMovesTest, DraggingRightMovesTheCameraLeftOneStepPerUpdateInsideTheBounds) {
  PanZoom();
  fingers->Down(0, {500.f, 500.f});
  Step();
  const float expected[] = {-0.5f, -1.f, -1.f};  // the third step is held by the bounds
  float x = 600.f;
  for (float want : expected) {
    fingers->Move(0, {x, 500.f});
    Step();
    EXPECT_NEAR(Cam().x, want, 1e-4f);
    x += 100.f;
  }
  // A finger held still gives an update without a direction: no step.
  Step(3);
  EXPECT_NEAR(Cam().x, -1.f, 1e-4f);
  // Down and left: the camera goes up and right by one step along the finger's direction.
  fingers->Move(0, {x - 200.f, 300.f});
  // The last point was (800, 500) and x is now 900, so the finger went to (700, 300): a move of
  // (-100, -200), or (-0.447, -0.894) at length 1. The camera takes 0.5 of the opposite, ending
  // near (-0.776, 0.447).
  Step();
  EXPECT_NEAR(Cam().y, 0.5f * 0.89443f, 1e-3f);
  EXPECT_NEAR(Cam().x, -1.f + 0.5f * 0.44721f, 1e-3f);
  fingers->Up(0);
  Step();
  EXPECT_NEAR(Cam().z, -10.f, 1e-5f);
}

TEST_F(CameraMovesTest, APressThatSelectsAnObjectDoesNotPan) {
  Pickable("Box", {0.f, 0.f, 0.f});
  PanZoom();
  const Vector2 on = ScreenOf({0.f, 0.f, 0.f});
  fingers->Down(0, on);
  Step();
  fingers->Move(0, {on.x + 100.f, on.y});
  Step();
  // Two moves of 100 pixels would put the camera at -1 if the press had started on empty ground.
  fingers->Move(0, {on.x + 200.f, on.y});
  Step();
  EXPECT_NEAR(Cam().x, 0.f, 1e-5f);
}

// Three fingers zoom; finger 0 moving meanwhile does not pan. Rows: how far fingers 1 and 2
// spread (negative: closing), and the units size after one frame.
TEST_F(CameraMovesTest, ThreeFingersZoomWithADeadBandAndNeverPan) {
  struct Row {
    float spread;
    float size;
  };
  const float step = 6.f / 60.f;
  const Row rows[] = {{0.05f, 10.f}, {-0.05f, 10.f}, {40.f, 10.f - step}, {-40.f, 10.f + step}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.spread);
    fit->SetUnitsSize(10.f);
    auto* c = PanZoom();
    fingers->Down(0, {500.f, 500.f}).Down(1, {300.f, 900.f}).Down(2, {700.f, 900.f});
    Step();
    EXPECT_TRUE(c->isZooming);
    EXPECT_TRUE(fit->ContinuousRefit());
    // Fingers 1 and 2 each take half of the spread, so a row of 40 widens their gap from 400 to
    // 440. Finger 0 jumps 300 pixels in the same frame, which would show in Cam().x if panning
    // were still on.
    fingers->Move(0, {800.f, 500.f}).Move(1, {300.f - row.spread / 2.f, 900.f});
    fingers->Move(2, {700.f + row.spread / 2.f, 900.f});
    Step();
    EXPECT_NEAR(fit->UnitsSize(), row.size, 1e-4f);
    EXPECT_NEAR(Cam().x, 0.f, 1e-5f);
    fingers->Up(0).Up(1).Up(2);
    Step(2);
    EXPECT_FALSE(c->isZooming);
    EXPECT_FALSE(fit->ContinuousRefit());
    // The next row adds its own component; this one must be gone or two would answer the same
    // fingers.
    engine::Object::Destroy(c->gameObject());
    Step();
  }
}

TEST_F(CameraMovesTest, TheZoomStaysInsideItsLimits) {
  PanZoom();
  fingers->Down(0, {500.f, 500.f}).Down(1, {500.f, 900.f}).Down(2, {500.f, 1000.f});
  Step();
  // At 0.1 a frame, 40 frames could zoom by 4 units, but the size must stop at 9 after one. The 80
  // closing frames could add 8 and must stop at 11.
  for (int i = 0; i < 40; ++i) {
    fingers->Move(2, {500.f, 1000.f + 10.f * static_cast<float>(i + 1)});
    Step();
  }
  EXPECT_FLOAT_EQ(fit->UnitsSize(), 9.f);
  for (int i = 0; i < 80; ++i) {
    fingers->Move(2, {500.f, 1400.f - 5.f * static_cast<float>(i + 1)});
    Step();
  }
  EXPECT_FLOAT_EQ(fit->UnitsSize(), 11.f);
  EXPECT_NEAR(Cam().x, 0.f, 1e-5f);
}

TEST_F(CameraMovesTest, ZoomStepsOncePerFrameAndStopsAboveTheTarget) {
  fit->SetUnitsSize(5.f);
  auto* zoom = Add<ZoomCamera>("Zoom");
  zoom->zoomStep = 0.2f;
  zoom->zoomValue = 0.5f;
  Wake();
  engine::Task<> run = Run(zoom);
  // The target is 5 + 0.5 = 5.5, and the size goes past it to 5.6 instead of being cut to fit. The
  // check comes before Step, so the first step must already be made when Run returns.
  for (float want : {5.2f, 5.4f, 5.6f}) {
    EXPECT_NEAR(fit->UnitsSize(), want, 1e-4f);
    EXPECT_TRUE(fit->ContinuousRefit());
    Step();
  }
  Step(2);
  EXPECT_NEAR(fit->UnitsSize(), 5.6f, 1e-4f);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(zoom->completed);
  EXPECT_FALSE(fit->ContinuousRefit());
}

TEST_F(CameraMovesTest, ZoomToDefaultReturnsToTheSizeOfTheLevelsCreation) {
  auto* zoom = Add<ZoomCamera>("Zoom");
  zoom->zoomStep = 0.25f;
  zoom->toDefaultZoom = true;
  Wake();
  // Set after Wake, so the default has to be the 10 noted earlier, not the size when the run
  // starts.
  fit->SetUnitsSize(11.f);
  engine::Task<> run = Run(zoom);
  EXPECT_TRUE(StepUntil([&] { return run.IsCompleted(); }));
  EXPECT_NEAR(fit->UnitsSize(), 10.f, 1e-4f);
}

TEST_F(CameraMovesTest, MoveByTweenGoesBackToWhereTheCameraStoodAndCompletesAfterItsDuration) {
  auto* move = Add<MoveCameraByTween>("Back");
  move->returnToOrigin = true;
  Wake();
  mainCamera->transform()->SetPosition({3.f, 2.f, -10.f});
  engine::Task<> run = Run(move);
  // The duration is left at its default: still running after 29 frames and done by 31, so about
  // half a second.
  Step(29);
  EXPECT_FALSE(run.IsCompleted());
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_NEAR(Cam().x, 0.f, 1e-4f);
  EXPECT_NEAR(Cam().y, 0.f, 1e-4f);
}

// The camera is the scene's: a level cleaned while its steps move or zoom it leaves it as it was.
TEST_F(CameraMovesTest, ALevelCleanedMidTweenAndMidZoomLeavesTheCameraAsItWas) {
  GameObject* target = Node("Target");
  target->transform()->SetPosition({4.f, 4.f, -10.f});
  auto* move = Add<MoveCameraByTween>("Move");
  move->targetCameraTransform = target->transform();
  move->tweenDuration = 2.f;
  auto* zoom = Add<ZoomCamera>("Zoom");
  zoom->zoomStep = 0.1f;
  zoom->zoomValue = 5.f;
  Wake();
  engine::Task<> moving = Run(move);
  engine::Task<> zooming = Run(zoom);
  Step(10);
  ASSERT_GT(Cam().x, 0.1f);
  ASSERT_GT(fit->UnitsSize(), 10.5f);
  cancel.Cancel();
  engine::Object::Destroy(root);
  // Long enough for the 120 frame tween and the 50 zoom steps to have finished, so a leftover of
  // either would show in the checks below.
  Step(200);
  EXPECT_NEAR(Cam().x, 0.f, 1e-5f);
  EXPECT_NEAR(Cam().y, 0.f, 1e-5f);
  EXPECT_FLOAT_EQ(fit->UnitsSize(), 10.f);
  EXPECT_FALSE(fit->ContinuousRefit());
  EXPECT_TRUE(moving.IsCompleted());
  EXPECT_TRUE(zooming.IsCompleted());
}

}  // namespace
}  // namespace level_objects_test
