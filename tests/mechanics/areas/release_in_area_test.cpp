/*
 * Plays drops of objects onto areas and checks which object and which area a finger lift takes,
 * and what the step then does with them: pause, snap, move, reparent or hide. In most tests the
 * finger selects an object by pressing on it and the test moves the transform itself, so position
 * and being held can be varied apart. A step shows its completion in the frame of the lift, while
 * its run ends in a later frame, which is why the tests call Step again before looking at the run.
 */
#include "mechanics/areas/release_in_area.h"

#include <string>
#include <vector>

#include "engine/physics/physics2d.h"
#include "tests/mechanics/areas/areas_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::CompleteOnReleaseInsideAndPause;
using mechanics::CompleteOnReleaseInsideArea;
using mechanics::CompleteOnReleaseInsideAreas;
using mechanics::DraggableObject;
using mechanics::DragObject;
using mechanics::ReleaseMultiObjectsInsideArea;

// Cups that the player picks up (their selectables) and that this test carries by code, as their
// drag component would; a tray area of 2 x 2 at (0, 0).
class ReleaseInAreaTest : public AreasTest {
 protected:
  void SetUp() override {
    AreasTest::SetUp();
    tray = Area("Tray", {0.f, 0.f, 0.f}, {2.f, 2.f});
  }
  DragObject* Cup(const std::string& name, const Vector3& at) {
    GameObject* go = Pickable(name, at);
    auto* drag = go->AddComponent<DragObject>();
    drag->selectable = go->GetComponent<engine::SelectableObject>();
    drag->spriteRenderers = {};
    return drag;
  }
  // Picks the object up where it is and carries it to `to`, the finger still down.
  void Carry(engine::Component* object, const Vector3& to) {
    // Pressed where the object stands now, so that the finger hits it; the empty path and the
    // false leave the finger down there. The object then moves before the finger does, so a step
    // hearing the move sees it at `to`.
    Press(object->transform()->position(), {}, false);
    object->transform()->SetPosition(to);
    MoveTo(to);
  }
  // A paused object is one whose collider is off, so new touches miss it. The object must have a
  // BoxCollider2D, as the Pickable ones here do.
  static bool Paused(engine::Component* object) {
    return !object->GetComponent<engine::BoxCollider2D>()->enabled();
  }

  static constexpr Vector3 kIn{0.5f, 0.f, 0.f};
  static constexpr Vector3 kOut{4.f, 0.f, 0.f};
  scripting::BoxArea* tray = nullptr;
};

TEST_F(ReleaseInAreaTest, ReleaseInsideAreasUsesUpEveryActiveAreaHoldingTheObject) {
  DragObject* cup = Cup("Cup", kOut);
  // The tray spans x from -1 to 1 and this area 0 to 2, so kIn at 0.5 lies in both; Elsewhere ends
  // at -3.5. A quarter turn leaves the reach of a square as it was, but shows in the snapped
  // angle.
  scripting::BoxArea* overlap = Area("Overlap", {1.f, 0.f, 0.f}, {2.f, 2.f});
  overlap->transform()->SetEulerAngles({0.f, 0.f, 90.f});
  scripting::BoxArea* elsewhere = Area("Elsewhere", {-4.f, 0.f, 0.f}, {1.f, 1.f});
  auto* step = Add<CompleteOnReleaseInsideAreas>("Release");
  step->targetAreas = {tray, overlap, elsewhere};
  step->insideObject = cup;
  step->snapToTarget = true;
  Wake();
  engine::Task<> run = Run(step);
  Press(kOut);  // a release outside every area
  EXPECT_FALSE(run.IsCompleted());
  Carry(cup, kIn);
  Lift();
  // These results already stand in the frame of the lift; the snaps need the frames after it.
  EXPECT_TRUE(step->IsComplete());
  EXPECT_FALSE(tray->Active());
  EXPECT_FALSE(overlap->Active());
  EXPECT_TRUE(elsewhere->Active());
  EXPECT_TRUE(Paused(cup));
  EXPECT_FALSE(cup->selectable->isSelected());
  Step(40);  // both snaps ran; the later one (the overlap) wins
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_NEAR(cup->transform()->position().x, 1.f, 1e-3f);
  EXPECT_NEAR(cup->transform()->eulerAngles().z, 90.f, 1e-2f);
  // A used-up area takes nothing more in a later step listing it.
  DragObject* second = Cup("Second", kOut);
  auto* later = Add<CompleteOnReleaseInsideAreas>("Later");
  // The drop at kIn would complete this step if the tray were still active.
  later->targetAreas = {tray};
  later->insideObject = second;
  engine::Task<> laterRun = Run(later);
  Carry(second, kIn);
  Lift();
  Step();
  EXPECT_FALSE(laterRun.IsCompleted());
  cancel.Cancel();
  Step();
  EXPECT_TRUE(laterRun.IsCanceled());
}

TEST_F(ReleaseInAreaTest, ReleaseInsideAreasReparentsKeepingTheWorldPosition) {
  GameObject* shelf = Node("Shelf");
  shelf->transform()->SetPosition({0.f, -2.f, 0.f});
  tray->transform()->SetParent(shelf->transform());
  DragObject* cup = Cup("Cup", kOut);
  auto* step = Add<CompleteOnReleaseInsideAreas>("Release");
  step->targetAreas = {tray};
  step->insideObject = cup;
  step->setParent = true;
  Wake();
  engine::Task<> run = Run(step);
  Carry(cup, kIn);
  Lift();
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // The new parent is the tray's parent, not the tray. With the shelf at y = -2, keeping the world
  // position means a local y of 2.
  EXPECT_EQ(cup->transform()->parent(), shelf->transform());
  EXPECT_EQ(cup->transform()->position(), kIn);
}

TEST_F(ReleaseInAreaTest, ReleaseInsideAreaSingleModeCompletesAtAnyLiftAndReportsAtTheRunsEnd) {
  GameObject* ball = Node("Ball");
  ball->transform()->SetPosition(kIn);
  auto* step = Add<CompleteOnReleaseInsideArea>("Release");
  step->targetArea = tray;
  step->targetTransform = ball->transform();
  // Gives the event name its object name. It is never touched, and the lift counts all the same.
  step->selectable = Pickable("Nothing", {-4.f, 3.f, 0.f})->GetComponent<engine::SelectableObject>();
  step->pickSFX = "Pick";
  step->completeFX = "Done";
  Wake();
  Record(*step);
  engine::Task<> run = Run(step);
  fingers->Down(0, ScreenOf({3.f, 3.f, 0.f}));  // touches nothing
  Step();
  // The pick sound belongs to the finger going down, not to an object being picked.
  EXPECT_EQ(audio.Count("play Pick"), 1);
  fingers->Up(0);
  Step();  // the release: done, not reported yet
  EXPECT_TRUE(step->IsComplete());
  EXPECT_EQ(audio.Count("play Done"), 1);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(reports, std::vector<bool>{true});
  EXPECT_EQ(step->GetEventName(), "Check collide Nothing/");
}

TEST_F(ReleaseInAreaTest, ReleaseInsideAreaMultiModeHidesOnlyTheFirstInListOrder) {
  std::vector<DraggableObject*> objects;
  for (const char* name : {"Far", "First", "Second"}) {
    GameObject* go = Pickable(name, std::string(name) == "Far" ? kOut : kIn);
    objects.push_back(go->AddComponent<DraggableObject>());
  }
  auto* step = Add<CompleteOnReleaseInsideArea>("Release");
  step->targetArea = tray;
  step->multiTarget = true;
  // List order decides: Far is passed over because it lies outside, First is taken, and Second
  // stays although it is inside too.
  step->draggableObjects = {objects[0], objects[1], objects[2]};
  Wake();
  engine::Task<> run = Run(step);
  Press({-4.f, 3.f, 0.f});
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(objects[0]->gameObject()->activeSelf());
  EXPECT_FALSE(objects[1]->gameObject()->activeSelf());
  EXPECT_TRUE(objects[2]->gameObject()->activeSelf());
}

TEST_F(ReleaseInAreaTest, ReleaseInsideAreaKeepsTheDroppedObjectWhereItIs) {
  GameObject* go = Pickable("Cup", kOut);
  auto* cup = go->AddComponent<DraggableObject>();
  cup->selectable = go->GetComponent<engine::SelectableObject>();
  cup->go = go->transform();
  auto* step = Add<CompleteOnReleaseInsideArea>("Release");
  step->targetArea = tray;
  step->targetTransform = go->transform();
  step->selectable = cup->selectable;
  step->dragObject = cup;
  step->draggableObject = true;
  Wake();
  engine::Task<> run = Run(step);
  // Here the component itself does the carrying. The point is repeated twelve times to give it
  // updates in which to follow the finger, and (2, 2) lies outside the tray, which ends at 1.
  Press(kOut, std::vector<Vector3>(12, Vector3(2.f, 2.f, 0.f)), false);
  Lift();  // outside the tray: its return move ends where it is
  const Vector3 dropped = go->transform()->position();
  EXPECT_GT(Vector3::Distance(dropped, kOut), 1.f);
  // Enough frames for a return towards kOut to show as a changed position.
  Step(30);
  EXPECT_EQ(go->transform()->position(), dropped);
  EXPECT_FALSE(run.IsCompleted());
  cancel.Cancel();
  Step();
}

TEST_F(ReleaseInAreaTest, LoggableReleaseStepsReportOnceWhenCancelled) {
  GameObject* ball = Node("Ball");
  ball->transform()->SetPosition(kOut);
  auto* single = Add<CompleteOnReleaseInsideArea>("Single");
  single->targetArea = tray;
  single->targetTransform = ball->transform();
  auto* pause = Add<CompleteOnReleaseInsideAndPause>("Pause");
  pause->targetArea = tray;
  pause->targetTransform = ball->transform();
  Wake();
  Record(*single);
  Record(*pause);
  // Both runs hang on the same cancel and both steps write to the same reports, hence two entries
  // after one Cancel.
  engine::Task<> runs[] = {Run(single), Run(pause)};
  Press({-4.f, 3.f, 0.f});
  cancel.Cancel();
  Step();
  for (const engine::Task<>& run : runs) EXPECT_TRUE(run.IsCanceled());
  EXPECT_EQ(reports, (std::vector<bool>{true, true}));
  // The flag in a report says that the run ended, not that it succeeded.
  EXPECT_FALSE(single->Completed());
}

TEST_F(ReleaseInAreaTest, ReleaseInsideAndPauseNeedsTheObjectHeld) {
  DragObject* cup = Cup("Cup", kOut);
  auto* step = Add<CompleteOnReleaseInsideAndPause>("Release");
  // Starts away from the tray. Starting the run moves it to the tray's position, and that makes
  // kIn a point inside it.
  step->targetArea = Area("Box", {-4.f, 0.f, 0.f}, {2.f, 2.f});
  step->SetParams(cup->selectable.get(), tray->transform(), cup->transform(), cup);
  Wake();
  engine::Task<> run = Run(step);
  EXPECT_EQ(step->targetArea->transform()->position(), Vector3(0.f, 0.f, 0.f)) << "moved onto the box";
  cup->transform()->SetPosition(kIn);
  Press({-4.f, 3.f, 0.f});  // a lift with the cup inside but not held
  EXPECT_FALSE(step->IsComplete());
  cup->transform()->SetPosition(kOut);
  Carry(cup, kIn);
  Lift();
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(Paused(cup));
}

TEST_F(ReleaseInAreaTest, ReleaseMultiObjectsTakesOnlyTheObjectHeldSinceTheFingerDown) {
  DragObject* held = Cup("Held", kOut);
  DragObject* resting = Cup("Resting", kIn);  // inside, never picked
  GameObject* shelf = Node("Shelf");
  shelf->transform()->SetPosition({0.f, 3.f, 0.f});
  auto* step = Add<ReleaseMultiObjectsInsideArea>("Release");
  step->targetArea = tray;
  // The resting cup is first in the list and inside the tray, so a choice by list order or
  // position alone would take it instead of the held one.
  step->insideObjects = {resting, held};
  step->moveAfter = true;
  step->moveTarget = shelf->transform();
  step->moveTime = 0.2f;
  Wake();
  engine::Task<> run = Run(step);
  Press({-4.f, 3.f, 0.f});  // nothing held: the resting one does not count
  EXPECT_FALSE(step->IsComplete());
  Carry(held, kIn);
  // The choice is made while the finger is down and is dropped in the frame of the lift.
  EXPECT_EQ(step->SelectedObject(), held);
  Lift();
  EXPECT_TRUE(step->IsComplete());
  EXPECT_EQ(step->SelectedObject(), nullptr) << "forgotten at the end of the frame";
  Step(20);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(Paused(held));
  EXPECT_FALSE(Paused(resting));
  EXPECT_NEAR(held->transform()->position().y, 3.f, 1e-3f);
}

}  // namespace
}  // namespace mechanics_test
