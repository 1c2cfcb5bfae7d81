/*
 * Traces strokes through the checkpoints of a DeletePattern step and checks when its run
 * completes, what it does to the eraser overlay and whether its touch handlers go away. The
 * fixture places the points, and each test makes its own step with Make(), starts a run and moves
 * the finger frame by frame. Passed boxes are kept from one stroke to the next, while a forbidden
 * box stops only the stroke that touches it from completing. The touch events are shared by the
 * whole program, so every run has to unhook its handlers when it ends.
 */
#include "mechanics/eraser/delete_pattern.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/touch.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/hints/hint_steps.h"
#include "tests/mechanics/eraser/eraser_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::DeletePattern;

// Checkpoints (2 x 2 x 2 boxes) at (-3, 0), (0, 0) and (3, 0); one forbidden point at (0, -3)
// whose box takes the checkpoints' size. Strokes are given as the finger's world points.
class DeletePatternTest : public EraserTest {
 protected:
  // Wakes the scene before any step exists. Steps come later from Make() and initialise when their
  // object is switched on.
  void SetUp() override {
    EraserTest::SetUp();
    points = Node("Pattern");
    for (const Vector3& at : {kA, kB, kC}) Node("P", points)->transform()->SetPosition(at);
    wrong = Node("Forbidden");
    Node("W", wrong)->transform()->SetPosition(kW);
    Wake();
  }

  // A step made with its fields in place before it initialises, as content gives them.
  DeletePattern* Make(const Vector3& eraseOffset = Vector3::zero(), bool withWrong = true) {
    // The object stays inactive while the component is added, which holds initialisation back
    // until SetActive(true). Otherwise the step would initialise with no pointRoot and an empty
    // hint path.
    GameObject* go = Node("Rub");
    go->SetActive(false);
    auto* step = go->AddComponent<DeletePattern>();
    step->eraser = eraser;
    step->eraserBrush = tool;
    step->pointRoot = points->transform();
    // Left unset, the step makes an empty root of its own under its object during initialisation.
    if (withWrong) step->wrongPointRoot = wrong->transform();
    step->checkBoxSize = {2.f, 2.f, 2.f};
    step->eraseAreaCenterOffset = eraseOffset;
    go->SetActive(true);
    return step;
  }

  // One stroke: down at the first point, one frame at each point, up.
  void Stroke(const std::vector<Vector3>& at) {
    fingers->Down(0, ScreenOf(at.front()));
    Step();
    for (const Vector3& p : at) {
      fingers->Move(0, ScreenOf(p));
      Step();
    }
    fingers->Up(0);
    Step();
  }

  // Adds up the listeners of all three touch events, so 0 means that none of them has a listener
  // left.
  static size_t Handlers() {
    return engine::TouchInput::OnFingerDown.Count() + engine::TouchInput::OnFingerUpdate.Count() +
           engine::TouchInput::OnFingerUp.Count();
  }

  static inline const Vector3 kA{-3.f, 0.f, 0.f}, kB{0.f, 0.f, 0.f}, kC{3.f, 0.f, 0.f};
  static inline const Vector3 kW{0.f, -3.f, 0.f};
  static inline const Vector3 kOff{-3.f, 3.f, 0.f};  // in no box

  GameObject* points = nullptr;
  GameObject* wrong = nullptr;
};

TEST_F(DeletePatternTest, StrokeTable) {
  struct Case {
    std::string name;
    std::vector<std::vector<Vector3>> strokes;
    bool completes;
    Vector3 offset = Vector3::zero();
  };
  // With this offset a finger on kA erases at y 2, above the box, whose top is at y 1. That is why
  // the last case does not complete.
  const Vector3 up2{0.f, 2.f, 0.f};
  // After the stroke kA, kB, kC, kW, the three boxes stay passed and only that stroke is spoiled.
  // The next stroke can therefore complete at kOff without touching a box again.
  const std::vector<Case> cases{
      {"through every box", {{kOff, kA, kB, kC, kOff}}, true},
      {"every box in any order", {{kC, kA, kB}}, true},
      {"a miss", {{kA, kB, kOff}}, false},
      {"passed boxes carry across finger ups", {{kA}, {kOff}, {kB}, {kC}}, true},
      {"a forbidden box after the last checkpoint", {{kA, kB, kC, kW}}, false},
      {"spoiled, then a move outside every box", {{kA, kB, kC, kW}, {kOff}}, true},
      {"a forbidden box spoils the rest of the stroke", {{kW, kA, kB, kC}}, false},
      {"spoiled early, then the boxes again", {{kW, kA, kB, kC}, {kA, kB, kC}}, true},
      // The finger runs 2 below the boxes; the erase point 2 above it lies on them.
      {"the erase point, not the finger", {{kA - up2, kB - up2, kC - up2}}, true, up2},
      {"the finger on the boxes, the erase point above them", {{kA, kB, kC}}, false, up2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cancel = engine::CancellationTokenSource();
    // Passed boxes carry over between strokes, so a step of its own keeps each case independent of
    // the one before.
    DeletePattern* step = Make(c.offset);
    engine::Task<> run = Run(step);
    for (const auto& stroke : c.strokes) Stroke(stroke);
    Step();
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.completes);
    if (!c.completes) {
      cancel.Cancel();
      Step();
      EXPECT_TRUE(run.IsCompletedSuccessfully()) << "a cancelled trace ends normally";
    }
    EXPECT_EQ(Handlers(), 0u);
    engine::Object::Destroy(step->gameObject());
    Step();
  }
}

// Holds one finger still at a point whose erase point is in no box, so the run keeps waiting while
// the overlay and the tool are examined.
TEST_F(DeletePatternTest, EachRunSetsTheOverlayUpAndTheToolTrailsTheErasePoint) {
  DeletePattern* step = Make({0.f, 0.5f, 0.f});
  step->brushHeaderOffset = {1.f, 1.f, -2.f};
  engine::Task<> run = Run(step);
  ASSERT_NE(Target(), nullptr);
  EXPECT_EQ(Target()->width(), 1080);
  EXPECT_EQ(brushArea->transform()->localScale(), Vector3(1.f, 1.f, 1.f));
  EXPECT_EQ(drawingCamera->orthographicSize, mainCamera->orthographicSize);
  EXPECT_EQ(drawingCamera->transform()->position(), mainCamera->transform()->position());
  // The view is 2 x 5 = 10 units high. At 1080 to 1920 that makes it 5.625 units wide.
  EXPECT_NEAR(quad->transform()->localScale().x, 2.f * 5.f * 1080.f / 1920.f, 1e-4f);
  EXPECT_NEAR(quad->transform()->localScale().y, 10.f, 1e-4f);
  ASSERT_EQ(step->Bounds().size(), 3u);
  ASSERT_EQ(step->WrongBounds().size(), 1u);
  EXPECT_EQ(step->WrongBounds()[0].Bounds().size(), Vector3(2.f, 2.f, 2.f))
      << "zero takes the checkpoints' size";

  const Vector3 at{1.f, 1.f, 0.f};
  fingers->Down(0, ScreenOf(at));
  Step();
  EXPECT_TRUE(brushArea->activeSelf());
  EXPECT_TRUE(tool->gameObject()->activeSelf());
  Step();
  const Vector3 centre = brushArea->transform()->position();
  EXPECT_NEAR(centre.x, 1.f, 1e-3f);
  // The finger's y of 1 plus the erase offset of 0.5.
  EXPECT_NEAR(centre.y, 1.5f, 1e-3f);
  EXPECT_EQ(centre.z, 0.f);
  // Smoothed: on its way from the finger towards (2, 2, -2), not there yet.
  const Vector3 toolAt = tool->transform()->position();
  EXPECT_GT(toolAt.x, 1.f);
  EXPECT_LT(toolAt.x, 2.f);
  EXPECT_LT(toolAt.z, 0.f);
  EXPECT_GT(toolAt.z, -2.f);
  // Sixty frames let the smoothing settle to within 0.01 of its goal.
  Step(60);
  EXPECT_NEAR(tool->transform()->position().x, 2.f, 1e-2f);
  EXPECT_NEAR(tool->transform()->position().z, -2.f, 1e-2f);
  fingers->Up(0);
  Step();
  EXPECT_FALSE(brushArea->activeSelf());
  EXPECT_FALSE(tool->gameObject()->activeSelf());
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

// Tries the four settings of the two switches. The first stroke leaves a box out, and the second
// passes the last one and completes.
TEST_F(DeletePatternTest, TheTrailIsWipedAsItsSwitchesSay) {
  struct Case {
    bool clearOnUp, autoClear;
  };
  for (const Case& c : std::vector<Case>{{true, true}, {false, true}, {true, false}, {false, false}}) {
    SCOPED_TRACE(std::to_string(c.clearOnUp) + std::to_string(c.autoClear));
    cancel = engine::CancellationTokenSource();
    DeletePattern* step = Make();
    step->clearEraseOnFingerUp = c.clearOnUp;
    step->autoClearBrush = c.autoClear;
    engine::Task<> run = Run(step);
    // A wipe replaces the render texture, so comparing the pointer before and after a stroke tells
    // whether the trail was wiped.
    const engine::RenderTexture* trail = Target();
    Stroke({kA, kB});  // not done
    EXPECT_EQ(Target() != trail, c.clearOnUp) << "a stroke that did not complete";
    // Read again because the first stroke may have replaced the texture.
    trail = Target();
    Stroke({kC});  // done
    Step();
    ASSERT_TRUE(run.IsCompletedSuccessfully());
    // Depends on autoClearBrush alone: with only clearEraseOnFingerUp set, the finger up that
    // completes the run leaves the trail in place.
    EXPECT_EQ(Target() != trail, c.autoClear) << "at the end";
    engine::Object::Destroy(step->gameObject());
    Step();
  }
}

TEST_F(DeletePatternTest, ACancelledWaitIsLoggedAndTheRunEndsNormally) {
  DeletePattern* step = Make();
  engine::Task<> run = Run(step);
  fingers->Down(0, ScreenOf(kA));
  Step(2);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());
  // The cancellation is logged as an error that names the step's type and its object, although the
  // run itself ends successfully.
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                            "The operation was cancelled.\n  at DeletePattern.OnExecuting (Rub)"));
  EXPECT_EQ(Handlers(), 0u);
}

TEST_F(DeletePatternTest, DestroyedMidStrokeItLeavesNoHandler) {
  DeletePattern* step = Make();
  engine::Task<> run = Run(step);
  fingers->Down(0, ScreenOf(kA));
  Step(2);
  // Makes sure that handlers were hooked in the first place, so that the zero below really shows
  // them being removed.
  ASSERT_GT(Handlers(), 0u);
  engine::Object::Destroy(step->gameObject());
  Step();
  fingers->Move(0, ScreenOf(kB));
  Step();
  EXPECT_EQ(Handlers(), 0u);
  fingers->Up(0);
  Step(2);
  EXPECT_TRUE(run.IsCompleted());
}

TEST_F(DeletePatternTest, InitialisationPathWrongPointsAndASecondRun) {
  DeletePattern* step = Make(Vector3::zero(), false);
  const scripting::IPathHintable* hintable = step;
  EXPECT_EQ(hintable->Path(), (std::vector<Vector3>{kA, kB, kC})) << "the hint follows the checkpoints";
  GameObject* hintObject = Node("Hint");
  hintObject->SetActive(false);
  auto* hint = hintObject->AddComponent<scripting::ShowHintPathOldMechanic>();
  hint->hintedAction = step;
  hintObject->SetActive(true);
  EXPECT_EQ(hint->path, hintable->Path()) << "the older path hint finds it";
  // Make() left this root unset, so the one found here was created by the step at initialisation.
  ASSERT_NE(step->wrongPointRoot.get(), nullptr);
  EXPECT_EQ(step->wrongPointRoot->gameObject()->name(), "WrongPoints");
  EXPECT_EQ(step->wrongPointRoot->parent(), step->transform());

  engine::Task<> first = Run(step);
  // The created root has no children, which gives no forbidden boxes.
  EXPECT_TRUE(step->WrongBounds().empty());
  Stroke({kA, kB, kC});
  Step();
  ASSERT_TRUE(first.IsCompletedSuccessfully());
  // A second run adds its boxes beside the first run's, and waits for a stroke of its own.
  engine::Task<> second = Run(step);
  // The first run's 3 boxes stay in the list and the second adds 3 more. The new ones start
  // unpassed, so the second run does not complete at once.
  EXPECT_EQ(step->Bounds().size(), 6u);
  Step(3);
  EXPECT_FALSE(second.IsCompleted());
  Stroke({kA, kB, kC});
  Step();
  EXPECT_TRUE(second.IsCompletedSuccessfully());
  EXPECT_EQ(Handlers(), 0u);
}

TEST_F(DeletePatternTest, MissingContentFailsTheRun) {
  DeletePattern* step = Make();
  // Cleared after initialisation, so it is the run that meets the missing part. It faults, unlike
  // a cancelled run, and leaves no handler behind.
  step->eraser = nullptr;
  engine::Task<> run = Run(step);
  Step();
  EXPECT_TRUE(run.IsFaulted());
  EXPECT_EQ(Handlers(), 0u);
}

}  // namespace
}  // namespace mechanics_test
