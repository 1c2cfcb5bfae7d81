/*
 * Tests components that start scripted steps from player input: one reacts to an object being
 * selected or deselected, two react to a finger going down or up inside a box. The steps wait
 * until the test sets done, so a run can be held open while further input arrives. The selection
 * starter keeps a busy flag for each of its two steps and refuses to start one again while its
 * flag is set. The finger starters have no such guard, so repeated presses start overlapping runs.
 */
#include "level_objects/triggers/step_starters.h"

#include "framework/testing/tree_test.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using level_objects::ExecuteActionOnSelected;
using level_objects::StartActionOnFingerDown;
using level_objects::StartActionOnFingerUp;
using scripting_test::End;
using scripting_test::FrameStep;
using scripting_test::PlayerStep;

// An object whose selection runs one waiting step and whose deselection runs another.
class ExecuteActionOnSelectedTest : public mechanics_test::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    object = Pickable("Object", {0.f, 0.f, 0.f});
    onSelect = Add<PlayerStep>("OnSelect");
    onDeselect = Add<PlayerStep>("OnDeselect");
    starter = object->AddComponent<ExecuteActionOnSelected>();
    // These fields are filled before Wake(), but a later test swaps the steps after it and relies
    // on the starter reading them at the moment of selection.
    starter->selectable = Sel();
    starter->selectedAction = onSelect;
    starter->deselectedAction = onDeselect;
    Wake();
  }
  engine::SelectableObject* Sel() const { return object->GetComponent<engine::SelectableObject>(); }

  GameObject* object = nullptr;
  PlayerStep* onSelect = nullptr;
  PlayerStep* onDeselect = nullptr;
  ExecuteActionOnSelected* starter = nullptr;
};

TEST_F(ExecuteActionOnSelectedTest, OneRunOfEachAtATimeAndStartingOneDisposesTheOther) {
  int selectExits = 0;
  // Counts exits as heard from outside the starter, which reveals whether the disposal cleared the
  // step's listeners.
  onSelect->onExit.AddListener([&] { ++selectExits; });

  struct Beat {
    const char* what;
    bool select;  // else deselect
    // Running totals after this beat, not increments: the third beat still expects 1 start of each
    // step.
    int selectStarts;
    int deselectStarts;
    bool executingSelected;
    bool executingDeselected;
  };
  // Each beat builds on the one before, so their order matters. Disposing the select step does not
  // end its run: executingSelected stays true after the deselect, and that is why the second
  // select starts nothing.
  const Beat first[] = {
      {"select", true, 1, 0, true, false},
      {"deselect: the select step is disposed, not cancelled", false, 1, 1, true, true},
      {"select again while it still runs", true, 1, 1, true, true},
  };
  for (const Beat& b : first) {
    if (b.select)
      Sel()->Select();
    else
      Sel()->Deselect();
    Step();
    EXPECT_EQ(onSelect->starts, b.selectStarts) << b.what;
    EXPECT_EQ(onDeselect->starts, b.deselectStarts) << b.what;
    EXPECT_EQ(starter->executingSelected, b.executingSelected) << b.what;
    EXPECT_EQ(starter->executingDeselected, b.executingDeselected) << b.what;
  }
  // The disposed run goes on to its end, without the listeners the disposal took away.
  onSelect->done = true;
  Step(2);
  EXPECT_EQ(onSelect->ends, 1);
  EXPECT_TRUE(onSelect->Completed());
  EXPECT_EQ(selectExits, 0);
  // The flag clears at the real end of the run, although the onExit listener was never called.
  EXPECT_FALSE(starter->executingSelected);
  // Now a selection starts it again (and ends at once), while the deselect step still runs.
  Sel()->Deselect();
  // The deselect just before is refused because its step is still busy. This select is accepted,
  // and since done is still true from above, the second run finishes within the next two frames.
  Sel()->Select();
  Step(2);
  EXPECT_EQ(onSelect->starts, 2);
  EXPECT_EQ(onDeselect->starts, 1) << "its run was still going";
  EXPECT_FALSE(starter->executingSelected);
  onDeselect->done = true;
  Step(2);
  EXPECT_FALSE(starter->executingDeselected);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(ExecuteActionOnSelectedTest, AFailedRunLeavesItsStepSpentAndAMissingStepIsNoRun) {
  auto* failing = Add<FrameStep>("Failing");
  // The failure leaves executingSelected set, so the later select is refused and starts stays at
  // 1.
  failing->end = End::Fail;
  starter->selectedAction = failing;
  starter->deselectedAction = {};
  Sel()->Select();
  Step(3);
  EXPECT_EQ(failing->starts, 1);
  EXPECT_TRUE(starter->executingSelected) << "the busy flag stays set";
  EXPECT_GE(Problems(), 1) << "the failure is reported";
  Sel()->Deselect();
  Sel()->Select();
  Step(3);
  EXPECT_EQ(failing->starts, 1);
  // With no step assigned the deselect must leave its flag alone, since there would be no run
  // whose end could clear it.
  EXPECT_FALSE(starter->executingDeselected);
}

TEST_F(ExecuteActionOnSelectedTest, AStepEndingAfterItsStarterIsGoneTouchesNothing) {
  Sel()->Select();
  Step();
  // Destroyed in the middle of the run, so the step outlives the component that started it. The
  // step still has to reach its end, and that late ending must not reach back into the destroyed
  // starter.
  engine::Object::DestroyImmediate(starter);
  onSelect->done = true;
  Step(3);
  EXPECT_EQ(onSelect->ends, 1);
  Sel()->Deselect();
  Step();
  EXPECT_EQ(onDeselect->starts, 0) << "unhooked with the component";
  EXPECT_EQ(Problems(), 0);
}

// Starters on a 2x2 box at the origin, each running a step that waits for the player.
class StartActionOnFingerTest : public mechanics_test::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    // Both starters share one box but have separate steps, so a case can tell a start by press
    // from a start by release.
    box = Area("Box", {0.f, 0.f, 0.f}, {2.f, 2.f});
    downStep = Add<PlayerStep>("DownStep");
    upStep = Add<PlayerStep>("UpStep");
    down = Add<StartActionOnFingerDown>("Down");
    down->action = downStep;
    down->area = box;
    up = Add<StartActionOnFingerUp>("Up");
    up->action = upStep;
    up->area = box;
    Wake();
  }
  scripting::BoxArea* box = nullptr;
  PlayerStep* downStep = nullptr;
  PlayerStep* upStep = nullptr;
  StartActionOnFingerDown* down = nullptr;
  StartActionOnFingerUp* up = nullptr;
};

TEST_F(StartActionOnFingerTest, PressesAndReleasesInsideTheBoxAndNotOverTheInterfaceStartTheStep) {
  struct Case {
    const char* what;
    engine::Vector3 downAt, upAt;
    bool overInterface;
    int downStarts, upStarts;  // added by the case
  };
  const Case cases[] = {
      {"inside", {0.5f, 0.5f, 0.f}, {0.5f, 0.5f, 0.f}, false, 1, 1},
      {"outside", {3.f, 0.f, 0.f}, {3.f, 0.f, 0.f}, false, 0, 0},
      {"over the interface", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, true, 0, 0},
      {"pressed inside, released outside", {0.f, 0.f, 0.f}, {3.f, 0.f, 0.f}, false, 1, 0},
      {"pressed outside, released inside", {3.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, false, 0, 1},
  };
  for (const Case& c : cases) {
    // The steps carry their counts over from case to case, so each case compares against the
    // values it began with.
    const int downBefore = downStep->starts, upBefore = upStep->starts;
    // The interface covers the whole screen, or nothing.
    const bool covered = c.overInterface;
    // Captured by value, since the stored test outlives this pass of the loop.
    engine::TouchInput::SetOverInterfaceTest([covered](engine::Vector2) { return covered; });
    fingers->Down(0, ScreenOf(c.downAt), 0, covered);
    Step();
    // The release has its own point, so the up starter is judged by where the finger lifts, not by
    // where it pressed: the fourth case adds 1 and 0, the fifth 0 and 1.
    fingers->UpAt(0, ScreenOf(c.upAt));
    Step();
    EXPECT_EQ(downStep->starts - downBefore, c.downStarts) << c.what;
    EXPECT_EQ(upStep->starts - upBefore, c.upStarts) << c.what;
  }
  // Two presses landed inside the box uncovered, in the first and fourth cases, so downStep has
  // two starts and neither was told to finish.
  EXPECT_TRUE(downStep->IsExecuting()) << "no run has ended: each press started another";
  EXPECT_EQ(Problems(), 0);
}

class StepStartersContentTest : public framework::testing::TreeTest {};

TEST_F(StepStartersContentTest, StartersLoadFromContent) {
  GameObject* tree = Place(nlohmann::json::parse(R"({"name": "Root", "children": [
      {"name": "Box", "components": [{"type": "BoxArea", "fields": {"size": [2, 2]}},
         {"type": "SelectableObject"},
         {"type": "ExecuteActionOnSelected", "fields": {
            "selectable": {"ref": "Box", "component": "SelectableObject"},
            "selectedAction": {"ref": "Run", "component": "Sequence"}}},
         {"type": "StartActionOnFingerDown", "fields": {
            "action": {"ref": "Run", "component": "Sequence"}, "area": {"ref": "Box", "component": "BoxArea"}}},
         {"type": "StartActionOnFingerUp", "fields": {
            "action": {"ref": "Run", "component": "Sequence"}, "area": {"ref": "Box", "component": "BoxArea"}}}]},
      {"name": "Run", "components": [{"type": "Sequence"}]}]})"));
  ASSERT_NE(tree, nullptr);
  // Looked up through the base type, though the content names a Sequence, so that the pointer can
  // be compared with the action fields.
  auto* run = At<scripting::VisualAction>(tree, "Run");
  EXPECT_EQ(At<ExecuteActionOnSelected>(tree, "Box")->selectedAction.get(), run);
  // The JSON leaves this field out, and an absent reference loads as null, which is the missing
  // step tested above.
  EXPECT_EQ(At<ExecuteActionOnSelected>(tree, "Box")->deselectedAction.get(), nullptr);
  EXPECT_EQ(At<StartActionOnFingerDown>(tree, "Box")->action.get(), run);
  EXPECT_EQ(At<StartActionOnFingerUp>(tree, "Box")->area.get(), At<scripting::BoxArea>(tree, "Box"));
}

}  // namespace
}  // namespace level_objects_test
