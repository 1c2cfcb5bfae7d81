/*
 * Checks the two drags that end in a target area: one that snaps the object in when it is dropped
 * there, and one that holds it to a single axis. Both keep an inside flag that is refreshed by
 * finger updates, while the object itself moves after the input phase. A move is therefore seen by
 * the flag one frame later, and the gestures here leave a frame between the last move and the
 * release. The scenes are wired while inactive or before Wake, then executed, then driven by
 * fingers frame by frame.
 */
#include "mechanics/drag/drag_in.h"

#include <string>
#include <vector>

#include "engine/input/touch.h"
#include "engine/scene/game_object.h"
#include "tests/mechanics/drag/drag_fixture.h"

namespace mechanics_test {
namespace {

using engine::Task;
using mechanics::DragIn;
using mechanics::DragLockAxis;
using scripting_test::FrameStep;

// Compares within a tolerance because pixel conversion and tweening leave small rounding errors
// that an exact comparison would reject.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Exposes the update hook, to feed it fingers directly.
class OpenDragIn : public DragIn {
 public:
  using DragIn::OnDragUpdate;
};

// Builds a complete scene for each case, so one test can run several drops without state left from
// the previous one.
class DragInTest : public DragTest {
 protected:
  // The item starts at (-2, -3); the target is a 2 x 2 box at (0, 2); the wrong area a 2 x 2 box
  // at (1.5, -1); "overlap" is a wrong area over the target's top half.
  struct Scene {
    // Owner of the whole case: the other pointers are objects or components below it and dangle
    // once it is destroyed.
    GameObject* holder;
    GameObject* item;
    DragIn* step;
    FrameStep* failed;
    scripting::BoxArea* target;
    scripting::BoxArea* wrong;
    scripting::BoxArea* overlap;
  };
  Scene Build(bool withWrongAreas, bool withOverlap = false) {
    // The root is woken on the first call only; objects under an inactive root would not wake when
    // their holder is switched on.
    if (!root->activeSelf()) Wake();
    Scene s;
    s.holder = Node("Case");
    // Kept inactive so that the components wake only after the step's references and sounds are
    // set.
    s.holder->SetActive(false);
    auto under = [&](const std::string& name) { return Node(name, s.holder); };
    s.item = under("Item");
    s.item->transform()->SetPosition({-2.f, -3.f, 0.f});
    s.item->AddComponent<engine::BoxCollider>();
    s.item->AddComponent<engine::SelectableObject>();
    s.item->AddComponent<mechanics::Draggable>();
    auto area = [&](const char* name, Vector2 at) {
      GameObject* go = under(name);
      go->transform()->SetPosition({at.x, at.y, 0.f});
      auto* a = go->AddComponent<scripting::BoxArea>();
      a->size = {2.f, 2.f};
      return a;
    };
    // The target covers x from -1 to 1 and y from 1 to 3, so the drop at (0, 2.5) is inside both
    // it and the overlap area.
    s.target = area("Target", {0.f, 2.f});
    s.wrong = area("Wrong", {1.5f, -1.f});
    s.overlap = area("Overlap", {0.f, 2.5f});
    s.failed = under("Failed")->AddComponent<FrameStep>();
    s.step = under("Drag")->AddComponent<DragIn>();
    s.step->selectable = s.item->GetComponent<engine::SelectableObject>();
    s.step->draggable = s.item->GetComponent<mechanics::Draggable>();
    s.step->dragTargetLayerMask = engine::Physics::DefaultRaycastLayers;
    s.step->targetArea = s.target;
    s.step->dragFailed = s.failed;
    s.step->tweenDuration = 0.5f;
    // Added to the target's centre for the resting place: (0, 2) becomes (0.5, 2).
    s.step->offSet = {0.5f, 0.f, 0.f};
    s.step->nameMusic = "snap";
    s.step->wrongSound = "wrong";
    s.step->endDragSound = "drop";
    s.step->startDragSound = "pick";
    // The three areas exist in every scene, but a wrong one counts only when it is listed here.
    if (withWrongAreas) s.step->wrongAreas.emplace_back(s.wrong);
    if (withOverlap) s.step->wrongAreas.emplace_back(s.overlap);
    s.holder->SetActive(true);
    return s;
  }
};

TEST_F(DragInTest, EachDropEndsAsItsAreaSays) {
  // Neutral is a drop that neither completes nor fails: the ordinary drop sound plays and the
  // object stays where it was left.
  enum class Outcome { Complete, Wrong, Neutral };
  struct Case {
    const char* name;
    bool wrongAreas;
    bool overlap;
    Vector2 drop;
    Outcome outcome;
    // Read only for Wrong. With no wrong areas listed, a drop outside the target fails at the
    // origin, not at the drop point (-2, 0).
    Vector3 failurePlace;
  };
  const Case cases[] = {
      {"in the target", true, false, {0.f, 2.f}, Outcome::Complete, {}},
      {"over the target and a wrong area", false, true, {0.f, 2.5f}, Outcome::Complete, {}},
      {"in a wrong area", true, false, {1.5f, -1.f}, Outcome::Wrong, {1.5f, -1.f, 0.f}},
      {"outside every area", true, false, {-2.f, 0.f}, Outcome::Neutral, {}},
      {"outside, no wrong areas", false, false, {-2.f, 0.f}, Outcome::Wrong, {0.f, 0.f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s = Build(c.wrongAreas, c.overlap);
    // A position no case produces, so a neutral drop can prove that the failure object was not
    // moved.
    s.failed->transform()->SetPosition({9.f, 9.f, 9.f});
    // The recording is shared by the cases, and the comparisons below expect the sounds of one
    // drag only.
    audio.calls.clear();
    int triggers = 0;
    s.step->AddOnTriggered([&](scripting::ILoggableAction*, bool) { ++triggers; });
    // The path runs from the object's start to the centre of the target and leaves the snap offset
    // out.
    EXPECT_EQ(s.step->Path(), (std::vector<Vector3>{{-2.f, -3.f, 0.f}, {0.f, 2.f, 0.f}}));
    Task<> run = s.step->Execute({});
    // Down in frame 1, move in 2, up in 4: the update in frame 3 sees the object at the drop point
    // before the release is judged.
    Drag({-2.f, -3.f}, c.drop, 0, 2);
    auto* box = s.item->GetComponent<engine::BoxCollider>();
    switch (c.outcome) {
      case Outcome::Complete:
        EXPECT_EQ(triggers, 1);
        EXPECT_EQ(audio.calls, (std::vector<std::string>{"play pick", "play snap"}));
        EXPECT_FALSE(box->enabled()) << "no second pick while it snaps";
        Step();
        EXPECT_TRUE(run.IsCompletedSuccessfully());
        // With the step above this makes 30 frames, the 0.5 second snap at 60 frames a second,
        // after which the collider is back on.
        Step(29);
        ExpectNear(s.item->transform()->position(), {0.5f, 2.f, 0.f});
        EXPECT_TRUE(box->enabled());
        EXPECT_EQ(s.failed->starts, 0);
        break;
      case Outcome::Wrong:
        EXPECT_EQ(audio.calls, (std::vector<std::string>{"play pick", "play wrong"}));
        EXPECT_EQ(s.failed->starts, 1);
        ExpectNear(s.failed->transform()->position(), c.failurePlace);
        break;
      case Outcome::Neutral:
        EXPECT_EQ(audio.calls, (std::vector<std::string>{"play pick", "play drop"}));
        EXPECT_EQ(s.failed->starts, 0);
        ExpectNear(s.failed->transform()->position(), {9.f, 9.f, 9.f});
        break;
    }
    // A failed or neutral drop leaves the object in place, still pickable, and the step still
    // waiting for another try.
    if (c.outcome != Outcome::Complete) {
      ExpectNear(s.item->transform()->position(), {c.drop.x, c.drop.y, 0.f});
      Step(2);
      EXPECT_FALSE(run.IsCompleted());
      EXPECT_EQ(triggers, 0);
      EXPECT_TRUE(box->enabled());
    }
    // The next case puts its object at the same spot, so this one must be gone before a finger
    // goes down there again.
    engine::Object::Destroy(s.holder);
    Step();
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(DragInTest, OnlyTheFirstFingerOnTheScreenMovesTheFlags) {
  Wake();
  GameObject* item = Item("Item", {-2.f, -3.f, 0.f});
  // Built inactive and woken once its fields are set, as a level's steps are.
  GameObject* stepObject = Node("Drag");
  // Execute is not called in this test, so the step gets no finger updates except those passed in
  // by hand.
  stepObject->SetActive(false);
  auto* step = stepObject->AddComponent<OpenDragIn>();
  step->selectable = item->GetComponent<engine::SelectableObject>();
  step->draggable = item->GetComponent<mechanics::Draggable>();
  step->targetArea = Area("Target", {0.f, 2.f}, {2.f, 2.f});
  stepObject->SetActive(true);

  // Finger 1 is the one on the object; finger 0 is on empty screen but comes first in the list.
  fingers->Down(0, Screen({2.f, 4.f}), Next()).Down(1, Screen({-2.f, -3.f}), Next());
  Step();
  const std::vector<engine::Finger*> on = engine::TouchInput::fingers();
  ASSERT_EQ(on.size(), 2u);
  // Placed in the target by hand, so the next update that is accepted must set the flag.
  item->transform()->SetPosition({0.f, 2.f, 0.f});
  step->OnDragUpdate(on[1]);
  EXPECT_FALSE(step->inside) << "the second finger's update";
  step->OnDragUpdate(on[0]);
  EXPECT_TRUE(step->inside);
}

class DragLockAxisTest : public DragTest {
 protected:
  // A vertical lock: the item at (0, -3, 1) moves up into the 2 x 2 target at (0, 2).
  DragLockAxis* Build(bool checkOnFingerUp = false) {
    // Depth 1 tells two behaviours apart: the sideways pull keeps z, while the return brings it to
    // 0.
    item = Item("Item", {0.f, -3.f, 1.f});
    step = DragStep<DragLockAxis>("Drag", item);
    step->targetArea = Area("Target", {0.f, 2.f}, {2.f, 2.f});
    // A vertical drag locks x and leaves y free.
    step->orientation = mechanics::Orientation::Vertical;
    step->checkTargetOnFingerUp = checkOnFingerUp;
    step->OnSwipeComplete.Add([this] { ++swipes; });
    Wake();
    return step;
  }
  Vector3 Position() const { return item->transform()->position(); }

  GameObject* item = nullptr;
  DragLockAxis* step = nullptr;
  int swipes = 0;
};

TEST_F(DragLockAxisTest, TheLockedAxisGivesWayAtMost150UnitsASecondAndAReleaseBeforeTheAreaReturns) {
  Build();
  EXPECT_TRUE(item->GetComponent<mechanics::Draggable>()->LockX);
  EXPECT_FALSE(item->GetComponent<mechanics::Draggable>()->LockY);
  Task<> run = step->Execute({});
  // A finger 1 unit to the right: within one frame's pull (2.5 units), so x is back at once.
  fingers->Down(0, Screen({0.f, -3.f}), Next()).Move(0, Screen({1.f, -2.f}), Next(2));
  Step(2);
  ExpectNear(Position(), {0.f, -2.f, 1.f});
  // A jump of 4 units: pulled back 2.5 in the frame, never in depth.
  fingers->Move(0, Screen({5.f, -2.f}), Next());
  Step();
  // The finger goes from x = 1 to 5 and the object takes that movement, not the finger's position:
  // 0 + 4 - 2.5 = 1.5.
  ExpectNear(Position(), {1.5f, -2.f, 1.f});
  Step();
  // The remaining 1.5 is less than one frame's pull, so x stops at 0 without overshooting,
  // although the finger is still at 5.
  ExpectNear(Position(), {0.f, -2.f, 1.f});

  fingers->Up(0, Next());
  Step();
  EXPECT_FALSE(step->inside);
  Step(18);
  ExpectNear(Position(), {0.f, -3.f, 0.f}, 1e-3f);
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_EQ(swipes, 0);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(DragLockAxisTest, EnteringTheAreaCompletesBeforeTheRelease) {
  Build();
  Task<> run = step->Execute({});
  fingers->Down(0, Screen({0.f, -3.f}), Next()).Move(0, Screen({0.f, 2.f}), Next(2));
  // The move lands in frame 2 and the update in frame 3 finds the object inside, which completes
  // the step.
  Step(3);
  EXPECT_TRUE(step->IsComplete());
  EXPECT_EQ(swipes, 1);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully()) << "the finger is still down";
  fingers->Up(0, Next());
  Step(30);
  // Depth is still 1, so no return ran after this release.
  ExpectNear(Position(), {0.f, 2.f, 1.f});
  EXPECT_EQ(swipes, 1);
}

TEST_F(DragLockAxisTest, AReleaseInTheFrameOfEnteringStillReturnsTheObject) {
  Build();
  Task<> run = step->Execute({});
  // Finger 1 lifts in the frame the drag enters the area, before the step has exited.
  fingers->Down(0, Screen({0.f, -3.f}), Next()).Move(0, Screen({0.f, 2.f}), Next(2));
  fingers->Down(1, Screen({2.f, 4.f}), Next(2)).Up(1, Next(3));
  Step(3);
  EXPECT_TRUE(step->IsComplete());
  // Finger 1 never touched the object, yet its release deselects it while finger 0 is still down.
  EXPECT_FALSE(step->selectable->isSelected());
  Step(20);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  ExpectNear(Position(), {0.f, -3.f, 0.f});
}

TEST_F(DragLockAxisTest, CheckingOnTheReleaseCompletesOnlyWhenReleasedInside) {
  Build(true);
  Task<> run = step->Execute({});
  // In, then out again: the release outside returns it.
  fingers->Down(0, Screen({0.f, -3.f}), Next()).Move(0, Screen({0.f, 2.f}), Next(2));
  fingers->Move(0, Screen({0.f, -1.f}), Next(4)).Up(0, Next(6));
  // The update in frame 3 sees the object inside and the one in frame 5 sees it outside again; the
  // release in frame 6 goes by the latest.
  Step(6);
  EXPECT_FALSE(step->IsComplete());
  Step(20);
  ExpectNear(Position(), {0.f, -3.f, 0.f});
  EXPECT_EQ(swipes, 0);

  // The pick works at the starting point again only because the return has finished. The release
  // waits until frame 4 so that frame 3 can set the flag.
  fingers->Down(0, Screen({0.f, -3.f}), Next()).Move(0, Screen({0.f, 2.f}), Next(2)).Up(0, Next(4));
  Step(4);
  EXPECT_TRUE(step->IsComplete());
  EXPECT_EQ(swipes, 1);
  Step(20);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // No return after a release inside (the earlier return left it at depth 0).
  ExpectNear(Position(), {0.f, 2.f, 0.f});
}

}  // namespace
}  // namespace mechanics_test
