/*
 * Plays simulated taps at three tap-driven steps and checks which taps count, what each one
 * triggers and how a run ends. A step is built on the shared fixture, started with Run, tapped,
 * and then given a frame so that its task can be seen to finish. The first two tests read one
 * table of taps, so both filters are held to the same rules. Cancelling goes through the fixture's
 * token source, which stays cancelled and so has to be replaced before another run can wait.
 */
#include "mechanics/gesture/tap_steps.h"

#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/tween/ease.h"
#include "tests/mechanics/gesture/gesture_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::TapArea;
using mechanics::TapScreen;
using mechanics::TapToReleaseObject;
using scripting_test::FrameStep;

struct TapCase {
  const char* name;
  Vector3 at;
  bool overInterface;
  // Without multi-touch an index above 0 is refused, while 0 and negative ones pass, so a test for
  // "equal to 0" would fail the last row.
  int finger;
  bool multiTouch;
  bool counts;
};

// The area is 2 x 2 at the origin.
const std::vector<TapCase> kTaps = {
    {"first finger inside", {0.f, 0.f, 0.f}, false, 0, false, true},
    {"outside", {3.f, 0.f, 0.f}, false, 0, false, false},
    {"over the interface", {0.f, 0.f, 0.f}, true, 0, false, false},
    {"over the interface with multi-touch", {0.f, 0.f, 0.f}, true, 0, true, false},
    {"second finger", {0.f, 0.f, 0.f}, false, 1, false, false},
    {"second finger with multi-touch", {0.f, 0.f, 0.f}, false, 1, true, true},
    {"a simulated finger (negative index)", {0.f, 0.f, 0.f}, false, -1, false, true},
};

class TapStepsTest : public GestureTest {
 protected:
  // The base set-up comes first, because the area is placed in the scene it prepares.
  void SetUp() override {
    GestureTest::SetUp();
    area = Area("Area", {0.f, 0.f, 0.f}, {2.f, 2.f});
  }
  scripting::BoxArea* area = nullptr;
};

TEST_F(TapStepsTest, TapAreaCountsOnlyTheTapsItsFilterLets) {
  Wake();
  for (const TapCase& c : kTaps) {
    SCOPED_TRACE(c.name);
    // The log outlives a row: uncleared, the last row would find three "play Pop" entries instead
    // of one.
    audio.calls.clear();
    auto* step = Add<TapArea>(c.name);
    step->target = area;
    step->supportMultiTouch = c.multiTouch;
    step->tapSound = "Pop";
    std::vector<bool> triggers;
    step->AddOnTriggered([&triggers](scripting::ILoggableAction*, bool isEnd) { triggers.push_back(isEnd); });
    engine::Task<> run = Run(step);
    Tap(c.at, c.overInterface, c.finger);
    Step();
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.counts);
    // Comparing the whole list checks number and flag together: a second trigger, or one with
    // isEnd false, fails.
    EXPECT_EQ(triggers, c.counts ? std::vector<bool>{true} : std::vector<bool>{});
    EXPECT_EQ(audio.Count("play Pop"), c.counts ? 1 : 0);
    // For a refused tap this is what ends the run; for a counted one the run is already over and
    // must stay completed.
    cancel.Cancel();
    Step();
    EXPECT_TRUE(run.IsCompletedSuccessfully()) << "a cancelled run exits as completed";
    cancel = engine::CancellationTokenSource();
    // The area is shared by all rows, so a step left behind could still answer the next row's tap.
    engine::Object::Destroy(step->gameObject());
  }
}

// The filter is judged here by the released object: entry hides it and a counted tap shows it, so
// an inactive item means the tap was refused.
TEST_F(TapStepsTest, TapToReleaseObjectFiltersTapsAsTapAreaDoes) {
  Wake();
  for (const TapCase& c : kTaps) {
    SCOPED_TRACE(c.name);
    GameObject* item = Node("Item");
    GameObject* goal = Node("Goal");
    auto* step = Add<TapToReleaseObject>(c.name);
    step->targetArea = area;
    step->supportMultiTouch = c.multiTouch;
    step->objectsToRemove = {item->transform()};
    step->goalMove = goal->transform();
    engine::Task<> run = Run(step);
    Tap(c.at, c.overInterface, c.finger);
    EXPECT_EQ(item->activeSelf(), c.counts);
    cancel.Cancel();
    Step();
    cancel = engine::CancellationTokenSource();
    engine::Object::Destroy(step->gameObject());
  }
}

TEST_F(TapStepsTest, TapAreaWithoutCompletingStartsItsSubStepOnceWhileItRuns) {
  auto* step = Add<TapArea>("Tap");
  step->target = area;
  step->notCompleteActionWhenTap = true;
  auto* sub = Add<FrameStep>("Wiggle");
  // Long enough for three taps to fall inside one run of the sub-step.
  sub->frames = 10;
  step->tapAction = sub;
  int triggers = 0;
  step->AddOnTriggered([&triggers](scripting::ILoggableAction*, bool) { ++triggers; });
  int exits = 0;
  Count(step->onExit, exits);
  Wake();
  EXPECT_EQ(step->GetEventName(), "Tap Area/Wiggle");
  EXPECT_EQ(step->Path(), (std::vector<Vector3>{area->Center()}));
  engine::Task<> run = Run(step);
  Tap({0.f, 0.f, 0.f});
  Tap({0.2f, 0.f, 0.f});
  Tap({0.f, 0.2f, 0.f});
  EXPECT_EQ(sub->starts, 1) << "taps while the sub-step runs start nothing";
  EXPECT_EQ(triggers, 3) << "but each is logged";
  // Uses up whatever is left of the sub-step's 10 frames, so the next tap finds it idle and may
  // start it again.
  Step(10);
  Tap({0.f, 0.f, 0.f});
  EXPECT_EQ(sub->starts, 2);
  EXPECT_FALSE(run.IsCompleted());
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // Here cancellation is the only way out, and it still counts as completion and raises onExit
  // once.
  EXPECT_TRUE(step->Completed());
  EXPECT_EQ(exits, 1);

  // The name is read from the sub-step at each call; with none set, the slash stays and nothing
  // follows it.
  step->tapAction = nullptr;
  EXPECT_EQ(step->GetEventName(), "Tap Area/");
}

TEST_F(TapStepsTest, TapScreenTakesAnyTapOverTheInterfaceToo) {
  struct Case {
    const char* name;
    Vector3 at;
    bool overInterface;
    int finger;
  };
  const std::vector<Case> cases = {{"anywhere", {2.f, -4.f, 0.f}, false, 0},
                                   {"over the interface", {0.f, 0.f, 0.f}, true, 0},
                                   {"a third finger", {1.f, 1.f, 0.f}, false, 2}};
  Wake();
  // The token source needs no renewal between rows, since each run is ended by its own tap.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* step = Add<TapScreen>(c.name);
    engine::Task<> run = Run(step);
    // Idle frames show that the step waits for a tap and does not finish by itself.
    Step(3);
    EXPECT_FALSE(run.IsCompleted());
    Tap(c.at, c.overInterface, c.finger);
    Step();
    EXPECT_TRUE(run.IsCompletedSuccessfully());
  }
  auto* waiting = Add<TapScreen>("Waiting");
  engine::Task<> run = Run(waiting);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(waiting->Completed());
}

// Three crates released one a tap from the area at the origin to the goal at (0, 3); each has a
// box collider that is off while it flies.
class ReleaseTest : public TapStepsTest {
 protected:
  void SetUp() override {
    TapStepsTest::SetUp();
    goal = Node("Goal");
    goal->transform()->SetPosition({0.f, 3.f, 0.f});
    step = Add<TapToReleaseObject>("Release");
    step->targetArea = area;
    step->goalMove = goal->transform();
    // 15 frames at 60 a second, which is the wait used below for a crate to land.
    step->duration = 0.25f;
    step->moveEase = static_cast<int>(engine::Ease::Linear);
    step->tapSound = "Drop";
    Count(step->OnTap, taps);
    for (const char* name : {"A", "B", "C"}) {
      GameObject* crate = Node(name);
      // Well away from the area, so a crate seen between area and goal was put there by the tap.
      crate->transform()->SetPosition({-2.f, -4.f, 0.f});
      crate->AddComponent<engine::BoxCollider>();
      crates.push_back(crate);
      step->objectsToRemove.emplace_back(crate->transform());
    }
    Wake();
  }
  bool ColliderOn(GameObject* crate) { return crate->GetComponent<engine::BoxCollider>()->enabled(); }

  GameObject* goal = nullptr;
  TapToReleaseObject* step = nullptr;
  std::vector<GameObject*> crates;
  // Counts releases rather than touches: a tap outside the area, or one with an empty list, leaves
  // it alone.
  int taps = 0;
};

TEST_F(ReleaseTest, EachTapReleasesTheNextObjectFromTheAreaToTheGoal) {
  engine::Task<> run = Run(step);
  for (GameObject* crate : crates) EXPECT_FALSE(crate->activeSelf()) << "hidden at entry";
  Tap({0.5f, 0.5f, 0.f});
  EXPECT_TRUE(crates[0]->activeSelf());
  EXPECT_FALSE(crates[1]->activeSelf());
  EXPECT_FALSE(ColliderOn(crates[0]));
  EXPECT_GT(crates[0]->transform()->position().y, 0.f) << "on its way from the area's centre";
  EXPECT_LT(crates[0]->transform()->position().y, 3.f);
  Step(15);
  EXPECT_EQ(crates[0]->transform()->position(), goal->transform()->position());
  EXPECT_TRUE(ColliderOn(crates[0])) << "back on once it has landed";
  Tap({0.f, 0.f, 0.f});
  Tap({3.f, 0.f, 0.f});  // outside: nothing
  // The index names the next crate to release: A (0) and B (1) are gone, C (2) is due.
  EXPECT_EQ(step->CurrentIndexRemove(), 2);
  EXPECT_FALSE(run.IsCompleted());
  Tap({0.f, 0.f, 0.f});
  // One frame is enough because the run ends with the last release, not with its landing; C is
  // still in flight.
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(taps, 3);
  EXPECT_EQ(audio.Count("play Drop"), 3);

  // A new entry hides them all again and starts from the first.
  engine::Task<> again = Run(step);
  for (GameObject* crate : crates) EXPECT_FALSE(crate->activeSelf());
  EXPECT_EQ(step->CurrentIndexRemove(), 0);
  Tap({0.f, 0.f, 0.f});
  EXPECT_TRUE(crates[0]->activeSelf());
  EXPECT_FALSE(crates[1]->activeSelf());
}

TEST_F(ReleaseTest, AnEmptyListOnlyPlaysTheSoundAndTheBoxSettersReachTheArea) {
  // With nothing to release, no tap can be the last one, so the run stays open until it is
  // cancelled.
  step->objectsToRemove.clear();
  engine::Task<> run = Run(step);
  Tap({0.f, 0.f, 0.f});
  Step();
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_EQ(audio.Count("play Drop"), 1);
  EXPECT_EQ(taps, 0);
  // The setters change the area object itself, so any other step that uses the same area would see
  // the new box.
  step->SetBoxPosition({2.f, 1.f});
  step->SetSizeArea({4.f, 4.f});
  EXPECT_EQ(area->transform()->position(), Vector3(2.f, 1.f, 0.f));
  EXPECT_EQ(area->size, engine::Vector2(4.f, 4.f));
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully()) << "a cancelled run exits as completed";
}

}  // namespace
}  // namespace mechanics_test
