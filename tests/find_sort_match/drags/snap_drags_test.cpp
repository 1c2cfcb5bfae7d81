/*
 * Plays whole drags against a snapping step and a rigidbody step, and checks sounds, haptics,
 * colliders and completion around the release. A shared helper gives each step its target area and
 * two counting actions, so failure and success can be told apart by how often each ran. Fields are
 * set first; Wake, Execute and one Step then come before the finger goes down. The release settles
 * hit or miss at once, while the final position follows when the half-second tween ends, so hits
 * are checked right after the drag and again some thirty frames later.
 */
#include "find_sort_match/drags/snap_drags.h"

#include <string>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "engine/tasks/routine.h"
#include "tests/mechanics/drag/drag_fixture.h"

namespace find_sort_match_test {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using find_sort_match::DragInWithPhysic;
using find_sort_match::DragInWithSnap;
using scripting_test::FrameStep;

// A unit item at (-2, -2) and a 2 x 2 area at (3, 0); drags go from the item to a world point.
class SnapDragTest : public mechanics_test::DragTest {
 protected:
  // Sets what both step types share and leaves the rest to the caller. Both actions are FrameSteps
  // because Runs casts to that type.
  template <typename T>
  T* Into(GameObject* item) {
    T* step = DragStep<T>("Drag", item);
    step->targetArea = Area("Home", {3.f, 0.f}, {2.f, 2.f});
    step->tweenDuration = 0.5f;
    step->dragFailed = Add<FrameStep>("Failed");
    step->dragSucceed = Add<FrameStep>("Succeeded");
    return step;
  }
  DragInWithSnap* Snap(GameObject* item) {
    auto* step = Into<DragInWithSnap>(item);
    step->startDragSound = "start";
    step->endDragSound = "end";
    step->snapSound = "snap";
    return step;
  }
  // The cast is unchecked: pass only an action that Into made and that is still alive.
  static int Runs(const engine::Ref<scripting::VisualAction>& step) {
    return static_cast<FrameStep*>(step.get())->starts;
  }
  static Vector3 At(const GameObject* go) { return go->transform()->position(); }
  // Drops z, so a later drag can start from where the item lies now.
  Vector2 Flat(const GameObject* go) const { return {At(go).x, At(go).y}; }

  engine::CancellationTokenSource cancel;
};

TEST_F(SnapDragTest, DragInWithSnapReleaseTable) {
  struct Case {
    const char* name;
    Vector2 releaseAt;
    bool repeatable;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"inside", {3.2f, 0.2f}, false, true},
      {"outside", {0.f, 0.f}, false, false},
      {"inside, repeatable", {2.8f, -0.3f}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* item = Item("Item", {-2.f, -2.f, 0.f});
    DragInWithSnap* step = Snap(item);
    step->notCompleteActionAfterValidDrag = c.repeatable;
    // The path and the resting place are expected at (3, 0, 0), so this offset must not leak into
    // either.
    step->offset = {0.f, 0.5f, 0.f};
    Wake();
    ASSERT_EQ(step->Path().size(), 2u);
    EXPECT_EQ(step->Path()[0], Vector3(-2.f, -2.f, 0.f));
    EXPECT_EQ(step->Path()[1], Vector3(3.f, 0.f, 0.f));
    int logged = 0;
    // Adding the bool counts end reports only; a start report adds 0.
    step->AddOnTriggered([&logged](scripting::ILoggableAction*, bool isEnd) { logged += isEnd; });
    engine::Task<> run = step->Execute(cancel.Token());
    Step();

    Drag({-2.f, -2.f}, c.releaseAt, 0, 2);
    EXPECT_EQ(audio.Count("play start"), 1);
    EXPECT_EQ(item->transform()->localScale(), Vector3::one());
    // back() on an empty list is undefined, so the test has to stop here if nothing played.
    ASSERT_FALSE(audio.calls.empty());
    EXPECT_EQ(audio.calls.back(), "play end");  // last in every case
    EXPECT_EQ(audio.Count("play snap"), c.valid ? 1 : 0);
    EXPECT_EQ(step->isSnap, c.valid);
    EXPECT_EQ(Runs(step->dragFailed), c.valid ? 0 : 1);
    EXPECT_EQ(step->IsComplete(), c.valid && !c.repeatable);  // at the release, the tween still running
    EXPECT_EQ(logged, c.valid ? 1 : 0);
    if (c.valid) {
      EXPECT_FALSE(item->GetComponent<engine::BoxCollider>()->enabled());
    }
    // Taken after the release, so the one extra count expected below belongs to the end of the
    // snap.
    const int haptics = Haptics("Medium");
    Step(32);
    EXPECT_EQ(run.IsCompleted(), c.valid && !c.repeatable);
    EXPECT_EQ(Runs(step->dragSucceed), c.valid ? 1 : 0);
    EXPECT_EQ(Haptics("Medium"), haptics + (c.valid ? 1 : 0));
    EXPECT_FALSE(step->isSnap);
    if (c.valid) {
      EXPECT_EQ(At(item), Vector3(3.f, 0.f, 0.f));
      // Back on only when the object may be picked again.
      EXPECT_EQ(item->GetComponent<engine::BoxCollider>()->enabled(), c.repeatable);
    }
    // Each case needs a fresh level. The new root stays inactive so that the next step's fields
    // are set before Wake, and the cleared calls keep the sound counts per case.
    engine::Object::Destroy(root);
    Step();
    root = GameObject::Create("Level");
    root->SetActive(false);
    audio.calls.clear();
  }
}

TEST_F(SnapDragTest, RepeatableSnapSucceedsOnEveryValidDropNeverCompletesAndFailsAReleaseMidSnap) {
  GameObject* item = Item("Item", {-2.f, -2.f, 0.f});
  DragInWithSnap* step = Snap(item);
  step->notCompleteActionAfterValidDrag = true;
  // With a target point set, the snap ends there, at (3.5, 0.5), and not at the area's (3, 0).
  step->targetPos = Node("Point")->transform();
  step->targetPos->SetPosition({3.5f, 0.5f, 0.f});
  Wake();
  engine::Task<> run = step->Execute(cancel.Token());
  Step();

  Drag({-2.f, -2.f}, {3.f, 0.f}, 0, 2);
  EXPECT_TRUE(step->isSnap);
  // Picked again mid-snap (the tween is killed by the drag's own move): a failed drop.
  step->selectable->Select();
  // The release at (3, 0.2) is within the area, yet it fails because a snap was under way.
  Drag({3.f, 0.f}, {3.f, 0.2f}, 0, 2);
  EXPECT_EQ(Runs(step->dragFailed), 1);
  // The two drops so far yield one success between them.
  Step(40);
  EXPECT_EQ(Runs(step->dragSucceed), 1);

  Drag(Flat(item), {2.5f, 0.f}, 0, 2);
  Step(40);
  EXPECT_EQ(Runs(step->dragSucceed), 2);
  EXPECT_EQ(At(item), Vector3(3.5f, 0.5f, 0.f));
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_FALSE(step->IsComplete());
}

TEST_F(SnapDragTest, ALevelDestroyedMidSnapLeavesNoRoutineAndTouchesNothing) {
  GameObject* item = Item("Item", {-2.f, -2.f, 0.f});
  DragInWithSnap* step = Snap(item);
  // Held outside the step, which dies with the level, so the reference can still be tested
  // afterwards.
  engine::Ref<scripting::VisualAction> succeeded = step->dragSucceed;
  Wake();
  engine::Task<> run = step->Execute(cancel.Token());
  Step();
  // Counted before the drag, so the snap's routine shows up as exactly one more.
  const int before = engine::Timing::RunningCount();
  Drag({-2.f, -2.f}, {3.f, 0.f}, 0, 2);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(engine::Timing::RunningCount(), before + 1);  // the snap outlives the run
  const int haptics = Haptics("Medium");
  engine::Object::Destroy(root);
  Step(40);
  EXPECT_EQ(engine::Timing::RunningCount(), before);
  EXPECT_EQ(Haptics("Medium"), haptics);
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(SnapDragTest, DragInWithPhysicFallsOnAMissAndSnapsKinematicOnAHit) {
  GameObject* item = Item("Item", {-2.f, -2.f, 0.f});
  auto* body = item->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  auto* step = Into<DragInWithPhysic>(item);
  step->rb = body;
  step->physicSound = "fall";
  step->nameMusic = "snap";
  Wake();
  engine::Task<> run = step->Execute(cancel.Token());
  Step();

  // The finger is driven by hand here, because the body must be checked while the item is still
  // held.
  const int start = Next();
  fingers->Down(0, Screen({-2.f, -2.f}), start).Move(0, Screen({0.f, 1.f}), start + 1);
  Step(2);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_EQ(item->transform()->localScale(), Vector3(1.05f, 1.05f, 1.05f));
  fingers->Up(0, Next());
  Step();
  EXPECT_FALSE(body->isKinematic);
  EXPECT_EQ(audio.Count("play fall"), 1);
  EXPECT_EQ(Runs(step->dragFailed), 1);
  const float releasedY = At(item).y;
  EXPECT_NEAR(releasedY, 1.f, 1e-3f);
  Step(10);
  EXPECT_LT(At(item).y, releasedY);  // falls from where it was let go
  EXPECT_NEAR(At(item).x, 0.f, 1e-3f);

  // The item is falling, so the press has to aim at its present position.
  Drag(Flat(item), {3.f, 0.f}, 0, 2);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_TRUE(step->IsComplete());
  EXPECT_EQ(audio.Count("play snap"), 1);
  EXPECT_FALSE(item->GetComponent<engine::BoxCollider>()->enabled());
  Step(32);
  EXPECT_EQ(At(item), Vector3(3.f, 0.f, 0.f));
  // Unlike DragInWithSnap without repeats, this step turns the collider on again although it is
  // complete.
  EXPECT_TRUE(item->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(step->isSnap);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace find_sort_match_test
