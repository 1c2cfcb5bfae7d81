/*
 * Drives the Draw step with scripted fingers and checks what each stroke does to the line, the
 * pencil, the checkpoint boxes and the run's task. The fixture builds the checkpoints and the
 * step, then wakes the scene. A test starts a run, moves fingers one frame at a time and reads the
 * results. A run completes when a single stroke has put the tip in every box, and lifting a finger
 * wipes the stroke's line. The finger events reach the step during Step(), so results are read
 * only after it.
 */
#include "mechanics/draw/draw.h"

#include <string>
#include <vector>

#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/sorting_layer.h"
#include "framework/pooling/pool_manager.h"
#include "framework/pooling/pool_service.h"
#include "tests/mechanics/gesture/gesture_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::Draw;

// Three checkpoints (2 x 2 x 2 boxes) at (-3, 0), (0, 2) and (3, 0). Strokes are given as the
// finger's world points; the boxes are tested 0.8 above the finger, so `Tip` gives the finger
// point that puts the pencil's tip on a world point.
class DrawTest : public GestureTest {
 protected:
  // The order matters. The pool is registered and pointRoot is set before Wake(), because
  // initialisation already makes a pencil and builds the hint path from the checkpoints.
  void SetUp() override {
    GestureTest::SetUp();
    engine::SortingLayer::Define("Overlay");
    framework::ServiceLocator::Register<framework::IPoolService>(&pool);
    GameObject::Create("Pools")->AddComponent<framework::PoolManager>();
    GameObject* points = Node("Points");
    for (const Vector3& at : kBoxes) Node("P", points)->transform()->SetPosition(at);
    GameObject* go = Node("Draw");
    line = go->AddComponent<engine::LineRenderer>();
    step = go->AddComponent<Draw>();
    step->pointRoot = points->transform();
    Wake();
  }

  // For a tip at kB (0, 2, 0) this returns the finger point (0, 1.2, 0).
  static Vector3 Tip(const Vector3& tip) { return tip - Vector3(0.f, 0.8f, 0.f); }

  // One stroke: down at the first point, one frame at each point, up.
  void Stroke(const std::vector<Vector3>& tips, int finger = 0) {
    // The loop's first move repeats this point, so the first tip is held for one frame after the
    // down frame.
    fingers->Down(finger, ScreenOf(Tip(tips.front())));
    Step();
    for (const Vector3& t : tips) {
      fingers->Move(finger, ScreenOf(Tip(t)));
      Step();
    }
    fingers->Up(finger);
    Step();
  }

  int PencilsAlive() const {
    int n = 0;
    // Passing true takes in inactive objects too. The pencil is inactive until its first stroke,
    // so without it a waiting pencil would not be counted.
    for (engine::Transform* t : GameObject::FindObjectsOfType<engine::Transform>(true))
      if (t->gameObject()->name().rfind("Draw_Pencil", 0) == 0) ++n;
    return n;
  }

  static inline const std::vector<Vector3> kBoxes{{-3.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, {3.f, 0.f, 0.f}};
  static inline const Vector3 kA{-3.f, 0.f, 0.f}, kB{0.f, 2.f, 0.f}, kC{3.f, 0.f, 0.f};
  static inline const Vector3 kOff{0.f, -3.f, 0.f};  // in no box

  framework::testing::RecordingPool pool;
  engine::LineRenderer* line = nullptr;
  Draw* step = nullptr;
};

// One step serves every case, so each case also checks that nothing is left over from the run
// before it.
TEST_F(DrawTest, StrokeTable) {
  struct Case {
    std::string name;
    std::vector<std::vector<Vector3>> strokes;
    bool completes;
  };
  // The boxes reach 1 unit from their centres. The one at kA spans x -4 to -2 and y -1 to 1, so
  // (-3.9, 0.9) is inside by 0.1. In the case about finger ups, the strokes together cover every
  // box but no single stroke does.
  const std::vector<Case> cases{
      {"through every box", {{kOff, kA, kB, kC, kOff}}, true},
      {"every box in any order", {{kC, kA, kB}}, true},
      {"inside a box's edge", {{{-3.9f, 0.9f, 0.f}, {0.9f, 1.1f, 0.f}, {2.1f, -0.9f, 0.f}}}, true},
      {"a miss", {{kA, kB, kOff}}, false},
      {"nothing carries across finger ups", {{kA, kB}, {kC}, {kA}, {kB, kC}}, false},
      {"a missed stroke, then a full one", {{kA, kOff}, {kA, kB, kC}}, true},
      // The finger passes 0.9 above each centre, inside the box, but the tip lies 1.7 above, outside.
      {"the finger, not the tip",
       {{kA + Vector3(0.f, 1.7f, 0.f), kB + Vector3(0.f, 1.7f, 0.f), kC + Vector3(0.f, 1.7f, 0.f)}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that does not complete cancels the source, so the next run needs a new one.
    cancel = engine::CancellationTokenSource();
    engine::Task<> run = Run(step);
    for (const auto& stroke : c.strokes) {
      Stroke(stroke);
      EXPECT_EQ(line->positionCount(), 0) << "every finger up wipes the line";
      for (const auto& box : step->Bounds()) EXPECT_FALSE(box.Done);
    }
    Step();
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.completes);
    // The run is still waiting here. Cancelling ends it before the next case starts another on the
    // same step.
    if (!c.completes) {
      cancel.Cancel();
      Step();
      EXPECT_TRUE(run.IsCompletedSuccessfully()) << "a cancelled draw ends quietly";
    }
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(DrawTest, TheLineAndThePencilFollowTheTipOnePointAFrame) {
  engine::Task<> run = Run(step);
  EXPECT_EQ(line->startColor(), engine::Color(0.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(line->endColor(), engine::Color(0.f, 0.f, 0.f, 1.f));
  EXPECT_FLOAT_EQ(line->startWidth(), 0.15f);
  EXPECT_FLOAT_EQ(line->endWidth(), 0.15f);
  EXPECT_TRUE(line->useWorldSpace());
  EXPECT_EQ(line->sortingLayerName(), "Overlay");
  EXPECT_EQ(line->sortingOrder(), 1);
  ASSERT_NE(line->sharedMaterial(), nullptr);
  EXPECT_EQ(line->sharedMaterial()->shaderName, "Sprites/Default");
  ASSERT_EQ(step->Bounds().size(), 3u);
  EXPECT_EQ(step->Bounds()[1].Bounds().center, kB);
  EXPECT_EQ(step->Bounds()[1].Bounds().size(), Vector3(2.f, 2.f, 2.f));
  ASSERT_NE(step->Pencil(), nullptr);
  EXPECT_FALSE(step->Pencil()->gameObject()->activeSelf()) << "hidden until the first stroke";
  // The unused pencil is also parked far to the left, besides being inactive.
  EXPECT_EQ(step->Pencil()->position(), Vector3(-1000.f, 0.f, 0.f));

  fingers->Down(0, ScreenOf({1.f, 1.f, 0.f}));
  Step();
  // Only a baseline: the checks below measure growth from it, so they do not depend on how many
  // points the down frame adds.
  const int afterDown = line->positionCount();
  EXPECT_GE(afterDown, 0);
  Step(3);  // the finger holds still: a point each frame all the same
  EXPECT_EQ(line->positionCount(), afterDown + 3);
  EXPECT_EQ(static_cast<int>(step->Points().size()), line->positionCount());
  const Vector3 last = line->GetPosition(line->positionCount() - 1);
  EXPECT_NEAR(last.x, 1.f, 1e-3f);
  // The finger is at y 1 and the tip is 0.8 above it, which gives 1.8.
  EXPECT_NEAR(last.y, 1.8f, 1e-3f);
  EXPECT_EQ(last.z, 0.f);
  EXPECT_TRUE(step->Pencil()->gameObject()->activeSelf());
  EXPECT_NEAR(step->Pencil()->position().y, 1.8f, 1e-3f);

  // A second finger draws on the same line; lifting either one ends the stroke.
  fingers->Down(1, ScreenOf({-2.f, -2.f, 0.f}));
  Step(2);
  const int both = line->positionCount();
  // Two fingers over two frames give up to 4 points. The bound asks for 3, so it holds whether or
  // not the second finger adds a point in its down frame.
  EXPECT_GE(both, afterDown + 3 + 2 * 2 - 1);
  fingers->Up(1);
  Step();
  EXPECT_EQ(line->positionCount(), 0);
  EXPECT_FALSE(step->Pencil()->gameObject()->activeSelf());
  Step(2);
  EXPECT_EQ(line->positionCount(), 0) << "the finger still down draws no more until a new down";
  fingers->Up(0);
  Step();
  EXPECT_FALSE(run.IsCompleted());
  cancel.Cancel();
  Step();
}

TEST_F(DrawTest, APencilEachRunOneAtATimeAndNoHandlersLeft) {
  EXPECT_EQ(step->Path(), kBoxes) << "the hint follows the checkpoints";
  EXPECT_EQ(PencilsAlive(), 1) << "made at initialisation";
  engine::Task<> first = Run(step);
  Stroke({kA, kB, kC});
  Step();
  ASSERT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_EQ(pool.despawned.size(), 1u);
  EXPECT_EQ(step->Pencil(), nullptr);
  EXPECT_EQ(PencilsAlive(), 0);

  // After the end nothing listens: a stroke draws nothing.
  Stroke({kA, kB});
  EXPECT_EQ(line->positionCount(), 0);
  EXPECT_TRUE(step->Points().empty());

  // A replayed timeline runs the step again: it gets a pencil of its own and waits for a new stroke.
  engine::Task<> second = Run(step);
  ASSERT_NE(step->Pencil(), nullptr);
  EXPECT_EQ(PencilsAlive(), 1);
  // Two frames without a finger are enough for a success left over from the first run to show.
  Step(2);
  EXPECT_FALSE(second.IsCompleted()) << "the first run's success does not carry over";
  // This stroke touches one box only, so lifting the finger leaves the run waiting for the full
  // stroke below.
  fingers->Down(0, ScreenOf(Tip(kA)));
  Step(2);
  EXPECT_TRUE(step->Pencil()->gameObject()->activeSelf());
  EXPECT_GT(line->positionCount(), 0);
  fingers->Up(0);
  Step();
  Stroke({kA, kB, kC});
  Step();
  EXPECT_TRUE(second.IsCompletedSuccessfully());
  EXPECT_EQ(PencilsAlive(), 0);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(DrawTest, DestroyedMidStrokeItUnhooksAndTakesItsPencil) {
  engine::Task<> run = Run(step);
  fingers->Down(0, ScreenOf(Tip(kA)));
  Step(2);
  // The object goes during the next Step(). The move and the up after that would reach a destroyed
  // step if its handlers were still hooked.
  engine::Object::Destroy(step->gameObject());
  Step();
  EXPECT_EQ(PencilsAlive(), 0);
  fingers->Move(0, ScreenOf(Tip(kB)));
  Step();
  fingers->Up(0);
  Step(2);
  EXPECT_TRUE(run.IsCompleted());
}

TEST_F(DrawTest, WithoutCheckpointsTheFirstStrokeCompletes) {
  // DestroyImmediate lowers the child count at once, which the loop's condition relies on. With a
  // deferred Destroy the loop would not end.
  while (step->pointRoot->childCount() > 0)
    engine::Object::DestroyImmediate(step->pointRoot->GetChild(0)->gameObject());
  engine::Task<> run = Run(step);
  // The checkpoints were removed after Wake(), so the empty list shows that the boxes come from
  // the root as it stands when the run starts.
  EXPECT_TRUE(step->Bounds().empty());
  Stroke({kOff});
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace mechanics_test
