/*
 * Runs the presentation steps one at a time and compares two clocks: when the step's task ends and
 * when its visible effect ends. Most of these steps start a tween and end at once, so the tests
 * keep stepping frames after the task is done; only a move told to wait ends on arrival. Objects
 * and fields are set up before Wake, then Run gives the task to watch. Steps that can run again
 * are run twice, with the scene put back between the runs.
 */
#include "find_sort_match/premium/presentation_steps.h"

#include <vector>

#include "engine/animation/particle_system.h"
#include "engine/tween/tweens.h"
#include "tests/find_sort_match/premium/premium_visuals_fixture.h"

namespace find_sort_match_test {
namespace {

using find_sort_match::MoveGameObjectByTween;
using find_sort_match::PlayParticle;
using find_sort_match::RippingEffect;
using find_sort_match::ScaleByTween;
using find_sort_match::SetOrderLayer;
using platform::HapticStrength;

// Thirty frames at 60 a second, so FramesFor gives 31.
constexpr float kMove = 0.5f;

class PresentationStepsTest : public PremiumTest {
 protected:
  // Leaves the toy where Node puts it and the target 3 units along x, and keeps both in the
  // fixture for the tests to look at. The ease is not set, so the step's default applies. Call it
  // before Wake.
  MoveGameObjectByTween* MoveStep(bool completeAfterMove, bool vibrate) {
    mover = Node("Toy");
    target = Node("Top");
    target->transform()->SetPosition({3.f, 0.f, 0.f});
    auto* step = Add<MoveGameObjectByTween>("Rise");
    step->moveObject = mover->transform();
    step->targetPos = target->transform();
    step->duration = kMove;
    step->completeAfterMove = completeAfterMove;
    step->vibrateOnMove = vibrate;
    step->moveSFX = "Whoosh";
    return step;
  }

  GameObject* mover = nullptr;
  GameObject* target = nullptr;
};

// Each case runs with completeAfterMove off (the step goes on at once) and on (it waits).
class MoveTest : public PresentationStepsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MoveTest, EndsAtOnceOrOnArrivalAndGoesWhereTheTargetWasAtTheStart) {
  const bool waits = GetParam();
  // Vibration is on only in the case that does not wait, so the two cases together cover both the
  // single pulse and none.
  MoveGameObjectByTween* step = MoveStep(waits, !waits);
  Wake();
  Task<> run = Run(step);
  // The destination is taken when the step runs; moving the target later changes nothing.
  target->transform()->SetPosition({9.f, 0.f, 0.f});
  EXPECT_EQ(run.IsCompletedSuccessfully(), !waits);
  EXPECT_EQ(step->Completed(), !waits);
  Step(15);  // a quarter second: halfway, the ease being linear unless told otherwise
  // Three units in 30 frames are 0.1 a frame, so 15 frames give 1.5; the tolerance allows for one
  // frame either way.
  EXPECT_NEAR(mover->transform()->position().x, 1.5f, 0.11f);
  EXPECT_EQ(run.IsCompleted(), !waits);
  ASSERT_TRUE(StepUntil([&] { return run.IsCompleted(); }, FramesFor(kMove)));
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // Waiting, it ends exactly on arrival.
  if (waits) {
    EXPECT_EQ(mover->transform()->position(), Vector3(3.f, 0.f, 0.f));
  }
  // The case that does not wait ended its task long before arrival, so the position can be
  // compared only after these frames.
  Step(FramesFor(kMove));
  EXPECT_EQ(mover->transform()->position(), Vector3(3.f, 0.f, 0.f));
  // The exact list also shows that the sound played once, not at each frame of the move.
  EXPECT_EQ(audio.played, std::vector<std::string>{"Whoosh"});
  EXPECT_EQ(Haptics(HapticStrength::Medium), waits ? 0 : 1);
}

TEST_P(MoveTest, ACancelledRunEndsCancelledAndTheObjectStillArrives) {
  const bool waits = GetParam();
  MoveGameObjectByTween* step = MoveStep(waits, false);
  Wake();
  // Cancelled before the step even runs, and the move must happen all the same.
  cancel.Cancel();
  Task<> run = Run(step);
  // Waiting, it looks at the token only once the move is over.
  EXPECT_EQ(run.IsCanceled(), !waits);
  // 29 frames, one short of the 30 the move takes: the waiting case must not be cancelled yet. The
  // two frames after it cover the arrival.
  Step(FramesFor(kMove) - 2);
  EXPECT_EQ(run.IsCanceled(), !waits);
  Step(2);
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step->Completed());
  EXPECT_EQ(mover->transform()->position(), Vector3(3.f, 0.f, 0.f));
}

INSTANTIATE_TEST_SUITE_P(CompleteAfterMove, MoveTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Waits" : "GoesOn"; });

TEST_F(PresentationStepsTest, AMoveWhoseObjectIsDestroyedEndsWithoutError) {
  MoveGameObjectByTween* step = MoveStep(true, false);
  Wake();
  Task<> run = Run(step);
  // Far enough in that the tween is running when its object goes away. The wait must then end by
  // itself within the usual time instead of hanging.
  Step(5);
  GameObject::Destroy(mover);
  EXPECT_TRUE(StepUntil([&] { return run.IsCompleted(); }, FramesFor(kMove)));
  EXPECT_EQ(Problems(), 0);
}

TEST_F(PresentationStepsTest, RippingFadesOnlyAfterTheMoveAndForAsLong) {
  constexpr float kRip = 0.3f;
  SpriteRenderer* paper = SpriteAt("Paper");
  GameObject* away = Node("Away");
  away->transform()->SetPosition({4.f, 2.f, 0.f});
  auto* step = Add<RippingEffect>("Rip");
  step->go = paper->transform();
  step->target = away->transform();
  step->duration = kRip;
  step->spriteRenderer = paper;
  Wake();
  // The second pass starts from the reset position and colour and must show the same timing, so
  // nothing of the first run may linger.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first run" : "run again");
    paper->transform()->SetPosition({});
    paper->SetColor(engine::Color::white());
    Task<> run = Run(step);
    // The task is already over here, although neither the move nor the fade has been seen yet.
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    // Each holds the first frame at which its event was seen, and -1 until then.
    int frame = 0, arrived = -1, fadeStarted = -1, faded = -1;
    // Move and fade take about 36 frames in all; the cap of 200 only keeps a fade that never ends
    // from looping forever.
    while (faded < 0 && frame < 200) {
      Step();
      ++frame;
      if (arrived < 0 && paper->transform()->position() == away->transform()->position()) arrived = frame;
      if (fadeStarted < 0 && paper->color().a < 1.f) fadeStarted = frame;
      if (faded < 0 && paper->color().a == 0.f) faded = frame;
      // Arrival is noted above first, so the arrival frame itself may already show some fading,
      // but no earlier one may.
      if (arrived < 0) {
        EXPECT_EQ(paper->color().a, 1.f) << "frame " << frame;
      }
    }
    ASSERT_GT(arrived, 0);
    ASSERT_GT(faded, 0);
    // 0.3 x 60 is 18 frames.
    EXPECT_NEAR(arrived, kRip * 60.f, 1.5f);
    EXPECT_GE(fadeStarted, arrived);
    // The fade lasts as long as the move: arriving at frame 18, the paper should be clear near
    // frame 36.
    EXPECT_NEAR(faded - arrived, arrived, 2);
  }
}

TEST_F(PresentationStepsTest, ScaleEndsAtOnceAndTheObjectGrowsEvenly) {
  GameObject* box = Node("Box");
  auto* step = Add<ScaleByTween>("Grow");
  step->go = box->transform();
  step->targetScale = 2.f;
  step->duration = 0.2f;
  Wake();
  EXPECT_TRUE(Run(step).IsCompletedSuccessfully());
  Step();
  // One frame of twelve has passed, so the full size now would mean a jump.
  EXPECT_LT(box->transform()->localScale().x, 2.f);
  Step(FramesFor(0.2f));
  // The single targetScale number goes to all three axes.
  EXPECT_EQ(box->transform()->localScale(), Vector3(2.f, 2.f, 2.f));
}

TEST_F(PresentationStepsTest, OrderAndParticleStepsActAtOnceAndAgainOnEveryRun) {
  SpriteRenderer* a = SpriteAt("A");
  SpriteRenderer* b = SpriteAt("B");
  auto* order = Add<SetOrderLayer>("Order");
  // The empty entry in the middle must be passed over: b after it still gets its order, and no
  // problem is logged.
  order->SetSpriteRenders({a, nullptr, b});
  order->SetTargetOrder(12);
  GameObject* burst = Node("Burst");
  auto* system = burst->AddComponent<engine::ParticleSystem>();
  auto* sparks = Node("Sparks", burst)->AddComponent<engine::ParticleSystem>();
  // Otherwise the systems could start at Wake, and playing would prove nothing about the step.
  for (engine::ParticleSystem* p : {system, sparks}) p->mainSettings.playOnAwake = false;
  auto* play = Add<PlayParticle>("Play");
  play->particle = system;
  Wake();
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    // Both orders are set to something other than 12, so each pass has to write them anew.
    a->SetSortingOrder(0);
    b->SetSortingOrder(3);
    system->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(Run(order).IsCompletedSuccessfully());
    EXPECT_TRUE(Run(play).IsCompletedSuccessfully());
    EXPECT_EQ(a->sortingOrder(), 12);
    EXPECT_EQ(b->sortingOrder(), 12);
    EXPECT_TRUE(system->isPlaying());
    EXPECT_TRUE(sparks->isPlaying());
    // The step is given only the parent system; the child's count rising by one a pass shows that
    // children are played too, once for each run.
    EXPECT_EQ(sparks->playCount(), pass);
  }
  EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace find_sort_match_test
