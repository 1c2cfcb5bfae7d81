#include "mechanics/gesture/scan.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/physics/physics.h"
#include "framework/pooling/pool_manager.h"
#include "framework/pooling/pool_service.h"
#include "mechanics/drag/draggable.h"
#include "tests/mechanics/gesture/gesture_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::Scan;
using scripting_test::FrameStep;

// The scan step's object at (0, -3) hands out a scanner (a unit box) at its own place; the target
// is 2 x 2 at (0, 3). A world unit is 192 pixels.
class ScanTest : public GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    framework::ServiceLocator::Register<framework::IPoolService>(&pool);
    GameObject::Create("Pools")->AddComponent<framework::PoolManager>();
    prefab = GameObject::CreateTemplate("Scanner");
    prefab->AddComponent<engine::BoxCollider>();
    prefab->AddComponent<engine::SelectableObject>();
    prefab->AddComponent<mechanics::Draggable>();
    target = Area("Target", {0.f, 3.f, 0.f}, {2.f, 2.f});
    step = Add<Scan>("Scan");
    step->transform()->SetPosition({0.f, -3.f, 0.f});
    step->target = target;
    step->scannerPrefab = engine::AssetRef<GameObject>("test/scanner", prefab);
    start = Add<FrameStep>("Start");
    start->frames = 60;
    end = Add<FrameStep>("End");
    end->frames = 60;
    step->startDragAction = start;
    step->endDragAction = end;
    Count(step->startDrag, picks);
    Count(step->endDrag, misses);
    Count(step->onCompleted, successes);
    Wake();
  }

  // Picks the scanner up where it lies, carries it to the world point in a few moves, holds still
  // for a frame there and lets go.
  void Carry(const Vector3& to) {
    const Vector3 from = step->Scanner()->position();
    fingers->Down(0, ScreenOf(from));
    Step();
    for (int i = 1; i <= 4; ++i) {
      fingers->Move(0, ScreenOf(from + (to - from) * (static_cast<float>(i) / 4.f)));
      Step();
    }
    Step();
    fingers->Up(0);
    Step();
  }

  // Scanners under the step now (despawned ones are gone by the end of their frame).
  int Scanners() const {
    int n = 0;
    for (const auto& child : step->transform()->children())
      if (child->GetComponent<mechanics::Draggable>() != nullptr) ++n;
    return n;
  }

  framework::testing::RecordingPool pool;
  std::shared_ptr<GameObject> prefab;
  scripting::BoxArea* target = nullptr;
  Scan* step = nullptr;
  FrameStep* start = nullptr;
  FrameStep* end = nullptr;
  int picks = 0;
  int misses = 0;
  int successes = 0;
};

TEST_F(ScanTest, AMissLeavesTheScannerWhereItFellAndAHitOccupiesTheTarget) {
  step->scannerStartingPosition = {0.5f, 0.f, 0.f};
  engine::Task<> run = Run(step);
  ASSERT_NE(step->Scanner(), nullptr);
  EXPECT_EQ(step->Scanner()->parent(), step->transform());
  EXPECT_EQ(step->Scanner()->position(), Vector3(0.5f, -3.f, 0.f));
  EXPECT_FALSE(step->Scanner()->gameObject()->GetComponent<mechanics::Draggable>()->enabled())
      << "no drag until it is picked up";

  Carry({2.f, 0.f, 0.f});
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(misses, 1);
  EXPECT_EQ(start->starts, 1);
  EXPECT_EQ(end->starts, 1);
  EXPECT_NEAR(step->Scanner()->position().x, 2.f, 1e-3f) << "it stays where it was let go";
  EXPECT_NEAR(step->Scanner()->position().y, 0.f, 1e-3f);
  EXPECT_EQ(step->transform()->position(), Vector3(0.f, -3.f, 0.f));
  EXPECT_FALSE(step->Inside());

  // Picked up again while the first pick-up's sub-step still runs: it starts again all the same.
  Carry({0.f, 3.f, 0.f});
  EXPECT_EQ(start->starts, 2);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(misses, 1);
  EXPECT_FALSE(target->gameObject()->activeSelf()) << "a box area occupied switches itself off";
  EXPECT_FALSE(step->gameObject()->activeSelf()) << "the step's object hides, the scanner with it";
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(Problems(), 0);
}

TEST_F(ScanTest, EachRunDespawnsTheScannerTheRunBeforeLeft) {
  engine::Task<> first = Run(step);
  Carry({2.f, 0.f, 0.f});
  cancel.Cancel();
  Step();
  EXPECT_TRUE(first.IsCanceled());
  EXPECT_FALSE(step->Completed()) << "a cancelled scan does not exit";
  cancel = engine::CancellationTokenSource();

  engine::Task<> second = Run(step);
  Step();
  EXPECT_EQ(pool.despawned.size(), 1u);
  EXPECT_EQ(Scanners(), 1);
  EXPECT_EQ(step->Scanner()->position(), Vector3(0.f, -3.f, 0.f)) << "the new one lies at the start";
  Carry({0.f, 3.f, 0.f});
  Step();
  ASSERT_TRUE(second.IsCompletedSuccessfully());

  // The flag stays set: a later run ends at its first frame, and still leaves one scanner only.
  engine::Task<> third = Run(step);
  Step();
  EXPECT_TRUE(third.IsCompletedSuccessfully());
  EXPECT_EQ(pool.despawned.size(), 2u);
  EXPECT_EQ(Scanners(), 1);
}

TEST_F(ScanTest, ACancelledRunStopsListeningToItsScanner) {
  engine::Task<> run = Run(step);
  cancel.Cancel();
  Step();
  ASSERT_TRUE(run.IsCanceled());
  step->Scanner()->gameObject()->GetComponent<engine::SelectableObject>()->Select();
  Step();
  EXPECT_EQ(picks, 0);
  EXPECT_FALSE(step->Scanner()->gameObject()->GetComponent<mechanics::Draggable>()->enabled());
}

}  // namespace
}  // namespace mechanics_test
