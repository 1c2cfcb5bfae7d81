#include "mechanics/scrub/anim_scrub.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "mechanics/scrub/book_flip.h"
#include "tests/mechanics/tap/tap_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::BookFlip;
using mechanics::DragSpineAnim;
using mechanics::MoveObjectInsideArea;
using mechanics::MoveToPlayAnim;
using mechanics::Orientation;
using platform::HapticStrength;
using Dir = MoveToPlayAnim::Direction;

// A puppet playing "walk" (1.5 s) on track 0, held still by the steps until they let it go.
class ScrubTest : public TapTest {
 protected:
  engine::SkeletonAnimation* Puppet() {
    auto* puppet = Add<engine::SkeletonAnimation>("Puppet");
    puppet->skeletonDataAsset = "test/skeletons/puppet";
    return puppet;
  }
  void Walk(engine::SkeletonAnimation* puppet) { puppet->state()->SetAnimation(0, "walk", false); }
  float Played(engine::SkeletonAnimation* puppet) const { return puppet->state()->GetCurrent(0)->trackTime; }
  // Counts the step's triggers.
  void Listen(scripting::ILoggableAction* step) {
    step->AddOnTriggered([this](scripting::ILoggableAction*, bool ending) {
      ++triggers;
      EXPECT_TRUE(ending);
    });
  }
  int triggers = 0;
};

// ---- MoveObjectInsideArea

class InsideAreaTest : public ScrubTest {
 protected:
  void SetUp() override {
    ScrubTest::SetUp();
    puppet = Puppet();
    step = Add<MoveObjectInsideArea>("Inside");
    GameObject* box = Node("Box");
    step->selectable = box->AddComponent<engine::SelectableObject>();
    step->insideObject = box->transform();
    step->insideArea = Area("Room", {0.f, 0.f, 0.f}, {4.f, 4.f});
    step->soundMove = "shuffle";
    step->skeletonAnimation = puppet;
    step->timeScale = 0.5f;  // walk plays out in 3 s
    Wake();
    Walk(puppet);
    Listen(step);
  }
  engine::SkeletonAnimation* puppet = nullptr;
  MoveObjectInsideArea* step = nullptr;
};

TEST_F(InsideAreaTest, PlaysWhileMovingAndPausesOnRestLeavingAndDeselect) {
  EXPECT_EQ(puppet->timeScale, 0.f);  // from its creation
  engine::Task<> run = Run(step);
  step->selectable->Select();
  fingers->Down(0, {500.f, 900.f});
  Step();
  EXPECT_EQ(puppet->timeScale, 0.f);  // a finger at rest
  fingers->Move(0, {520.f, 900.f});
  Step();
  EXPECT_EQ(puppet->timeScale, 0.5f);
  EXPECT_EQ(audio.Count("play shuffle"), 1);
  // Rest adds up to 1.5 s in all (one still frame already counted), then pauses; the summed frame
  // times may fall a hair short at the 90th frame.
  Step(87);
  EXPECT_EQ(puppet->timeScale, 0.5f);
  EXPECT_TRUE(StepUntil([&] { return puppet->timeScale == 0.f; }, 3));
  EXPECT_EQ(step->holdTime, 0.f);
  fingers->Move(0, {540.f, 900.f});
  Step();
  EXPECT_EQ(puppet->timeScale, 0.5f);
  // Out of the area: paused, and the finger is not followed until it is back.
  step->insideObject->SetPosition({5.f, 0.f, 0.f});
  fingers->Move(0, {600.f, 900.f});
  Step();
  EXPECT_EQ(puppet->timeScale, 0.f);
  EXPECT_EQ(step->previousFingerPos, Vector2(540.f, 900.f));
  step->insideObject->SetPosition({0.f, 0.f, 0.f});
  Step();
  EXPECT_EQ(puppet->timeScale, 0.5f);  // the finger moved since the last followed place
  // A deselect pauses and stops the sound with it.
  step->selectable->Deselect();
  EXPECT_EQ(puppet->timeScale, 0.f);
  EXPECT_EQ(audio.calls.back(), "stop shuffle");
  EXPECT_FALSE(step->moving);
  EXPECT_EQ(triggers, 0);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_EQ(triggers, 1);  // the end trigger, also on a cancelled run
}

TEST_F(InsideAreaTest, CompletesWhenTheTrackHasPlayedOutAndTriggersOnce) {
  engine::Task<> run = Run(step);
  step->selectable->Select();
  fingers->Down(0, {500.f, 900.f});
  Step();
  for (int i = 1; i <= 200 && !run.IsCompleted(); ++i) {
    fingers->Move(0, {500.f + 2.f * i, 900.f});
    Step();
  }
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(triggers, 1);
  // With no entry on the track the animation counts as complete at once.
  puppet->state()->ClearTrack(0);
  engine::Task<> again = Run(step);
  Step();
  EXPECT_TRUE(again.IsCompletedSuccessfully());
  EXPECT_EQ(triggers, 2);
}

// ---- MoveToPlayAnim

class PlayAnimTest : public ScrubTest {
 protected:
  void Make(std::vector<Dir> directions) {
    puppet = Puppet();
    step = Add<MoveToPlayAnim>("Stroke");
    step->skeletonAnimation = puppet;
    step->timeScale = 1.f;
    step->moveArea = Area("Pad", {0.f, 0.f, 0.f}, {4.f, 4.f});
    step->directions = std::move(directions);
    step->vibrateWhilePlaying = true;
    step->moveSFX = "rub";
    Wake();
    Walk(puppet);
    Listen(step);
  }
  // Goes down at the pad's centre, then makes one move of `by` pixels.
  void Stroke(Vector2 by) {
    const Vector2 at = ScreenOf({0.f, 0.f, 0.f});
    fingers->Down(0, at);
    Step();
    fingers->Move(0, at + by);
    Step();
  }
  engine::SkeletonAnimation* puppet = nullptr;
  MoveToPlayAnim* step = nullptr;
};

TEST(StrokeDirection, TheLargerComponentDecidesAndNoMoveIsDown) {
  EXPECT_EQ(MoveToPlayAnim::DirectionOf({5.f, 1.f}), Dir::Right);
  EXPECT_EQ(MoveToPlayAnim::DirectionOf({-5.f, 4.f}), Dir::Left);
  EXPECT_EQ(MoveToPlayAnim::DirectionOf({1.f, 5.f}), Dir::Up);
  EXPECT_EQ(MoveToPlayAnim::DirectionOf({3.f, -3.f}), Dir::Down);
  EXPECT_EQ(MoveToPlayAnim::DirectionOf({0.f, 0.f}), Dir::Down);
}

TEST_F(PlayAnimTest, TheRulesOfTheListedDirections) {
  struct Case {
    const char* what;
    std::vector<Dir> directions;
    Vector2 move;
    float timeScale;  // after the move
    int sounds;       // moveSFX asked for
  };
  const Case cases[] = {
      {"a listed stroke plays", {Dir::Right}, {30.f, 0.f}, 1.f, 1},
      {"another stroke pauses", {Dir::Right}, {0.f, 30.f}, 0.f, 0},
      {"the later entry overrides", {Dir::Right, Dir::Left}, {30.f, 0.f}, 0.f, 1},
      {"the later entry plays", {Dir::Right, Dir::Left}, {-30.f, 0.f}, 1.f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    cancel = engine::CancellationTokenSource();
    audio.calls.clear();
    triggers = 0;
    Make(c.directions);
    engine::Task<> run = Run(step);
    Stroke(c.move);
    EXPECT_EQ(puppet->timeScale, c.timeScale);
    EXPECT_EQ(audio.Count("play rub"), c.sounds);
    EXPECT_EQ(Haptics(HapticStrength::Medium), c.sounds);
    cancel.Cancel();
    Step();
    EXPECT_EQ(triggers, 1);
  }
}

TEST_F(PlayAnimTest, ARestingFingerPausesOnlyWhenDownIsListed) {
  Make({Dir::Right});
  engine::Task<> run = Run(step);
  Stroke({30.f, 0.f});
  Step(60);  // resting reads as Down, which is not listed: it plays on
  EXPECT_EQ(puppet->timeScale, 1.f);
  fingers->Up(0);
  Step();
  EXPECT_EQ(puppet->timeScale, 0.f);
  EXPECT_EQ(audio.calls.back(), "stop rub");
  cancel.Cancel();
  Step();

  TearDown();
  SetUp();
  cancel = engine::CancellationTokenSource();
  audio.calls.clear();
  Make({Dir::Down});
  engine::Task<> down = Run(step);
  Stroke({0.f, -30.f});
  EXPECT_EQ(puppet->timeScale, 1.f);
  Step(57);  // still updates: under 1 s
  EXPECT_EQ(puppet->timeScale, 1.f);
  EXPECT_TRUE(StepUntil([&] { return puppet->timeScale == 0.f; }, 3));
  EXPECT_EQ(audio.calls.back(), "stop rub");
  cancel.Cancel();
  Step();
}

TEST_F(PlayAnimTest, APressOutsideTheAreaNeverPlaysAndTheTrackCompletesTheStep) {
  Make({Dir::Right});
  engine::Task<> run = Run(step);
  const Vector2 outside = ScreenOf({3.f, 0.f, 0.f});
  fingers->Down(0, outside);
  Step();
  for (int i = 1; i <= 10; ++i) {  // into the pad, rightwards
    fingers->Move(0, outside + Vector2(-60.f * i, 0.f));
    Step();
    fingers->Move(0, outside + Vector2(-60.f * i + 5.f, 0.f));
    Step();
  }
  EXPECT_EQ(audio.Count("play rub"), 0);
  fingers->Up(0);
  Step();
  Stroke({2.f, 0.f});
  for (int i = 2; i <= 120 && !run.IsCompleted(); ++i) {
    fingers->Move(0, ScreenOf({0.f, 0.f, 0.f}) + Vector2(2.f * i, 0.f));
    Step();
  }
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(triggers, 1);
}

// ---- DragSpineAnim

TEST(SpineFraction, ClampsAndWorksInEitherOrder) {
  struct Case {
    float a, b, v, g;
  };
  const Case cases[] = {{0.f, 4.f, -1.f, 0.f},  {0.f, 4.f, 1.f, 0.25f}, {0.f, 4.f, 5.f, 1.f},
                        {4.f, 0.f, 3.f, 0.25f}, {4.f, 0.f, 5.f, 0.f},   {4.f, 0.f, -1.f, 1.f},
                        {2.f, 2.f, 2.f, 1.f},   {2.f, 2.f, 1.f, 0.f},   {2.f, 2.f, 3.f, 1.f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(DragSpineAnim::Fraction(c.a, c.b, c.v), c.g) << c.a << c.b << c.v;
  EXPECT_FLOAT_EQ(DragSpineAnim::CalculateHorizontalPercentage({0.f, 9.f}, {4.f, 9.f}, {1.f, 0.f}), 0.25f);
  EXPECT_FLOAT_EQ(DragSpineAnim::CalculateVerticalPercentage({9.f, 0.f}, {9.f, 4.f}, {0.f, 3.f}), 0.75f);
}

// Drag from an area at x = -2 to one at x = 2 to pose "walk".
class SpineDragTest : public ScrubTest {
 protected:
  void SetUp() override {
    ScrubTest::SetUp();
    puppet = Puppet();
    step = Add<DragSpineAnim>("Scrub");
    step->startArea = Area("From", {-2.f, 0.f, 0.f}, {1.f, 1.f});
    step->endArea = Area("To", {2.f, 0.f, 0.f}, {1.f, 1.f});
    step->orientation = Orientation::Horizontal;
    step->skeletonAnimation = puppet;
    step->animation = "walk";
    Wake();
  }
  // The screen point that the finger's depth-20 world point puts at world x (y = 0).
  Vector2 At(float x) const { return ScreenOf({x, 0.f, 10.f}); }
  float Pose() const { return puppet->state()->GetCurrent(0)->AnimationTime(); }

  engine::SkeletonAnimation* puppet = nullptr;
  DragSpineAnim* step = nullptr;
};

TEST_F(SpineDragTest, PosesTheFractionOfTheWayAndCompletesAtTheEnd) {
  engine::Task<> run = Run(step);
  fingers->Down(0, At(0.f));  // not in the start area: nothing
  Step();
  fingers->Move(0, At(1.f));
  Step();
  EXPECT_EQ(puppet->state()->GetCurrent(0), nullptr);
  fingers->Up(0);
  Step();
  fingers->Down(0, At(-2.f));
  Step();
  fingers->Move(0, At(0.f));
  Step();
  ASSERT_NE(puppet->state()->GetCurrent(0), nullptr);
  EXPECT_NEAR(Pose(), 0.75f, 1e-4f);  // half of 1.5 s
  Step(5);                            // held at the pose
  EXPECT_NEAR(Pose(), 0.75f, 1e-4f);
  EXPECT_EQ(puppet->state()->GetCurrent(0)->timeScale, 0.f);
  fingers->Up(0);
  Step();
  // The start is never forgotten: a later press anywhere goes on scrubbing.
  fingers->Down(0, At(-3.f));
  Step();
  EXPECT_NEAR(Pose(), 0.f, 1e-4f);
  fingers->Move(0, At(2.f));
  Step();
  EXPECT_NEAR(Pose(), 1.5f, 1e-4f);
  EXPECT_TRUE(step->isComplete);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  engine::Task<> again = Run(step);
  Step();
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

TEST_F(SpineDragTest, ACancelledRunEndsCompleted) {
  engine::Task<> run = Run(step);
  Step();
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());
}

// ---- BookFlip over the page-curl book

class BookFlipTest : public ScrubTest {
 protected:
  void SetUp() override {
    ScrubTest::SetUp();
    book = Add<engine::PageCurlBook>("Book");
    for (const char* page : {"cover", "p1", "p2", "p3", "p4", "back"}) {
      auto sprite = engine::Sprite::Create("pages", {600.f, 100.f}, engine::Rect(0.f, 0.f, 100.f, 100.f));
      sprite->SetName(page);
      book->bookPages.emplace_back(page, sprite);
    }
    step = Add<BookFlip>("Flip");
    step->book = book;
    step->dragFX = "rustle";
    Wake();
    Listen(step);
  }
  engine::PageCurlBook* book = nullptr;
  BookFlip* step = nullptr;
};

TEST_F(BookFlipTest, SoundsWhileAPageIsHeldAndCompletesAtTheFirstTurn) {
  EXPECT_EQ(step->GetEventName(), "BookFlip cover");
  engine::Task<> run = Run(step);
  ASSERT_TRUE(book->StartFlip(engine::PageCurlBook::FlipSide::Forward));
  EXPECT_EQ(audio.calls.back(), "play rustle");
  book->ReleasePage(false);
  EXPECT_EQ(audio.calls.back(), "stop rustle");
  EXPECT_EQ(triggers, 0);
  EXPECT_TRUE(book->Flip(engine::PageCurlBook::FlipSide::Forward));
  EXPECT_TRUE(book->Flip(engine::PageCurlBook::FlipSide::Forward));  // before the poll: counted too
  EXPECT_EQ(triggers, 2);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FALSE(book->interactable);
  EXPECT_FALSE(book->Flip(engine::PageCurlBook::FlipSide::Backward));
  engine::Task<> again = Run(step);
  Step();
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

TEST_F(BookFlipTest, ACancelledRunUnhooksAndLeavesTheBookInteractable) {
  engine::Task<> run = Run(step);
  ASSERT_TRUE(book->StartFlip(engine::PageCurlBook::FlipSide::Forward));
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step->Completed());
  EXPECT_TRUE(book->interactable);
  EXPECT_EQ(audio.calls.back(), "stop rustle");  // the held page's sound goes with the run
  const size_t calls = audio.calls.size();
  book->ReleasePage(true);
  EXPECT_EQ(audio.calls.size(), calls);  // no longer heard
  EXPECT_EQ(triggers, 0);
  EXPECT_FALSE(step->completed);
}

}  // namespace
}  // namespace mechanics_test
