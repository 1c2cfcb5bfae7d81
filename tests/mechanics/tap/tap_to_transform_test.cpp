/*
 * Checks steps that a tap switches, rotates or shrinks, and the rule by which each of their runs
 * ends. The helpers build a step around a tap area and leave it asleep; a test adjusts its fields,
 * calls Wake, starts the run and taps at one of two shared points. Waking, entering the run and
 * tapping can each have effects of their own, so the order of these calls matters to the recorded
 * sounds. Ending a run, cancelling it or destroying its step must also stop it from hearing later
 * taps.
 */
#include "mechanics/tap/tap_to_transform.h"

#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "scripting/conditions/object_conditions.h"
#include "tests/mechanics/tap/tap_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::TapToRotateWithSnap;
using mechanics::TapToScale;
using mechanics::TapToSwitch;
using mechanics::TapToSwitchAnim;
using platform::HapticStrength;

// The centre that the helpers give their 2 by 2 areas, which then span -1 to 1 in x and 0 to 2 in
// y. The second point lies three units below the lower edge.
const Vector3 kAt{0.f, 1.f, 0.f};
const Vector3 kOutside{0.f, -3.f, 0.f};

class SwitchTest : public TapTest {
 protected:
  // Leaves the lock and the target state at their defaults, so a test that needs them has to set
  // them before the run. The two sounds differ, which lets the audio record show the direction of
  // each switch.
  TapToSwitch* MakeSwitch(bool defaultState = false) {
    auto* step = Add<TapToSwitch>("Switch");
    step->tapArea = Area("Area", kAt, {2.f, 2.f});
    step->switchTrue = Node("On");
    step->switchFalse = Node("Off");
    step->defaultState = defaultState;
    step->onSound = "on";
    step->offSound = "off";
    step->vibrateOnSwitch = true;
    return step;
  }
  // The ending argument of each OnTriggered event, in order of arrival; filled by the one test
  // that subscribes.
  std::vector<bool> triggers;
};

// The sound and the pulse are there after Wake, before any run exists. Entering the run adds no
// sound: the four recorded at the end are one from waking and three from the taps.
TEST_F(SwitchTest, TheDefaultStateSoundsAtCreationAndEachTapToggles) {
  TapToSwitch* step = MakeSwitch(true);
  step->canSwitchBack = true;
  Wake();
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"play on"}));
  EXPECT_EQ(Haptics(HapticStrength::Medium), 1);
  EXPECT_TRUE(step->currentState);
  EXPECT_TRUE(step->switchTrue->activeSelf());
  EXPECT_FALSE(step->switchFalse->activeSelf());
  EXPECT_EQ(step->GetEventName(), "tap to switch Off/On");

  engine::Task<> run = Run(step);
  for (bool expected : {false, true, false}) {
    Tap(kAt);
    EXPECT_EQ(step->currentState, expected);
    EXPECT_EQ(step->switchTrue->activeSelf(), expected);
    EXPECT_EQ(step->switchFalse->activeSelf(), !expected);
  }
  Tap(kOutside);
  EXPECT_FALSE(step->currentState);
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"play on", "play off", "play on", "play off"}));
  // Without a target state taps never complete it.
  Step(5);
  EXPECT_FALSE(run.IsCompleted());
}

// With the lock the state leaves its default once and stays there. Starting at false with target
// true, the first tap arrives and is done; starting at true with target true, the first tap moves
// to false and the target can no longer be reached. Starting on the target does not complete the
// run either, so the third row needs two taps, true to false to true.
TEST_F(SwitchTest, TheLockAndTheTargetState) {
  struct Case {
    const char* name;
    bool canSwitchBack;
    bool defaultState;
    bool targetState;
    std::vector<bool> statesAfterTaps;
    bool done;
  };
  const std::vector<Case> cases = {
      {"locked on the target", false, false, true, {true, true}, true},
      {"locked away from the target: never done", false, true, true, {false, false, false}, false},
      {"the default is the target: the first tap leaves it", true, true, true, {false, true}, true},
      {"free switching reaches the target", true, false, false, {true, false}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root = GameObject::Create("Level");
    root->SetActive(false);
    TapToSwitch* step = MakeSwitch(c.defaultState);
    step->canSwitchBack = c.canSwitchBack;
    step->haveTargetState = true;
    step->targetState = c.targetState;
    Wake();
    engine::Task<> run = Run(step);
    Step();
    EXPECT_FALSE(run.IsCompleted());  // entry never completes it
    std::vector<bool> states;
    for (size_t i = 0; i < c.statesAfterTaps.size(); ++i) {
      Tap(kAt);
      states.push_back(step->currentState);
      // A run can finish before the row's taps are used up, which makes the list shorter than the
      // table's. Finished rows therefore compare only the last state, and the unfinished one
      // compares them all.
      if (run.IsCompleted()) break;
    }
    Step();
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.done);
    if (c.done) {
      EXPECT_EQ(states.back(), c.targetState);
    } else {
      EXPECT_EQ(states, c.statesAfterTaps);
    }
    root->SetActive(false);
    cancel.Cancel();
    Step();
    cancel = engine::CancellationTokenSource();
  }
}

// The first run ends with the state at true, while the default is false. The second run shows the
// objects of the default without touching the state, so the two disagree until the next switch.
// Each run adds one trigger with ending set, whether it completes or is cancelled.
TEST_F(SwitchTest, EntryReshowsTheDefaultButKeepsTheStateAndEachRunTriggersOnce) {
  TapToSwitch* step = MakeSwitch(false);
  step->canSwitchBack = true;
  step->haveTargetState = true;
  step->targetState = true;
  auto hook = step->OnTriggered.Subscribe(
      [this](scripting::ILoggableAction*, bool ending) { triggers.push_back(ending); });
  Wake();
  engine::Task<> first = Run(step);
  Tap(kAt);
  Step();
  ASSERT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_EQ(triggers, (std::vector<bool>{true}));

  audio.calls.clear();
  engine::Task<> second = Run(step);
  EXPECT_TRUE(step->currentState);               // kept
  EXPECT_FALSE(step->switchTrue->activeSelf());  // but the default shows, silently
  EXPECT_TRUE(step->switchFalse->activeSelf());
  EXPECT_TRUE(audio.calls.empty());
  cancel.Cancel();
  Step();
  EXPECT_TRUE(second.IsCanceled());
  EXPECT_EQ(triggers, (std::vector<bool>{true, true}));
  // Unhooked: taps do nothing now.
  Tap(kAt);
  EXPECT_TRUE(step->currentState);
}

// A held finger flips the switch again in each frame it spends inside the area: four frames give
// true, false, true, false. With the lock only the first flip happens. The last row's x of 20000
// is past the limit of 10000 and must be passed over without a flip.
TEST_F(SwitchTest, DragSwitchingFlipsInsideTheAreaAndSkipsImpossiblePositions) {
  struct Case {
    const char* name;
    Vector2 screen;
    bool canSwitchBack;
    int flipsOverFourFrames;
  };
  TapToSwitch* step = nullptr;
  auto inside = [this] { return ScreenOf(kAt); };
  const std::vector<Case> cases = {
      {"inside, free", inside(), true, 4},
      {"inside, locked by the first flip", inside(), false, 1},
      {"outside", ScreenOf(kOutside), true, 0},
      {"beyond 10000 pixels", {20000.f, 960.f}, true, 0},
  };
  int finger = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root = GameObject::Create("Level");
    root->SetActive(false);
    step = MakeSwitch(false);
    step->canDragSwitch = true;
    step->canSwitchBack = c.canSwitchBack;
    step->tapArea->transform()->SetPosition(kAt);
    Wake();
    engine::Task<> run = Run(step);
    // Waking plays the default's sound, so the record is emptied here. From now on one sound
    // stands for one flip.
    audio.calls.clear();
    fingers->Down(finger, c.screen);
    Step(4);  // an update per frame while the finger is held
    const int flips = static_cast<int>(audio.calls.size());
    EXPECT_EQ(flips, c.flipsOverFourFrames);
    // The finger leaves the area before it lifts, so the release is not a tap on the switch.
    fingers->Move(finger, ScreenOf(kOutside));
    Step();
    fingers->Up(finger++);
    Step();
    EXPECT_FALSE(run.IsCompleted());  // a drag never completes it
    root->SetActive(false);
    cancel.Cancel();
    Step();
    cancel = engine::CancellationTokenSource();
  }
}

// The first switch is on by default and never runs, so the condition goes by the state and not by
// completion. The second area, centred at y = -2, spans -3 to -1 and does not meet the first,
// which starts at 0, so the tap reaches one switch only.
TEST_F(SwitchTest, TheSwitchConditionReadsTheCurrentState) {
  TapToSwitch* a = MakeSwitch(true);
  TapToSwitch* b = MakeSwitch(false);
  b->canSwitchBack = true;
  b->tapArea->transform()->SetPosition({0.f, -2.f, 0.f});
  auto* all = Add<scripting::IsAllCorrectSwitchState>("All");
  all->switchItems = {a, b};
  Wake();
  EXPECT_FALSE(all->Check());
  engine::Task<> run = Run(b);
  Tap({0.f, -2.f, 0.f});
  EXPECT_TRUE(all->Check());
}

class SwitchAnimTest : public TapTest {
 protected:
  // The default state is left at false. The two arguments choose whether a second tap may switch
  // back, and whether the false state plays "idle" or hides the puppet.
  TapToSwitchAnim* Make(bool canSwitchBack, bool haveFalseStateAnim) {
    auto* puppet = Add<engine::SkeletonAnimation>("Puppet");
    puppet->skeletonDataAsset = "test/skeletons/puppet";
    auto* step = Add<TapToSwitchAnim>("Switch");
    step->tapArea = Area("Area", kAt, {2.f, 2.f});
    step->spineAnim = puppet;
    step->trueStateAnim = "wave";
    step->falseStateAnim = "idle";
    step->track = 0;
    step->onSound = "on";
    step->offSound = "off";
    step->canSwitchBack = canSwitchBack;
    step->haveFalseStateAnim = haveFalseStateAnim;
    return step;
  }
  // Reads track 0, the one Make assigns, and gives an empty string when nothing plays there.
  std::string Playing(TapToSwitchAnim* step) const {
    auto entry = step->spineAnim->state()->GetCurrent(0);
    return entry ? entry->animationName() : "";
  }
};

// The single "play off" covers waking and entry together, since the record is not emptied in
// between. Reaching true completes a locked switch without any target state.
TEST_F(SwitchAnimTest, EntryReplaysTheDefaultAndTheFirstTapCompletesWhenLocked) {
  TapToSwitchAnim* step = Make(false, false);
  Wake();
  engine::Task<> run = Run(step);
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"play off"}));
  EXPECT_FALSE(step->spineAnim->gameObject()->activeSelf());  // false without its animation: hidden
  EXPECT_FALSE(step->IsExecuting());                          // its own entry, not the common one
  Tap(kAt, /*overInterface=*/true);
  EXPECT_FALSE(step->currentState);
  Tap(kAt);
  EXPECT_TRUE(step->currentState);
  EXPECT_TRUE(step->spineAnim->gameObject()->activeSelf());
  EXPECT_EQ(Playing(step), "wave");
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

// Being allowed to switch back keeps the run open even though the first tap reached the true
// state.
TEST_F(SwitchAnimTest, SwitchingBackPlaysTheFalseAnimationAndNeverCompletes) {
  TapToSwitchAnim* step = Make(true, true);
  Wake();
  engine::Task<> run = Run(step);
  EXPECT_EQ(Playing(step), "idle");
  Tap(kAt);
  EXPECT_EQ(Playing(step), "wave");
  Tap(kAt);
  EXPECT_EQ(Playing(step), "idle");
  EXPECT_TRUE(step->spineAnim->gameObject()->activeSelf());
  Step(10);
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"play off", "play on", "play off"}));
}

class RotateTest : public TapTest {
 protected:
  // The turn takes 15 frames and the snap 30. The slot lies away from the piece, so the position
  // tells whether a snap took place.
  TapToRotateWithSnap* Make(float winAngle) {
    auto* step = Add<TapToRotateWithSnap>("Rotate");
    step->tapArea = Area("Area", kAt, {2.f, 2.f});
    GameObject* piece = Node("Piece");
    piece->transform()->SetPosition(kAt);
    step->rotateObject = piece->transform();
    step->rotateDuration = 0.25f;
    step->winAngle = winAngle;
    GameObject* slot = Node("Slot");
    slot->transform()->SetPosition({1.f, 3.f, 0.f});
    step->snapPosition = slot->transform();
    step->snapDuration = 0.5f;
    step->rotateSound = "turn";
    step->snapSound = "snap";
    return step;
  }
  // Taps, then waits for the quarter turn to end.
  void Turn() {
    Tap(kAt);
    // One frame more than the 15 of the turn, so that its end has been handled before the angle is
    // read.
    Step(16);
  }
  // The step writes the error line "check" once on entry and once after each finished turn, so the
  // count shows how often it compared the angle.
  int Checks() const {
    int n = 0;
    for (const auto& line : log->lines)
      if (line.level == engine::LogLevel::Error && line.text == "check") ++n;
    return n;
  }
};

// A tap turns the piece by -90 degrees, read back as 0, 270, 180, 90. With a winning angle of 90
// the third turn ends the run. The angles are compared exactly, so a turn has to end on the
// precise value.
TEST_F(RotateTest, QuarterTurnsReadBackExactlyAndTheRightOneWins) {
  TapToRotateWithSnap* step = Make(90.f);
  Wake();
  engine::Task<> run = Run(step);
  EXPECT_EQ(Checks(), 1);
  std::vector<float> angles;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(run.IsCompleted());
    Turn();
    angles.push_back(step->rotateObject->eulerAngles().z);
  }
  EXPECT_EQ(angles, (std::vector<float>{270.f, 180.f, 90.f}));
  // One comparison on entry and one after each of the three turns.
  EXPECT_EQ(Checks(), 4);
  ASSERT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(audio.Count("play turn"), 3);
  EXPECT_EQ(Haptics(HapticStrength::Medium), 3);
  EXPECT_EQ(audio.Count("play snap"), 1);
  // 31 frames, one past the snap's 30; the run was complete before the piece arrived.
  Step(31);
  EXPECT_EQ(step->rotateObject->position(), Vector3(1.f, 3.f, 0.f));
  // One more round from the start reads 0 on the fourth turn.
  step->winAngle = 0.f;
  step->rotateObject->SetEulerAngles({0.f, 0.f, 90.f});
  engine::Task<> again = Run(step);
  // The piece now lies at the slot, but the tap is judged by the area, which has not moved. One
  // turn takes 90 to 0.
  Tap(kAt);
  Step(16);
  EXPECT_EQ(step->rotateObject->eulerAngles().z, 0.f);
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

// If the second tap counted, the piece would go on to 180, the winning angle, and snap. Reading
// 270 shows that one quarter turn was made.
TEST_F(RotateTest, ATapDuringATurnIsIgnoredAndCancellingDoesNotSnap) {
  TapToRotateWithSnap* step = Make(180.f);
  Wake();
  engine::Task<> run = Run(step);
  Tap(kAt);
  Tap(kAt);  // still turning
  Step(16);
  EXPECT_EQ(step->rotateObject->eulerAngles().z, 270.f);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  // Longer than the 30 frames of a snap, so one started by the cancellation would have moved the
  // piece by now.
  Step(40);
  EXPECT_EQ(step->rotateObject->position(), kAt);
  EXPECT_EQ(audio.Count("play snap"), 0);
}

// The angle is compared on entry too: the piece stands at 0, which is the winning angle, so the
// run ends after one frame without a touch. The enter event is not raised, and IsExecuting stays
// false while the run is under way.
TEST_F(RotateTest, EntryLeavesTheCommonFlagsAndAnObjectAtTheAngleNeedsNoTap) {
  TapToRotateWithSnap* step = Make(0.f);
  int entries = 0;
  (void)step->onEnter.AddListener([&entries] { ++entries; });
  Wake();
  engine::Task<> run = Run(step);
  EXPECT_FALSE(step->IsExecuting());
  EXPECT_EQ(entries, 0);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());  // the common exit still runs
}

TEST_F(TapTest, TapToScaleShrinksWithALightPulseAndCompletesAfterTheTween) {
  auto* step = Add<TapToScale>("Scale");
  step->tapArea = Area("Area", kAt, {2.f, 2.f});
  GameObject* thing = Node("Thing");
  step->scaleObject = thing->transform();
  step->tweenDuration = 0.25f;
  step->scaleSound = "shrink";
  Wake();
  engine::Task<> run = Run(step);
  Tap(kOutside);
  Tap(kAt, /*overInterface=*/true);
  EXPECT_EQ(audio.Count("play shrink"), 0);
  Tap(kAt);
  Tap(kAt);  // no in-progress guard: a second shrink with its sound and pulse
  EXPECT_EQ(audio.Count("play shrink"), 2);
  EXPECT_EQ(Haptics(HapticStrength::Light), 2);
  EXPECT_FALSE(run.IsCompleted());
  // The second tap took two frames, so these 14 make 16 since the first shrink began, just past
  // its 15. Completion follows the first shrink and does not wait for the second.
  Step(14);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // Only x and y shrink; z keeps its 1.
  EXPECT_EQ(thing->transform()->localScale(), Vector3(0.f, 0.f, 1.f));
  // The step stays finished, so a second run ends after a frame without a tap.
  engine::Task<> again = Run(step);
  Step();
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace mechanics_test

namespace mechanics_test {
namespace {

// Destroyed while it waits, a step lets go of the touch events: a later tap reaches none of it.
TEST_F(TapTest, AStepDestroyedMidWaitHearsNoMoreTaps) {
  auto* scale = Add<TapToScale>("Scale");
  scale->tapArea = Area("Area", kAt, {2.f, 2.f});
  scale->scaleObject = Node("Thing")->transform();
  scale->scaleSound = "shrink";
  auto* rotate = Add<TapToRotateWithSnap>("Rotate");
  // All three steps use the same area, so a single tap would reach each of them if it were still
  // listening.
  rotate->tapArea = scale->tapArea;
  rotate->rotateObject = Node("Piece")->transform();
  // Quarter turns from 0 never reach 45, so the run cannot end on entry and is still waiting when
  // the step is destroyed.
  rotate->winAngle = 45.f;
  rotate->rotateSound = "turn";
  auto* switcher = Add<TapToSwitch>("Switch");
  switcher->tapArea = scale->tapArea;
  switcher->switchTrue = Node("On");
  switcher->switchFalse = Node("Off");
  switcher->onSound = "on";
  Wake();
  std::vector<engine::Task<>> runs = {Run(scale), Run(rotate), Run(switcher)};
  Step();
  for (scripting::VisualAction* step : std::vector<scripting::VisualAction*>{scale, rotate, switcher})
    engine::Object::Destroy(step);
  Step();
  // Emptied after the destruction, so that only sounds caused by the following tap would show up.
  audio.calls.clear();
  Tap(kAt);
  Step(20);
  EXPECT_TRUE(audio.calls.empty());
  EXPECT_EQ(Problems(), 1);  // the quarter-turn step's own "check" at entry
  // The token is cancelled only after the checks, so the silence comes from the destruction and
  // not from cancelled runs.
  cancel.Cancel();
  Step();
}

}  // namespace
}  // namespace mechanics_test
