/*
 * Plays finger strokes on a pad and checks how the swipe steps react to each update and judge the
 * release. A step hooks the touch events when it runs, changes its objects while the finger moves,
 * and on release either sets complete, which ends the run a frame later, or goes on listening. A
 * table of strokes covers the one-finger steps; separate tests cover repeated strokes, cancelling
 * and wrong content. The three-finger step has its own fixture, since it follows a gesture and
 * runs another step before it ends. Listener counts taken before a run show whether handlers are
 * removed.
 */
#include "find_sort_match/premium/swipe_steps.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/input/touch.h"
#include "engine/runtime/time.h"
#include "scripting/core/step_errors.h"
#include "tests/find_sort_match/premium/premium_visuals_fixture.h"
#include "tests/scripting/step_fixture.h"

namespace find_sort_match_test {
namespace {

using engine::SelectableObject;
using engine::TouchInput;
using engine::Transform;
using find_sort_match::BaseSwipeStep;
using find_sort_match::PanToScale;
using find_sort_match::SwipeDetect;
using find_sort_match::SwipeForVerticalRotate;
using find_sort_match::SwipeToMove;
using find_sort_match::SwipeToRotate;
using find_sort_match::SwipeToScale;

// A pad (4 x 4 at the origin) to swipe on. The main camera looks at the origin, size 5.
class SwipeTest : public PremiumTest {
 public:
  using PremiumTest::Add;

  // The pad spans -2 to 2 on both axes, so a stroke has to begin inside that square to select it.
  void SetUp() override {
    PremiumTest::SetUp();
    pad = BoxSprite("Pad", {}, {4.f, 4.f})->gameObject()->AddComponent<SelectableObject>();
  }

  Transform* Object(const std::string& name, const Vector3& at = {}) {
    GameObject* go = Node(name);
    go->transform()->SetPosition(at);
    return go->transform();
  }

  // One finger: down at `from`, one move of `by` a frame, `moves` times, then up where it got to.
  void Stroke(const Vector3& from, const Vector3& by, int moves) {
    // Events are booked from the next frame on: down at first, move i at first + i, up one frame
    // after the last move. Two moves thus take four frames.
    const int first = engine::Time::frameCount() + 1;
    fingers->Down(0, ScreenOf(from), first);
    // Each point is worked out from the start and not from the point before, so rounding does not
    // add up over a long stroke.
    for (int i = 1; i <= moves; ++i) fingers->Move(0, ScreenOf(from + by * static_cast<float>(i)), first + i);
    fingers->Up(0, first + moves + 1);
    // Ends on the frame of the release itself. The run sees the result one frame later, so callers
    // that need its end step once more.
    Step(moves + 2);
  }

  SelectableObject* pad = nullptr;
};

struct SwipeCase {
  const char* name;
  // Builds the step on the pad and gives the checks of the objects it moved.
  std::function<BaseSwipeStep*(SwipeTest&, std::function<void()>&)> build;
  // In world units; Stroke turns them into screen points. by is the move of a single frame.
  Vector3 from, by;
  // May be 0, for a press and release with no move between.
  int moves;
  // Whether the release should end the step or leave it listening.
  bool completes;
  std::vector<std::string> sounds;  // the audio calls, in order
};

class SwipeMemberTest : public SwipeTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeMemberTest, ReactsToTheStrokeAndJudgesTheRelease) {
  const SwipeCase& c = GetParam();
  // Does nothing by default, for the builders that move no object and leave it alone.
  std::function<void()> check = [] {};
  BaseSwipeStep* step = c.build(*this, check);
  // Set here for all the cases, so the builders need not do it; it must come before Run.
  step->selectable = pad;
  Wake();
  // Others may listen too, so the checks compare with this count instead of with zero.
  const std::size_t listeners = TouchInput::OnFingerUpdate.Count();
  Task<> run = Run(step);
  EXPECT_EQ(TouchInput::OnFingerUpdate.Count(), listeners + 1);
  Stroke(c.from, c.by, c.moves);
  EXPECT_FALSE(pad->isSelected());  // the release deselects it
  EXPECT_EQ(step->complete, c.completes);
  check();
  EXPECT_EQ(audio.calls, c.sounds);
  // The release only sets complete; the run notices it at its next test.
  Step();
  EXPECT_EQ(run.IsCompletedSuccessfully(), c.completes);
  // A step that is not complete keeps its handlers for the next stroke, so there is nothing to
  // compare then.
  if (c.completes) {
    EXPECT_EQ(TouchInput::OnFingerUpdate.Count(), listeners);
  }
  EXPECT_EQ(Problems(), 0);
}

// Repeats call n times and appends the rest: Times(2, "play Swipe", {"stop Swipe"}) gives play,
// play, stop.
std::vector<std::string> Times(int n, const std::string& call, std::vector<std::string> then = {}) {
  std::vector<std::string> out(static_cast<std::size_t>(n), call);
  out.insert(out.end(), then.begin(), then.end());
  return out;
}

// Each rightward update turns the bottle by 5 degrees and raises the cap by 0.01: 36 updates give
// 180 degrees and 0.44 + 0.36 = 0.8, and 35 give 175 and 0.79. The release at 175 is not accepted.
SwipeForVerticalRotate* Turner(SwipeTest& t, std::function<void()>& check, float endY, float endRaise) {
  auto* s = t.Add<SwipeForVerticalRotate>("Turn");
  s->rotateObject = t.Object("Bottle");
  s->moveObject = t.Object("Cap", {1.f, 0.44f, 2.f});
  s->minRotationClamp = 0.f;
  s->maxRotationClamp = 180.f;
  s->swipeSound = "Swipe";
  Transform* bottle = s->rotateObject.get();
  Transform* cap = s->moveObject.get();
  check = [bottle, cap, endY, endRaise] {
    EXPECT_EQ(bottle->eulerAngles(), Vector3(0.f, endY, 0.f));
    // The height is a sum of many small float steps, so it gets a tolerance; x and z must not be
    // touched at all and are compared exactly.
    EXPECT_NEAR(cap->position().y, endRaise, 1e-5f);
    EXPECT_EQ(cap->position().x, 1.f);
    EXPECT_EQ(cap->position().z, 2.f);
  };
  return s;
}

// The last pair starts about 0.71 apart (half a unit on each axis), outside the 0.3 limit. The 30
// and 31 move cases sit on either side of the update that brings it within.
SwipeToMove* Mover(SwipeTest& t, std::function<void()>& check, bool moved) {
  auto* s = t.Add<SwipeToMove>("Move");
  // The first pair is far apart, the last half a unit apart on each axis: only the last decides.
  s->gos = {t.Object("Lid", {-3.f, 3.f, 0.f}), t.Object("Towel", {2.5f, 2.5f, 0.f})};
  s->targetPos = {t.Object("LidSpot", {-3.f, -3.f, 0.f}), t.Object("TowelSpot", {3.f, 3.f, 0.f})};
  Transform* lid = s->gos[0].get();
  // The lid starts at y 3 with its spot at -3, so any drop below 3 shows that the first pair moves
  // too, although it does not decide the end.
  check = [lid, moved] { EXPECT_EQ(lid->position().y < 3.f, moved); };
  return s;
}

// Untouched, the first panel keeps its y and z; the first reaction sets them to 0.
SwipeToRotate* Tilter(SwipeTest& t, std::function<void()>& check, float endX) {
  auto* s = t.Add<SwipeToRotate>("Tilt");
  Transform* a = t.Object("PanelA");
  Transform* b = t.Object("PanelB");
  a->SetEulerAngles({0.f, 30.f, 10.f});
  s->rotatePanel = {a, b};
  Transform* front = t.Object("Front");
  // At 0.00256 an update, the 0.083 from -0.203 up to -0.12 is used up by the 33rd update. After
  // 65 it would be near -0.037, so the expected -0.12 proves the limit.
  front->SetLocalPosition({0.5f, -0.203f, 1.f});
  s->frontPanels = {front};
  s->minRotationClamp = 0.f;
  // One degree an update, so 65 updates just reach it.
  s->maxRotationClamp = 65.f;
  check = [a, b, front, endX] {
    // An expected angle of 0 stands for a stroke that must be ignored, and then the starting
    // values are expected back.
    const bool moved = endX != 0.f;
    EXPECT_EQ(a->eulerAngles(), moved ? Vector3(endX, 0.f, 0.f) : Vector3(0.f, 30.f, 10.f));
    EXPECT_EQ(b->eulerAngles(), Vector3(endX, 0.f, 0.f));
    // 0.00256 a frame, and never above -0.12.
    EXPECT_NEAR(front->localPosition().y, moved ? -0.12f : -0.203f, 1e-6f);
    EXPECT_EQ(front->localPosition().x, 0.5f);
  };
  return s;
}

// start is given to both x and y, so that end can show which axis grew and that the other one
// stayed. vertical picks y instead of x, and reverse makes a downward swipe the growing one.
SwipeToScale* Stretcher(SwipeTest& t, std::function<void()>& check, bool vertical, bool reverse, float start,
                        float target, Vector3 end) {
  auto* s = t.Add<SwipeToScale>("Stretch");
  Transform* plaster = t.Object("Plaster");
  plaster->SetLocalScale({start, start, 1.f});
  s->scaleObject = plaster;
  s->scaleTarget = target;
  s->minClamp = 0.3f;
  s->maxClamp = 1.2f;
  s->verticalSwipe = vertical;
  s->isReverse = reverse;
  s->swipeSound = "Swipe";
  s->dropSound = "Drop";
  check = [plaster, end] {
    EXPECT_NEAR(plaster->localScale().x, end.x, 1e-5f);
    EXPECT_NEAR(plaster->localScale().y, end.y, 1e-5f);
    EXPECT_EQ(plaster->localScale().z, end.z);
  };
  return s;
}

// What a release adds to the calls whether or not the step is then complete: the swipe sound stops
// first, then the drop sound plays.
const std::vector<std::string> kDrop = {"stop Swipe", "play Drop"};

// The strokes stay inside the pad except in the last case. Many cases come in pairs around a
// limit, so the number of moves is part of what is tested: changing a stroke's length also changes
// the expected end values and sound lists.
const SwipeCase kSwipeCases[] = {
    {"DetectLetGoLeftOfThePress",
     [](SwipeTest& t, std::function<void()>&) -> BaseSwipeStep* { return t.Add<SwipeDetect>("Detect"); },
     {1.f, 0.f, 0.f},
     {-0.5f, 0.f, 0.f},
     2,
     true,
     {}},
    {"DetectLetGoRightOfThePress",
     [](SwipeTest& t, std::function<void()>&) -> BaseSwipeStep* { return t.Add<SwipeDetect>("Detect"); },
     {-1.f, 0.f, 0.f},
     {0.5f, 0.f, 0.f},
     2,
     false,
     {}},
    {"DetectLetGoExactlyAtThePress",
     [](SwipeTest& t, std::function<void()>&) -> BaseSwipeStep* { return t.Add<SwipeDetect>("Detect"); },
     {0.f, 1.f, 0.f},
     {0.f, -0.5f, 0.f},
     2,
     false,
     {}},
    {"VerticalRotateReaches180In36RightwardUpdates",
     [](SwipeTest& t, std::function<void()>& c) -> BaseSwipeStep* { return Turner(t, c, 180.f, 0.8f); },
     {-1.8f, 0.f, 0.f},
     {0.1f, 0.f, 0.f},
     36,
     true,
     Times(36, "play Swipe", {"stop Swipe"})},
    {"VerticalRotateAt175KeepsListening",
     [](SwipeTest& t, std::function<void()>& c) -> BaseSwipeStep* { return Turner(t, c, 175.f, 0.79f); },
     {-1.8f, 0.f, 0.f},
     {0.1f, 0.f, 0.f},
     35,
     false,
     Times(35, "play Swipe", {"stop Swipe"})},
    {"VerticalRotateIgnoresAMoveMoreUpThanRight",
     [](SwipeTest& t, std::function<void()>& c) -> BaseSwipeStep* { return Turner(t, c, 0.f, 0.44f); },
     {-1.f, -1.f, 0.f},
     {0.05f, 0.2f, 0.f},
     8,
     false,
     {"stop Swipe"}},
    {"MoveDoneWhenTheLastPairIsNearerThan0.3",
     [](SwipeTest& t, std::function<void()>& c) -> BaseSwipeStep* { return Mover(t, c, true); },
     {0.f, 1.8f, 0.f},
     {0.f, -0.1f, 0.f},
     31,
     true,
     {}},
    {"MoveJustShortOf0.3KeepsListening",
     [](SwipeTest& t, std::function<void()>& c) -> BaseSwipeStep* { return Mover(t, c, true); },
     {0.f, 1.8f, 0.f},
     {0.f, -0.1f, 0.f},
     30,
     false,
     {}},
    {"MoveIgnoresUpwardMoves",
     [](SwipeTest& t, std::function<void()>& c) -> BaseSwipeStep* { return Mover(t, c, false); },
     {0.f, -1.8f, 0.f},
     {0.f, 0.1f, 0.f},
     31,
     false,
     {}},
    {"RotateReaches65In65DownwardUpdates",
     [](SwipeTest& t, std::function<void()>& c) -> BaseSwipeStep* { return Tilter(t, c, 65.f); },
     {0.f, 1.9f, 0.f},
     {0.f, -0.05f, 0.f},
     65,
     true,
     {}},
    {"RotateIgnoresUpwardMoves",
     [](SwipeTest& t, std::function<void()>& c) -> BaseSwipeStep* { return Tilter(t, c, 0.f); },
     {0.f, -1.9f, 0.f},
     {0.f, 0.05f, 0.f},
     65,
     false,
     {}},
    {"ScaleGrowsXWithARightwardSwipe",
     [](SwipeTest& t, std::function<void()>& c) -> BaseSwipeStep* {
       // Fifty updates of 0.01 take x from 0.5 to 1, and y keeps its 0.5.
       return Stretcher(t, c, false, false, 0.5f, 1.f, {1.f, 0.5f, 1.f});
     },
     {-1.8f, 0.f, 0.f},
     {0.05f, 0.f, 0.f},
     50,
     true,
     Times(50, "play Swipe", kDrop)},
    {"ScaleReversedGrowsYWithADownwardSwipe",
     [](SwipeTest& t, std::function<void()>& c) -> BaseSwipeStep* {
       // Ten updates of 0.01 take y from 1 to 1.1; the stroke goes down and still grows it because
       // the step is reversed.
       return Stretcher(t, c, true, true, 1.f, 1.1f, {1.f, 1.1f, 1.f});
     },
     {0.f, 1.f, 0.f},
     {0.f, -0.1f, 0.f},
     10,
     true,
     Times(10, "play Swipe", kDrop)},
    {"ScaleStopsAtItsClamp",
     [](SwipeTest& t, std::function<void()>& c) -> BaseSwipeStep* {
       // Twenty updates would reach the maxClamp of 1.2; the last ten change nothing, yet still
       // play the swipe sound.
       return Stretcher(t, c, false, false, 1.f, 1.2f, {1.2f, 1.f, 1.f});
     },
     {-1.8f, 0.f, 0.f},
     {0.1f, 0.f, 0.f},
     30,
     true,
     Times(30, "play Swipe", kDrop)},
    {"ScaleExactly0.05FromTheTargetKeepsListening",
     [](SwipeTest& t, std::function<void()>& c) -> BaseSwipeStep* {
       // No move at all, so the release judges the starting scale. A gap of exactly 0.05 is not
       // close enough, and the release sounds come even so.
       return Stretcher(t, c, false, false, 0.95f, 1.f, {0.95f, 0.95f, 1.f});
     },
     {0.f, 0.f, 0.f},
     {0.f, 0.f, 0.f},
     0,
     false,
     kDrop},
    {"ScaleIgnoresAMoveAcrossItsAxis",
     [](SwipeTest& t, std::function<void()>& c) -> BaseSwipeStep* {
       // A downward stroke for a step that stretches along x: no scale change and no swipe sound,
       // only what the release adds.
       return Stretcher(t, c, false, false, 0.5f, 1.f, {0.5f, 0.5f, 1.f});
     },
     {0.f, 1.f, 0.f},
     {0.f, -0.1f, 0.f},
     10,
     false,
     kDrop},
    {"NothingReactsWhenThePressMissesThePad",
     [](SwipeTest& t, std::function<void()>& c) -> BaseSwipeStep* {
       // The scale already equals the target, so a release that was judged would complete the
       // step. The press at (-4, 3) lies off the pad, and thus neither a completion nor a sound
       // may follow.
       return Stretcher(t, c, false, false, 0.5f, 0.5f, {0.5f, 0.5f, 1.f});
     },
     {-4.f, 3.f, 0.f},
     {0.1f, 0.f, 0.f},
     10,
     false,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Members, SwipeMemberTest, ::testing::ValuesIn(kSwipeCases),
                         [](const ::testing::TestParamInfo<SwipeCase>& info) {
                           std::string name = info.param.name;
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so "0.3" becomes "03". Names must still differ once the dots are
                           // gone.
                           std::erase(name, '.');
                           return name;
                         });

TEST_F(SwipeTest, AFailedReleaseLeavesTheStepListeningAndTheNextStrokeGoesOnFromThere) {
  // Turner needs somewhere to put its check; this test never calls it, so the two expected values
  // passed as 0 do not matter.
  std::function<void()> check;
  SwipeForVerticalRotate* step = Turner(*this, check, 0.f, 0.f);
  step->selectable = pad;
  Wake();
  Task<> run = Run(step);
  // 20 updates of 5 degrees make 100, short of 180, so the release is refused and the angle is
  // kept.
  Stroke({-1.8f, 0.f, 0.f}, {0.1f, 0.f, 0.f}, 20);
  EXPECT_EQ(step->rotateObject->eulerAngles().y, 100.f);
  EXPECT_FALSE(run.IsCompleted());
  // Only 80 degrees are still needed, hence 16 updates. Had the refused release reset the bottle,
  // it would end at 80.
  Stroke({-1.8f, 0.f, 0.f}, {0.1f, 0.f, 0.f}, 16);
  EXPECT_EQ(step->rotateObject->eulerAngles().y, 180.f);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // Done for good: a second run ends at its first test.
  Task<> again = Run(step);
  Step();
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

// The first half compares the three touch events before and after a cancelled run; the second half
// gives two steps faulty lists and expects a fault that names the problem.
TEST_F(SwipeTest, ACancelledRunUnhooksItsThreeHandlersAndTheContentIsChecked) {
  auto* step = Add<SwipeToScale>("Stretch");
  step->scaleObject = Object("Plaster");
  step->selectable = pad;
  Wake();
  const std::size_t down = TouchInput::OnFingerDown.Count(), update = TouchInput::OnFingerUpdate.Count(),
                    up = TouchInput::OnFingerUp.Count();
  Task<> run = Run(step);
  EXPECT_EQ(TouchInput::OnFingerDown.Count(), down + 1);
  cancel.Cancel();
  // The cancellation is noticed at the run's next test, so the handlers are compared only after
  // this frame.
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step->Completed());
  EXPECT_EQ(TouchInput::OnFingerDown.Count(), down);
  EXPECT_EQ(TouchInput::OnFingerUpdate.Count(), update);
  EXPECT_EQ(TouchInput::OnFingerUp.Count(), up);

  // Lists the reactions walk are checked before the step listens, rather than read out of range.
  auto* mover = Add<SwipeToMove>("Move");
  // The pad is set on both faulty steps, so that the lists are the only thing wrong with them.
  mover->selectable = pad;
  mover->gos = {Object("A"), Object("B")};
  mover->targetPos = {Object("Spot")};
  auto* tilter = Add<SwipeToRotate>("Tilt");
  tilter->selectable = pad;
  struct Bad {
    scripting::VisualAction* step;
    const char* says;
  };
  for (const Bad& bad :
       {Bad{mover, "targetPos has 1 entries for 2 in gos"}, Bad{tilter, "rotatePanel is empty"}}) {
    SCOPED_TRACE(bad.says);
    // The fixture's own source was cancelled above, and a cancelled token could end the step
    // before its fault shows.
    engine::CancellationTokenSource fresh;
    Task<> failed = bad.step->Execute(fresh.Token());
    // No frame is stepped in between: the fault must be there as soon as Execute returns.
    ASSERT_TRUE(failed.IsFaulted());
    const std::string text = scripting::ExceptionText(failed.Exception());
    // Looks for the message inside the text, which may carry more around it.
    EXPECT_NE(text.find(bad.says), std::string::npos) << text;
    // Still the count from before the first run, so the faulty step has hooked nothing.
    EXPECT_EQ(TouchInput::OnFingerDown.Count(), down);
  }
}

// Three fingers spread on the pad. The spread is the fingers' mean distance from their centre:
// three in a row 150 pixels apart spread exactly 100.
class PanToScaleTest : public SwipeTest {
 protected:
  void SetUp() override {
    SwipeTest::SetUp();
    banner = Object("Banner");
    // Three different values, none of them 1, so that a write to any axis shows.
    banner->SetLocalScale({0.5f, 2.f, 3.f});
    step = Add<PanToScale>("Pan");
    step->scaleObject = banner;
    step->scaleTarget = 0.9f;
    step->selectable = pad;
    // Stands in for the step that follows; it takes three frames and counts its starts and
    // cancellations.
    then = Add<scripting_test::FrameStep>("Then");
    then->frames = 3;
    step->completeAction = then;
    // Wakes the scene here, so the tests go straight to Run, and the listener counts below are
    // taken with the scene awake but no run begun.
    Wake();
    gestures = TouchInput::OnGesture.Count();
    ups = TouchInput::OnFingerUp.Count();
  }

  // Puts `count` fingers down around the pad's centre with the given spread, holds them for
  // `frames` frames and lifts the first.
  void Spread(int count, float spread, int frames) {
    // Only 2, 3 and 4 fingers have a layout; another count would index an empty list. For three,
    // the outer ones stand at 1.5 times the spread and the middle one at the centre: (1.5 + 0 +
    // 1.5) / 3 gives the spread itself. For two and four, each finger is one spread away from the
    // centre.
    const Vector2 c = ScreenOf({});
    std::vector<Vector2> at;
    if (count == 3) at = {{c.x - spread * 1.5f, c.y}, c, {c.x + spread * 1.5f, c.y}};
    if (count == 2) at = {{c.x - spread, c.y}, {c.x + spread, c.y}};
    if (count == 4) at = {{c.x - spread, c.y}, {c.x + spread, c.y}, {c.x, c.y - spread}, {c.x, c.y + spread}};
    const int first = engine::Time::frameCount() + 1;
    for (int i = 0; i < count; ++i) fingers->Down(i, at[static_cast<std::size_t>(i)], first);
    // The first finger leaves a frame ahead of the others, so the fingers are all down together
    // for exactly `frames` frames, which is the number of stretches to expect.
    fingers->Up(0, first + frames);
    for (int i = 1; i < count; ++i) fingers->Up(i, first + frames + 1);
    // The held frames, the first lift and the lift of the others.
    Step(frames + 2);
  }

  Transform* banner = nullptr;
  PanToScale* step = nullptr;
  scripting_test::FrameStep* then = nullptr;
  std::size_t gestures = 0, ups = 0;
};

TEST_F(PanToScaleTest, OnlyThreeFingersSpreadWiderThan100PixelsStretchIt) {
  struct Case {
    int fingers;
    float spread;
    bool stretches;
  };
  const Case cases[] = {{2, 101.f, false}, {4, 101.f, false}, {3, 100.f, false}, {3, 101.f, true}};
  // One run serves all the cases, which also shows that refused gestures do not end it.
  Task<> run = Run(step);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fingers << " fingers, spread " << c.spread);
    // Put back before each case, so that an unchanged scale means this gesture did nothing.
    banner->SetLocalScale({0.5f, 2.f, 3.f});
    Spread(c.fingers, c.spread, 1);
    EXPECT_FALSE(pad->isSelected());
    // Below 0.66 it jumps to 0.66 at the first stretch; only x grows, y and z are held at 1.
    if (c.stretches)
      EXPECT_EQ(banner->localScale(), Vector3(0.66f, 1.f, 1.f));
    else
      EXPECT_EQ(banner->localScale(), Vector3(0.5f, 2.f, 3.f));
  }
  // Even the case that stretches only reaches 0.66, short of the 0.9 target, so the run goes on
  // and the following step has not started.
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_EQ(then->starts, 0);
}

TEST_F(PanToScaleTest, ALetGoAtTheTargetRunsTheFollowingStepWithTheSameTokenThenUnhooks) {
  Task<> run = Run(step);
  EXPECT_EQ(TouchInput::OnGesture.Count(), gestures + 1);
  Spread(3, 120.f, 10);  // 0.66, then 1/60 a frame: short of 0.9
  // The first of the ten frames jumps to 0.66 and the other nine add 1/60 each: 0.81.
  EXPECT_NEAR(banner->localScale().x, 0.66f + 9.f / 60.f, 1e-5f);
  EXPECT_FALSE(step->complete);
  // Twenty more frames would give about 1.14 from 0.81. The second gesture goes on from where the
  // first ended and does not jump back to 0.66.
  Spread(3, 120.f, 20);
  EXPECT_EQ(banner->localScale().x, 1.f);  // held at 1
  EXPECT_TRUE(step->complete);
  // Completion is noticed in this frame and the following step starts in it; the run stays open
  // until that step is over.
  Step();
  EXPECT_EQ(then->starts, 1);
  EXPECT_FALSE(run.IsCompleted());
  Step(3);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(TouchInput::OnGesture.Count(), gestures);
  EXPECT_EQ(TouchInput::OnFingerUp.Count(), ups);

  // Cancelled while the following step runs: the token reaches it, and the handlers still go.
  then->frames = 30;
  // complete is still set from before, so this run reaches the following step after one frame with
  // no gesture.
  Task<> again = Run(step);
  Step();
  EXPECT_EQ(then->starts, 2);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(again.IsCanceled());
  // The following step saw the cancellation itself, so it was given the run's token and not one of
  // its own.
  EXPECT_EQ(then->cancelled, 1);
  EXPECT_EQ(TouchInput::OnGesture.Count(), gestures);
  EXPECT_EQ(TouchInput::OnFingerUp.Count(), ups);
}

}  // namespace
}  // namespace find_sort_match_test
