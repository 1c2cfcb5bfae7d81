/*
 * Checks steps that remove an object or finish on a touch: plates taken off a stack from the top,
 * a finger landing in an area, and an animated puppet that rises and then falls. The stack tests
 * run three removal steps side by side that share one stack component, whose list of renderers
 * decides which plate may go and gets shorter as plates leave. Taps are scripted, and the results
 * are read after counted frames from positions, recorded sounds and haptic pulses. Those records
 * keep growing within a test, so a check uses a running total, a difference or a cleared list.
 */
#include "mechanics/tap/tap_to_remove.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "tests/mechanics/tap/tap_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::FallDirection;
using mechanics::FingerDown;
using mechanics::SetTopObject;
using mechanics::TapToRemove;
using mechanics::TapToRemoveBySequence;
using platform::HapticStrength;

// At 60 frames a second this is 15 frames for the move to the centre, and kRemove is 30 frames for
// the flight away. Frame counts in the tests are derived from both.
constexpr float kTween = 0.25f;
constexpr float kRemove = 0.5f;

// Vector3's == allows 1e-5; these tests mean bit for bit.
void ExpectExactly(const Vector3& got, const Vector3& want) {
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.z, want.z);
}

// The maximum starts from 0, so an empty list and the orders {-3, -1} both give 0. Each round
// checks the value twice: returned by a direct call, and stored in topLayer once a frame has
// passed.
TEST_F(TapTest, TopLayerIsTheHighestSortingOrderAndNeverBelowZero) {
  struct Case {
    const char* name;
    std::vector<int> orders;
    int expected;
  };
  const std::vector<Case> cases = {
      {"empty", {}, 0}, {"only negative", {-3, -1}, 0}, {"highest wins", {3, 7, 5}, 7}, {"a tie", {4, 4}, 4}};
  Wake();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* stack = Add<SetTopObject>("Stack");
    for (int order : c.orders) {
      auto* r = Node("R")->AddComponent<engine::SpriteRenderer>();
      r->SetSortingOrder(order);
      stack->objectRenderers.emplace_back(r);
    }
    EXPECT_EQ(stack->GetTopLayer(), c.expected);
    Step();
    EXPECT_EQ(stack->topLayer, c.expected);
  }
}

// Three plates stacked bottom (A, order 1) to top (C, order 3), each with its own removal step;
// the steps run side by side as a level runs them.
class StackTest : public TapTest {
 protected:
  // Builds the level without waking it, so that a test can still change a plate before RunAll.
  // Names, sorting orders, steps and renderers are all made in the same order, which lets index i
  // stand for the same plate throughout.
  void SetUp() override {
    TapTest::SetUp();
    stack = Add<SetTopObject>("Stack");
    end = Node("End");
    end->transform()->SetPosition({2.f, 4.f, 0.f});
    for (int i = 0; i < 3; ++i) {
      GameObject* plate = Node(std::string(1, static_cast<char>('A' + i)));
      plate->transform()->SetPosition(PlateAt(i));
      auto* r = plate->AddComponent<engine::SpriteRenderer>();
      r->SetSortingOrder(i + 1);
      // The plates are 1.2 high but only 1 apart, so neighbours overlap by 0.2. A tap at a plate's
      // centre still hits that plate alone: the middle one is centred at y = -2, the bottom one
      // ends at -2.4 and the top one starts at -1.6.
      plate->AddComponent<engine::BoxCollider2D>()->SetSize({2.f, 1.2f});
      auto* step = Add<TapToRemoveBySequence>(plate->name() + "Step");
      step->tapTarget = plate->transform();
      step->selectable = plate->AddComponent<engine::SelectableObject>();
      step->targetRenderer = r;
      // One stack serves all three steps, so removing a plate changes which of the others is on
      // top.
      step->GetTopLayer = stack;
      step->endTarget = end->transform();
      step->tweenDuration = kTween;
      step->removeDuration = kRemove;
      step->soundFX = "plate";
      stack->objectRenderers.emplace_back(r);
      steps.push_back(step);
    }
  }
  static Vector3 PlateAt(int i) { return {0.f, -3.f + static_cast<float>(i), 0.f}; }
  // Starts the runs in the order of steps, so runs[i] belongs to steps[i], and lets one frame pass
  // before the first touch.
  void RunAll() {
    Wake();
    for (auto* step : steps) runs.push_back(Run(step));
    Step();
  }
  Vector3 At(int i) const { return steps[static_cast<size_t>(i)]->tapTarget->position(); }

  SetTopObject* stack = nullptr;
  GameObject* end = nullptr;
  std::vector<TapToRemoveBySequence*> steps;
  std::vector<engine::Task<>> runs;
};

// The rows build on one another in a single level: two wrong taps first, then the plates from top
// to bottom. Plate B is refused in the second row and accepted in the fourth, because C has left
// the stack in between.
TEST_F(StackTest, OnlyTheTopOfTheStackMayGo) {
  struct Case {
    const char* name;
    int tapped;
    std::vector<bool> done;  // A, B, C after the tap has had its time
    int wrongPulses;         // in total so far
  };
  const std::vector<Case> cases = {
      {"the bottom first is wrong", 0, {false, false, false}, 1},
      {"the middle under the top is wrong", 1, {false, false, false}, 2},
      {"the top goes", 2, {false, false, true}, 2},
      {"the next one is the top now", 1, {false, true, true}, 2},
      {"the last one", 0, {true, true, true}, 2},
  };
  RunAll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tap(PlateAt(c.tapped));
    // One second, where the move to the centre and the flight away need 15 + 30 = 45 frames
    // together.
    Step(60);  // removal and flight are over, shakes too
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(runs[static_cast<size_t>(i)].IsCompletedSuccessfully(), c.done[static_cast<size_t>(i)]) << i;
      // A plate still waiting must stand exactly at home, because the next row taps it at its
      // original place and repeated shakes must not add up to a drift.
      if (!c.done[static_cast<size_t>(i)]) ExpectExactly(At(i), PlateAt(i));
    }
    EXPECT_EQ(Haptics(HapticStrength::Medium), c.wrongPulses);
  }
  // One sound for each removal; the two refused taps add none.
  EXPECT_EQ(audio.Count("play plate"), 3);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(StackTest, AWrongTapShakesSidewaysAndEndsExactlyAtTheStart) {
  RunAll();
  fingers->Down(0, ScreenOf(PlateAt(1)));
  Step();
  fingers->Up(0);
  Step();  // the tap: the shake's first frame is at its start (sin 0)
  float widest = 0.f;
  for (int frame = 0; frame < 12; ++frame) {
    Step();
    EXPECT_EQ(At(1).y, PlateAt(1).y);
    widest = std::max(widest, std::fabs(At(1).x - PlateAt(1).x));
  }
  // The shake reaches at most 0.1 to either side, with a little room for rounding. The lower bound
  // in the next check makes sure that the plate moved at all.
  EXPECT_LE(widest, 0.1f + 1e-5f);
  EXPECT_GT(widest, 0.05f);
  // Two shakes overlapping still leave it exactly where it was.
  Tap(PlateAt(1));
  Step(3);
  Tap(PlateAt(1));
  Step(20);
  ExpectExactly(At(1), PlateAt(1));
  // One pulse from the first tap and one from each of the overlapping two: a shake in progress
  // does not block the next.
  EXPECT_EQ(Haptics(HapticStrength::Medium), 3);
  EXPECT_FALSE(runs[1].IsCompleted());
}

TEST_F(StackTest, TheTopGoesToTheCentreLevelledThenFliesAway) {
  // The tilt makes the levelling visible; without it the angle of 0 at the end would prove
  // nothing.
  steps[2]->tapTarget->SetEulerAngles({0.f, 0.f, 20.f});
  RunAll();
  fingers->Down(0, ScreenOf(PlateAt(2)));
  Step();
  fingers->Up(0);
  Step();  // the tap
  // The sorting order changes in the tap's own frame, before the plate has travelled.
  EXPECT_EQ(steps[2]->targetRenderer->sortingOrder(), TapToRemoveBySequence::kRemovedSortingOrder);
  const int tweenFrames = static_cast<int>(std::lround(kTween * 60.f));
  // 14 frames after the tap the move is one frame short of its 15, so the run must still be
  // waiting.
  Step(tweenFrames - 1);
  EXPECT_FALSE(runs[2].IsCompleted());
  Step(2);  // the flag is set after tweenDuration and seen at the next frame test
  ASSERT_TRUE(runs[2].IsCompletedSuccessfully());
  // The tolerance is needed because the flight away may already have begun by the time the run is
  // seen to end.
  EXPECT_LT((At(2) - Vector3(0.f, 0.f, 0.f)).magnitude(), 0.05f);
  EXPECT_EQ(steps[2]->tapTarget->eulerAngles().z, 0.f);
  EXPECT_EQ(stack->objectRenderers.size(), 2u);
  // 31 frames, one more than the flight takes. The run finished before it, so the flight goes on
  // without the run.
  Step(static_cast<int>(kRemove * 60.f) + 1);
  EXPECT_EQ(At(2), end->transform()->position());
}

// What counts is the selection, not the place of the tap: the same point above the plates does
// nothing at first and removes the top plate once its selectable has been selected in code.
TEST_F(StackTest, ATapCountsOnlyWhileItsSelectableIsSelected) {
  RunAll();
  // A tap on nothing leaves the selection as it was: nothing selected, nothing happens.
  Tap({0.f, 3.f, 0.f});
  Step(30);
  EXPECT_FALSE(runs[2].IsCompleted());
  // Selected by the game, any tap counts, wherever it lands.
  steps[2]->selectable->Select();
  Tap({0.f, 3.f, 0.f});
  Step(30);
  EXPECT_TRUE(runs[2].IsCompletedSuccessfully());
}

// Leaving the run by cancellation starts the flight away as well, although the plate was never
// tapped and the step does not count as completed.
TEST_F(StackTest, CancellingStillSendsItAwayAndUnhooks) {
  RunAll();
  cancel.Cancel();
  Step();
  ASSERT_TRUE(runs[2].IsCanceled());
  EXPECT_FALSE(steps[2]->Completed());
  Step(static_cast<int>(kRemove * 60.f) + 1);
  EXPECT_EQ(At(2), end->transform()->position());
  // Nothing listens any more: a tap on the other plates does not shake them.
  Tap(PlateAt(0));
  Step(20);
  EXPECT_EQ(Haptics(HapticStrength::Medium), 0);
}

// An empty stack reports 0, and the plate's untouched sorting order matches it. The flag is set
// after waking and one frame, without a run.
TEST_F(TapTest, ALayerOfZeroOnAnEmptyStackIsTheTop) {
  auto* stack = Add<SetTopObject>("Stack");
  GameObject* plate = Node("Plate");
  auto* step = Add<TapToRemoveBySequence>("Step");
  step->tapTarget = plate->transform();
  step->targetRenderer = plate->AddComponent<engine::SpriteRenderer>();
  step->GetTopLayer = stack;
  Wake();
  Step();
  EXPECT_TRUE(step->isTopLayer);
}

// A touch over the interface counts here just like any other; only the area decides. It spans -1
// to 1 on both axes, so x = 0.5 is inside and y = 3 is outside.
TEST_F(TapTest, FingerDownEndsAtAFingerDownInsideItsAreaAndOnlyOnce) {
  struct Case {
    const char* name;
    Vector3 at;
    bool overInterface;
    bool done;
  };
  const std::vector<Case> cases = {
      {"outside", {0.f, 3.f, 0.f}, false, false},
      {"inside", {0.5f, 0.f, 0.f}, false, true},
      {"inside, over the interface", {0.f, 0.f, 0.f}, true, true},
  };
  scripting::BoxArea* area = Area("Area", {0.f, 0.f, 0.f}, {2.f, 2.f});
  std::vector<FingerDown*> steps;
  for (size_t i = 0; i < cases.size(); ++i) {
    // One step for each row, because a step's flag stays set once a finger has landed and would
    // end a later run.
    steps.push_back(Add<FingerDown>("Down"));
    steps.back()->area = area;
    steps.back()->tapSound = "pop";
  }
  Wake();
  int finger = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    audio.calls.clear();
    engine::Task<> run = Run(steps[i]);
    fingers->Down(finger, ScreenOf(cases[i].at), 0, cases[i].overInterface);
    Step(2);
    EXPECT_EQ(run.IsCompletedSuccessfully(), cases[i].done);
    EXPECT_EQ(audio.Count("play pop"), cases[i].done ? 1 : 0);
    fingers->Up(finger++);
    Step();
    // Ends the run that is still waiting after the outside touch, so that it cannot react to the
    // next row's finger. The fresh source below keeps the next run from starting cancelled.
    cancel.Cancel();
    Step();
    cancel = engine::CancellationTokenSource();
  }
  // The flag stays set: a second run ends at its first frame test, without a touch.
  engine::Task<> again = Run(steps[1]);
  EXPECT_FALSE(again.IsCompleted());
  Step();
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

// The puppet of content/test/skeletons: "walk" 1.5 s, "idle" 0.5 s, "wave" 1 s.
class TapToRemoveTest : public TapTest {
 protected:
  // Puppet and tap area share the centre (0, 1), so one point serves for all the hits. The track
  // is 1, which is why the tests read the animation from there. The rise takes 0.5 s, or 30
  // frames.
  TapToRemove* Make(FallDirection dir) {
    auto* puppet = Add<engine::SkeletonAnimation>("Puppet");
    puppet->skeletonDataAsset = "test/skeletons/puppet";
    puppet->transform()->SetPosition({0.f, 1.f, 0.f});
    auto* step = Add<TapToRemove>("Remove");
    step->tapArea = Area("Area", {0.f, 1.f, 0.f}, {2.f, 2.f});
    step->objectToRemove = puppet->gameObject();
    step->spineAnim = puppet;
    step->startAnim = "idle";
    step->tapAnim = "walk";
    step->endingAnim = "wave";
    step->track = 1;
    step->fallDir = dir;
    step->upBeforeDrop = true;
    step->vibrateOnRemove = true;
    step->tweenDuration = 0.5f;
    step->fallSpeed = 2.f;
    step->tapSound = "knock";
    return step;
  }
  std::vector<std::string> started;
};

// The third row casts 2 to the enum, a value that is neither Right nor Left, and expects a rise
// without any sideways movement.
TEST_F(TapToRemoveTest, ATapPlaysTheAnimationsInOrderRisesSidewaysAndFallsForever) {
  struct Case {
    const char* name;
    FallDirection dir;
    float side;
  };
  const std::vector<Case> cases = {{"right", FallDirection::Right, 1.f},
                                   {"left", FallDirection::Left, -1.f},
                                   {"neither", static_cast<FallDirection>(2), 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round builds its level under a new root, which is inactive while Make fills it.
    root = GameObject::Create("Level");
    root->SetActive(false);
    TapToRemove* step = Make(c.dir);
    Wake();
    engine::AnimationState* state = step->spineAnim->state();
    ASSERT_NE(state, nullptr);
    started.clear();
    audio.calls.clear();
    auto hook =
        state->Start.Subscribe([this](engine::TrackEntry* e) { started.push_back(e->animationName()); });
    engine::Task<> run = Run(step);
    Step();
    Tap({0.f, 1.f, 0.f}, /*overInterface=*/true);  // ignored
    Tap({0.f, 3.f, 0.f});                          // outside the area: ignored
    EXPECT_FALSE(run.IsCompleted());
    const int pulses = Haptics(HapticStrength::Medium);
    Tap({0.f, 1.f, 0.f});
    Step();
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    // "idle" comes from the start of the run. "wave" has started one frame after the tap, so it
    // does not wait out the 1.5 s of "walk".
    EXPECT_EQ(started, (std::vector<std::string>{"idle", "walk", "wave"}));
    EXPECT_EQ(state->GetCurrent(1)->animationName(), "wave");
    EXPECT_TRUE(state->GetCurrent(1)->loop);
    EXPECT_EQ(audio.Count("play knock"), 1);
    EXPECT_EQ(Haptics(HapticStrength::Medium), pulses + 1);
    // The run is already over here, yet the object keeps moving: 40 frames take it past the 30 of
    // the rise and into the fall.
    Step(40);  // the rise is over
    const Vector3 risen = step->objectToRemove->transform()->position();
    EXPECT_NEAR(risen.x, c.side, 1e-4f);
    Step(30);
    const Vector3 later = step->objectToRemove->transform()->position();
    // 30 frames at speed 2 make one unit. The margin of 0.05 is about one and a half frames of
    // falling, each 2 / 60 = 0.033.
    EXPECT_NEAR(later.y, risen.y - 2.f * 0.5f, 0.05f);  // fallSpeed 2 for half a second
    EXPECT_EQ(later.x, risen.x);
    // The fall has no end of its own, so the old level is switched off before the next round
    // builds a new one.
    root->SetActive(false);
    cancel.Cancel();
    Step();
    cancel = engine::CancellationTokenSource();
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(TapToRemoveTest, ASecondRunEndsAtOnceAndNoTapIsHeardAfterARun) {
  TapToRemove* step = Make(FallDirection::Right);
  Wake();
  engine::Task<> run = Run(step);
  Tap({0.f, 1.f, 0.f});
  Step();
  ASSERT_TRUE(run.IsCompletedSuccessfully());
  // The finished run no longer listens, so the sound count stays at 1. The step remembers that it
  // was tapped, which lets the second run end without another touch.
  Tap({0.f, 1.f, 0.f});
  EXPECT_EQ(audio.Count("play knock"), 1);
  engine::Task<> again = Run(step);
  Step();
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace mechanics_test
