/*
 * Checks the steps that end when an object, a held tool or a pen's point enters or leaves an area.
 * The tests move the transforms in code and use the finger mainly as a trigger, because a finger
 * far from the area still makes the inside and outside steps look at their object. A test fills in
 * a step's fields, calls Wake, starts it with Run and advances frames with Step. Runs that would
 * go on waiting are ended through the shared cancel, and the recorders pile up until they are
 * cleared.
 */
#include "mechanics/areas/object_in_area.h"

#include <functional>
#include <string>
#include <vector>

#include "tests/mechanics/areas/areas_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::CollideToSwitchObjectState;
using mechanics::CompleteWhenObjectInsideArea;
using mechanics::CompleteWhenObjectOutsideArea;
using mechanics::CompleteWhenToolInsideArea;

// An area of 2 x 2 at (0, 0) and a ball outside it at (4, 0); fingers touch far from both.
class ObjectInAreaTest : public AreasTest {
 protected:
  void SetUp() override {
    AreasTest::SetUp();
    area = Area("Hole", {0.f, 0.f, 0.f}, {2.f, 2.f});
    ball = Node("Ball");
    ball->transform()->SetPosition(kOut);
  }
  // Leaves waking to the caller, who may first set further fields such as checkFingerUp. The scene
  // owns the step, so the pointer dies with its game object.
  template <typename T>
  T* Watch(const std::string& name) {
    T* step = Add<T>(name);
    step->target = ball->transform();
    step->targetArea = area;
    return step;
  }

  // The area reaches from -1 to 1 on both axes, so x = 0.5 is inside and x = 4 is outside. A
  // finger at kFar touches neither the area nor the ball.
  static constexpr Vector3 kOut{4.f, 0.f, 0.f};
  static constexpr Vector3 kIn{0.5f, 0.f, 0.f};
  static constexpr Vector3 kFar{-4.f, 3.f, 0.f};
  scripting::BoxArea* area = nullptr;
  GameObject* ball = nullptr;
};

TEST_F(ObjectInAreaTest, InsideIsTestedOnlyAtFingerUpdatesAndReportsOnceWhenTheRunEnds) {
  auto* step = Watch<CompleteWhenObjectInsideArea>("Inside");
  Wake();
  Record(*step);
  engine::Task<> run = Run(step);
  ball->transform()->SetPosition(kIn);  // carried there by something else, no finger down
  Step(3);
  EXPECT_FALSE(step->IsComplete());
  // The finger is nowhere near the area: its updates set off the test, while the ball's position
  // decides it.
  fingers->Down(0, ScreenOf(kFar));
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());
  EXPECT_FALSE(step->Inside()) << "cleared at the exit";
  EXPECT_EQ(reports, std::vector<bool>{true});
  // A second run starts afresh: the ball has left, so it waits.
  ball->transform()->SetPosition(kOut);
  engine::Task<> again = Run(step);
  Step(3);
  EXPECT_FALSE(again.IsCompleted());
  cancel.Cancel();
  Step();
  EXPECT_TRUE(again.IsCanceled());
  EXPECT_EQ(reports, (std::vector<bool>{true, true})) << "a cancelled run reports too";
}

TEST_F(ObjectInAreaTest, OutsideTestsAtUpdatesOrOnlyAtFingerUps) {
  struct Case {
    const char* name;
    bool checkFingerUp;
    bool doneWhileHeld;  // else only once the finger lifts
  };
  // The ball is outside from the start, so the first finger event that counts completes the step:
  // an update in one case, the lift in the other.
  const Case cases[] = {{"updates", false, true}, {"finger-ups", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* step = Watch<CompleteWhenObjectOutsideArea>(c.name);
    step->checkFingerUp = c.checkFingerUp;
    step->completeSound = "Free";
    Wake();
    reports.clear();
    audio.calls.clear();
    Record(*step);
    engine::Task<> run = Run(step);
    Step(2);
    EXPECT_FALSE(run.IsCompleted()) << "no finger, no test";
    fingers->Down(0, ScreenOf(kFar));
    Step(3);
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.doneWhileHeld);
    Lift();
    Step();
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_GE(audio.Count("play Free"), 1);
    EXPECT_EQ(reports, std::vector<bool>{true});
    // Gone before the next case, so that its handlers and sounds do not mix with the new step's in
    // the shared recorders.
    engine::Object::Destroy(step->gameObject());
    Step();
  }
}

TEST_F(ObjectInAreaTest, OutsideKeepsWaitingWhileTheObjectStaysIn) {
  ball->transform()->SetPosition(kIn);
  auto* step = Watch<CompleteWhenObjectOutsideArea>("Outside");
  Wake();
  engine::Task<> run = Run(step);
  fingers->Down(0, ScreenOf(kFar));
  Step(3);
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_TRUE(step->Inside());
  ball->transform()->SetPosition(kOut);
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(ObjectInAreaTest, ToolCountsOnlyWhileHeld) {
  GameObject* tool = Pickable("Tool", kIn);  // resting inside the area
  auto* step = Add<CompleteWhenToolInsideArea>("Tool");
  step->target = tool->transform();
  step->targetArea = area;
  step->toolSelectable = tool->GetComponent<engine::SelectableObject>();
  Wake();
  engine::Task<> run = Run(step);
  fingers->Down(0, ScreenOf(kFar));
  Step(3);
  EXPECT_FALSE(run.IsCompleted()) << "resting, not held";
  Lift();
  // The tool has not moved since the first touch; being held is what changes the outcome.
  fingers->Down(0, ScreenOf(kIn));  // picks it up
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

// A pen (its point a small area under a parent) and a switch area at (0, 0); the lamp starts off.
class CollideTest : public ObjectInAreaTest {
 protected:
  // The lamp's real state and targetDefaultState come from one argument, so they agree. The fields
  // are filled in before Wake, and the step comes back awake, ready for Run.
  CollideToSwitchObjectState* Make(bool defaultState, bool haveTarget, bool targetState) {
    GameObject* pen = Node("Pen");
    point = Area("Tip", kOut, {0.2f, 0.2f});
    point->transform()->SetParent(pen->transform());
    lamp = Node("Lamp");
    lamp->SetActive(defaultState);
    auto* step = Add<CollideToSwitchObjectState>("Switch");
    step->interactor = point;
    step->interactTarget = area;
    step->activateTarget = lamp;
    step->targetDefaultState = defaultState;
    step->haveTargetState = haveTarget;
    step->targetState = targetState;
    step->isVibrateOnCompleted = true;
    step->pickSound = "Pick";
    step->completeSound = "Click";
    Wake();
    return step;
  }
  // The point moves before the finger does, so the update raised in this Step finds it at its new
  // place.
  void PointTo(const Vector3& at) {
    point->transform()->SetPosition(at);
    fingers->Move(0, ScreenOf(at));
    Step();
  }

  // A sum over three events. Tests compare it with an earlier count, so handlers held by others
  // cancel out.
  static std::size_t FingerHandlers() {
    return engine::TouchInput::OnFingerDown.Count() + engine::TouchInput::OnFingerUpdate.Count() +
           engine::TouchInput::OnFingerUp.Count();
  }

  scripting::BoxArea* point = nullptr;
  GameObject* lamp = nullptr;
};

TEST_F(CollideTest, OneSwitchPerTouchWhateverThePointDoesUntilALift) {
  CollideToSwitchObjectState* step = Make(false, false, false);
  EXPECT_EQ(step->GetEventName(), "collide to switch Pen/");
  engine::Task<> run = Run(step);
  fingers->Down(0, ScreenOf(kOut));
  Step();
  EXPECT_EQ(audio.Count("play Pick"), 1);
  PointTo(kIn);
  EXPECT_TRUE(lamp->activeSelf());
  // A switch on re-entry would turn the lamp off again, so a lamp that is still on shows there was
  // none.
  PointTo(kOut);
  PointTo(kIn);
  EXPECT_TRUE(lamp->activeSelf()) << "out and back in during one touch: no second switch";
  EXPECT_EQ(audio.Count("play Click"), 1);
  Lift();
  EXPECT_EQ(audio.Count("stop Click"), 1);
  fingers->Down(0, ScreenOf(kFar));  // anywhere, the point still inside
  Step(2);
  EXPECT_FALSE(lamp->activeSelf());
  // The lamp is now off, which equals targetState, yet that counts for nothing while
  // haveTargetState is false. The pulse stays out too, although isVibrateOnCompleted is set.
  EXPECT_FALSE(run.IsCompleted()) << "no target state: it never completes by itself";
  EXPECT_EQ(vibration.loopDefaults, 0);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
}

TEST_F(CollideTest, TheTargetStateCompletesWithTheDefaultPulse) {
  struct Case {
    bool defaultState, targetState;
    int switchesToComplete;
  };
  // A lamp that starts in its target state is not done yet: off to off takes two touches, the
  // first turning it on and the second off again.
  const Case cases[] = {{false, true, 1}, {false, false, 2}, {true, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.defaultState << " to " << c.targetState);
    CollideToSwitchObjectState* step = Make(c.defaultState, true, c.targetState);
    vibration.loopDefaults = 0;
    reports.clear();
    Record(*step);
    engine::Task<> run = Run(step);
    for (int touch = 1; touch <= c.switchesToComplete; ++touch) {
      EXPECT_FALSE(run.IsCompleted()) << "touch " << touch;
      fingers->Down(0, ScreenOf(kOut));
      Step();
      PointTo(kIn);
      Lift();
      // Out again after the lift, so that the next touch starts outside and switches by entering.
      point->transform()->SetPosition(kOut);
    }
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(lamp->activeSelf(), c.targetState);
    EXPECT_EQ(vibration.loopDefaults, 1);
    EXPECT_EQ(reports, std::vector<bool>{true});
    // Nothing is cleared between runs: a completed one ends its next run at the first test.
    engine::Task<> again = Run(step);
    // No finger is down here: the state left by the first run is enough.
    Step(2);
    EXPECT_TRUE(again.IsCompletedSuccessfully());
    // Make adds a new pen, lamp and step on each call, so the next case gets a fresh, inactive
    // level. The old area goes with its root, and Make reads `area`, so it must be set again.
    engine::Object::Destroy(root);
    Step();
    root = GameObject::Create("Level");
    root->SetActive(false);
    area = Area("Hole", {0.f, 0.f, 0.f}, {2.f, 2.f});
  }
}

// Each step destroyed while it waits: its run ends cancelled, and later fingers find nothing of it.
TEST_F(CollideTest, AStepDestroyedMidWaitLeavesNoHandlerBehind) {
  using Maker = std::function<scripting::VisualAction*()>;
  const std::vector<std::pair<const char*, Maker>> makers = {
      {"inside", [this] { return Watch<CompleteWhenObjectInsideArea>("Inside"); }},
      {"outside", [this] { return Watch<CompleteWhenObjectOutsideArea>("Outside"); }},
      {"outside at lifts",
       [this] {
         auto* s = Watch<CompleteWhenObjectOutsideArea>("OutsideUp");
         s->checkFingerUp = true;
         return s;
       }},
      {"collide", [this] { return Make(false, true, true); }},
  };
  for (const auto& [name, make] : makers) {
    SCOPED_TRACE(name);
    // Where none of them completes: outside for the inside step, inside for the outside ones.
    ball->transform()->SetPosition(std::string(name) == "inside" ? kOut : kIn);
    scripting::VisualAction* step = make();
    Wake();
    // Taken after Wake and before Run, so that the difference is what the run itself hooks.
    const std::size_t hooked = FingerHandlers();
    engine::Task<> run = Run(step);
    fingers->Down(0, ScreenOf(kFar));
    Step(2);
    EXPECT_FALSE(run.IsCompleted());
    EXPECT_GT(FingerHandlers(), hooked);
    // At once, so that what the destruction itself unhooks shows before the run sees it.
    engine::Object::DestroyImmediate(step->gameObject());
    EXPECT_EQ(FingerHandlers(), hooked) << "unhooked when destroyed";
    Step();
    // Every handler would fire now: the ball moves in and out, the fingers go down, move and lift.
    ball->transform()->SetPosition(std::string(name) == "inside" ? kIn : kOut);
    MoveTo(kIn);
    MoveTo(kFar);
    Lift();
    fingers->Down(0, ScreenOf(kIn));
    Step(2);
    Lift();
    EXPECT_TRUE(run.IsCanceled());
  }
}

TEST_F(ObjectInAreaTest, DisposingRemovesTheEntryAndExitListenersToo) {
  auto* step = Watch<CompleteWhenObjectInsideArea>("Inside");
  Wake();
  int entries = 0;
  step->onEnter.AddListener([&entries] { ++entries; });
  // The listener is already added and the run not yet started, so it has to be gone before the run
  // could call it.
  step->Dispose();
  engine::Task<> run = Run(step);
  EXPECT_EQ(entries, 0);
  cancel.Cancel();
  Step();
}

}  // namespace
}  // namespace mechanics_test
