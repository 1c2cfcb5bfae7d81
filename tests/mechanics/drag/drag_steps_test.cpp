/*
 * Covers the remaining drag steps: dragging out of an area, dragging in without a snap, dragging a
 * copy that stands for a world object, and switching an area on or off. The drag tests wire a
 * scene, wake it, execute the step and play finger gestures, then look at positions, sounds and
 * whether the run has ended. The last test builds a whole level with a timeline and two drags on
 * one object, and destroys it in mid-gesture to see that the shared finger events and tweens are
 * left empty.
 */
#include <string>
#include <vector>

#include "engine/input/touch.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "mechanics/drag/drag_in.h"
#include "mechanics/drag/drag_to_world.h"
#include "scripting/control_flow/parallel.h"
#include "scripting/core/timeline.h"
#include "tests/mechanics/drag/drag_fixture.h"

namespace mechanics_test {
namespace {

using engine::Task;
using scripting_test::FrameStep;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class DragStepsTest : public DragTest {};

TEST_F(DragStepsTest, DragOutCompletesOnlyOnAReleaseOutsideTheEscapeArea) {
  GameObject* item = Item("Item", {0.f, 0.f, 0.f});
  auto* step = DragStep<mechanics::DragOut>("Drag", item);
  // The box reaches 1.5 units each way from the origin, so (1, 1) is still inside and (1, 4) is
  // out.
  step->escapeArea = Area("Box", {0.f, 0.f}, {3.f, 3.f});
  step->startMusic = "start";
  step->snapMusic = "snap";
  step->endMusic = "end";
  Wake();
  Task<> run = step->Execute({});
  Drag({0.f, 0.f}, {1.f, 1.f});
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"play start", "play end"}));
  // Half a second is given so that a return, if there were one, would show in the position.
  Step(30);
  ExpectNear(item->transform()->position(), {1.f, 1.f, 0.f});  // no return
  EXPECT_FALSE(run.IsCompleted());

  // The first drag has already recorded two sounds, and the next comparison covers the second drag
  // alone.
  audio.calls.clear();
  // Held a frame longer: the update after the move is the one that sees it outside.
  Drag({1.f, 1.f}, {1.f, 4.f}, 0, 2);
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"play start", "play snap"}));
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(DragStepsTest, DragInWithoutSnapGrowsWhileHeldAndNeverCompletesByItself) {
  GameObject* item = Item("Item", {0.f, -2.f, 0.f});
  // A start scale other than 1 shows that the step sets absolute scales: 1.05 while held and 1
  // after the release, not 2.1 and 2.
  item->transform()->SetLocalScale({2.f, 2.f, 2.f});
  // Scaled by 2, this keeps the box one unit wide in the world.
  item->GetComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  auto* step = DragStep<mechanics::DragInWithoutSnap>("Drag", item);
  step->targetArea = Area("Target", {0.f, 2.f}, {2.f, 2.f});
  step->startDragSound = "pick";
  step->endDragSound = "drop";
  Wake();
  EXPECT_EQ(step->Path(), (std::vector<Vector3>{{0.f, -2.f, 0.f}, {0.f, 2.f, 0.f}}));
  engine::CancellationTokenSource cancel;
  Task<> run = step->Execute(cancel.Token());
  fingers->Down(0, Screen({0.f, -2.f}), Next()).Move(0, Screen({0.f, 2.f}), Next(2));
  Step(3);
  EXPECT_EQ(item->transform()->localScale(), Vector3(1.05f, 1.05f, 1.05f));
  EXPECT_TRUE(step->inside);
  // The object is released inside the target, yet only the drop sound follows and the run goes on;
  // it takes the cancel below to end it.
  fingers->Up(0, Next());
  Step(3);
  EXPECT_EQ(item->transform()->localScale(), Vector3::one());
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"play pick", "play drop"}));
  EXPECT_FALSE(run.IsCompleted());
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

// The step sits on the copy itself, so hiding the copy also deactivates the step's own object.
class DragToWorldTest : public DragTest {
 protected:
  // A world item at (0, -3) and its copy (the step's object) on it; the header marks the copy's
  // centre; the 2 x 2 area is at (0, 2).
  void Build() {
    item = Node("Item");
    item->transform()->SetPosition({0.f, -3.f, 0.f});
    copy = Node("Copy");
    copy->transform()->SetPosition({0.f, -3.f, 0.f});
    copy->AddComponent<engine::BoxCollider>();
    copy->AddComponent<engine::SelectableObject>();
    copy->AddComponent<mechanics::Draggable>();
    step = copy->AddComponent<mechanics::DragToWorld>();
    GameObject* headerObject = Node("Header", copy);
    // At the copy's own origin, so the centre it marks is the copy's position.
    headerObject->transform()->SetLocalPosition(Vector3::zero());
    auto* header = headerObject->AddComponent<mechanics::SpriteHeader>();
    header->spriteRenderer = headerObject->AddComponent<engine::SpriteRenderer>();
    // The world object that is hidden while its copy is dragged and shown again when the copy
    // comes back.
    step->targetTransform = item->transform();
    step->selectable = copy->GetComponent<engine::SelectableObject>();
    step->headerGraphic = header;
    area = Area("Area", {0.f, 2.f}, {2.f, 2.f});
    step->targetArea = area;
    done = Add<FrameStep>("Done");
    back = Add<FrameStep>("Back");
    // One action for each way a drag can end: Done after a drop in the area, Back after a release
    // outside it.
    step->completeDrag = done;
    step->endDragAction = back;
    // Selection comes from the touch facility here.
    engine::TouchInput::settings().selectionLayerMask = engine::Physics::DefaultRaycastLayers;
    Wake();
  }

  GameObject* item = nullptr;
  GameObject* copy = nullptr;
  mechanics::DragToWorld* step = nullptr;
  scripting::BoxArea* area = nullptr;
  FrameStep* done = nullptr;
  FrameStep* back = nullptr;
};

TEST_F(DragToWorldTest, AReleaseOutsideBringsTheItemBackAndOneInsideOccupiesTheArea) {
  Build();
  EXPECT_EQ(item->transform()->localScale(), Vector3::zero()) << "the item pops in";
  // Waking starts the object at scale zero; 24 frames are enough for it to reach full size before
  // the first touch.
  Step(24);
  ExpectNear(item->transform()->localScale(), Vector3::one());
  Task<> run = step->Execute({});

  // The point (2, 0) is outside the area, which covers x from -1 to 1 and y from 1 to 3.
  fingers->Down(0, Screen({0.f, -3.f}), Next()).Move(0, Screen({2.f, 0.f}), Next(2));
  Step(2);
  EXPECT_FALSE(item->activeSelf()) << "picking the copy hides the item";
  fingers->Up(0, Next());
  Step();
  EXPECT_TRUE(item->activeSelf());
  // The copy is back in the very frame of the release; it jumps and is not tweened.
  ExpectNear(copy->transform()->position(), {0.f, -3.f, 0.f});
  EXPECT_LT(item->transform()->localScale().x, 0.5f) << "popping in again";
  EXPECT_EQ(back->starts, 1);
  Step(24);
  ExpectNear(item->transform()->localScale(), Vector3::one());

  // The release is queued for frame 4, so the first two steps stop in mid-drag with the copy
  // already over the area.
  fingers->Down(0, Screen({0.f, -3.f}), Next()).Move(0, Screen({0.f, 2.f}), Next(2)).Up(0, Next(4));
  Step(2);
  // Stops the test here if the second pick failed, since the checks on the drop would then say
  // nothing.
  ASSERT_TRUE(step->selectable->isSelected());
  ExpectNear(copy->transform()->position(), {0.f, 2.f, 0.f});
  Step(2);
  EXPECT_FALSE(copy->activeSelf()) << "the copy vanishes";
  EXPECT_FALSE(area->gameObject()->activeSelf()) << "occupied";
  EXPECT_EQ(done->starts, 1);
  // The run still finishes a frame later, although the object carrying the step is now inactive.
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // By now this step has given up its release hook as well, unlike the base drag, which keeps it
  // until it is destroyed.
  EXPECT_EQ(engine::TouchInput::OnFingerUp.Count(), 0u);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(DragStepsTest, SetActiveAreaSwitchesTheArea) {
  scripting::BoxArea* area = Area("Area", {0.f, 0.f}, {1.f, 1.f});
  auto* step = Add<mechanics::SetActiveArea>("Set");
  step->dropTarget = area;
  step->active = false;
  Wake();
  // Nothing is awaited, so the task is already complete when Execute returns and no frame has to
  // pass.
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_FALSE(area->Active());
}

// A level taken away in the middle of a drag, with and without the timeline being cancelled
// first: no hook, routine or tween of its steps may outlive it (the sanitizers watch the rest).
TEST_F(DragStepsTest, ALevelDestroyedMidDragLeavesNothingBehind) {
  // Cancelling first lets the steps leave through their token; destroying alone relies on their
  // own teardown. Both must end with the same empty state.
  for (bool cancelFirst : {true, false}) {
    SCOPED_TRACE(cancelFirst ? "cancelled, then destroyed" : "destroyed while running");
    // A root of its own, apart from the fixture's, so that one Destroy takes the level, its steps
    // and its timeline together.
    GameObject* level = GameObject::Create("Level");
    level->SetActive(false);
    auto under = [&](const std::string& name, GameObject* parent) {
      GameObject* go = GameObject::Create(name);
      go->transform()->SetParent(parent->transform());
      return go;
    };
    GameObject* item = under("Item", level);
    item->transform()->SetPosition({0.f, -3.f, 0.f});
    item->AddComponent<engine::BoxCollider>();
    item->AddComponent<engine::SelectableObject>();
    item->AddComponent<mechanics::Draggable>();
    GameObject* steps = under("Steps", level);
    // Runs both drags below at once, so two steps listen to the same finger and share one object
    // and one area.
    steps->AddComponent<scripting::Parallel>();
    auto* drag = under("Drag", steps)->AddComponent<mechanics::DragIn>();
    drag->selectable = item->GetComponent<engine::SelectableObject>();
    drag->draggable = item->GetComponent<mechanics::Draggable>();
    drag->dragTargetLayerMask = engine::Physics::DefaultRaycastLayers;
    // The highlight is made as well, so it is among the things that have to go with the level.
    drag->checkFx = true;
    GameObject* areaObject = under("Area", level);
    areaObject->transform()->SetPosition({0.f, 2.f, 0.f});
    drag->targetArea = areaObject->AddComponent<scripting::BoxArea>();
    drag->tweenDuration = 1.f;
    auto* lock = under("Lock", steps)->AddComponent<mechanics::DragLockAxis>();
    lock->selectable = drag->selectable;
    lock->draggable = drag->draggable;
    lock->targetArea = drag->targetArea;
    auto* timeline = level->AddComponent<scripting::Timeline>();
    // Looked up by the base type, which finds the Parallel added above.
    timeline->startingAction = steps->GetComponent<scripting::VisualAction>();
    level->SetActive(true);
    Task<> run = timeline->Play();

    fingers->Down(0, Screen({0.f, -3.f}), Next()).Move(0, Screen({1.f, 0.f}), Next(2));
    fingers->Move(0, Screen({0.f, 2.f}), Next(4)).Up(0, Next(8));
    // Stops at frame 3, with a move in frame 4 and the release in frame 8 still queued.
    Step(3);
    ASSERT_TRUE(drag->selectable->isSelected());
    // Lasts 2 seconds, 120 frames, so it cannot have finished by itself within the 10 frames
    // below; a count of zero means the destruction ended it.
    engine::Tweens::Move(item->transform(), {0.f, 5.f, 0.f}, 2.f);
    if (cancelFirst) timeline->Cancel();
    engine::Object::Destroy(level);
    // Runs past the queued release, so the remaining finger events are played with the level gone
    // and would reach a listener left behind.
    Step(10);
    EXPECT_EQ(engine::TouchInput::OnFingerDown.Count(), 0u);
    EXPECT_EQ(engine::TouchInput::OnFingerUpdate.Count(), 0u);
    EXPECT_EQ(engine::TouchInput::OnFingerUp.Count(), 0u);
    // Asks only that the run has ended, not that it succeeded, because one check serves both the
    // cancelled and the destroyed case.
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
    EXPECT_TRUE(engine::SelectableObject::instances().empty());
  }
  EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace mechanics_test
