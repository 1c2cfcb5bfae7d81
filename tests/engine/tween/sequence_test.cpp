/*
 * Builds sequences from tweens, pauses, callbacks and other sequences, steps the world at 60
 * frames a second and checks where the targets stand. Placing a child fixes its time on the
 * sequence's timeline, and from then on the sequence drives it: rewinding, completing or killing
 * the sequence reaches the child, while the child's own handle no longer controls it. Children
 * therefore have to be placed before the sequence starts, and in one sequence only. The ordering
 * test collects name and frame strings in a list held by the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/tween/tweens.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::PathType;
using engine::Time;
using engine::TweenHandle;
using engine::Tweens;
using engine::TweenSequence;
using engine::Vector3;

class SequenceTest : public engine::testing::WorldTest {
 protected:
  // Rounds instead of truncating: a product a hair under 59 would otherwise step 58 frames.
  void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds * 60.f))); }
  // "name@seconds", the time rounded to the frame.
  std::function<void()> Mark(const char* name) {
    // The closure keeps the pointer to the name and the fixture itself, not copies, so the name
    // must live as long as the sequence; the tests pass literals.
    return [this, name] {
      events.push_back(std::string(name) + "@" + std::to_string(std::lround(Time::time() * 60)));
    };
  }
  std::vector<std::string> events;
};

TEST_F(SequenceTest, IntervalsCallbacksAndPlacementsRunInTimelineOrder) {
  GameObject* go = GameObject::Create("actor");
  float fade = 1.f;
  auto seq = Tweens::Sequence();
  // Before the prepend, the move runs from 0 to 0.5 s with the fade joined at its start, the pause
  // lasts to 1.0 s and the second move to 1.5 s. PrependInterval then shifts the whole timeline by
  // 0.25 s, which makes the 1.75 s checked below.
  seq.AppendCallback(Mark("begin"))
      .Append(Tweens::MoveX(go->transform(), 1.f, 0.5f).SetEase(Ease::Linear).OnComplete(Mark("moved")))
      .Join(
          Tweens::To([&] { return fade; }, [&](float v) { fade = v; }, 0.f, 0.25f).OnComplete(Mark("faded")))
      .AppendInterval(0.5f)
      .AppendCallback(Mark("after-interval"))
      .Append(Tweens::MoveY(go->transform(), 2.f, 0.5f).SetEase(Ease::Linear))
      .InsertCallback(0.75f, Mark("inserted"))
      .PrependInterval(0.25f)
      .OnComplete(Mark("done"));
  EXPECT_FLOAT_EQ(seq.Duration(), 1.75f);
  StepSeconds(0.25f);
  EXPECT_NEAR(go->transform()->position().x, 0.f, 1e-4f);  // the prepended pause
  StepSeconds(0.5f);
  EXPECT_EQ(go->transform()->position().x, 1.f);
  EXPECT_EQ(fade, 0.f);
  StepSeconds(0.75f);
  // At 1.5 s the second move, which began at 1.25 s, is half way through its 0.5 s, so y is half
  // of 2.
  EXPECT_NEAR(go->transform()->position().y, 1.f, 1e-4f);
  StepSeconds(0.25f);
  EXPECT_EQ(go->transform()->position(), Vector3(1.f, 2.f, 0.f));
  // Callbacks inserted at a time move with a prepended interval too: begin at 0.25 s, the
  // inserted one at 1.0 s, the interval's end at 1.25 s.
  EXPECT_EQ(events, (std::vector<std::string>{"begin@15", "faded@30", "moved@45", "inserted@60",
                                              "after-interval@75", "done@105"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, EndlessRestartingPathSequenceJumpsBackToTheFirstPoint) {
  // A hint hand travelling a three-point path in 2 s, over and over.
  GameObject* owner = GameObject::Create("hint");
  GameObject* hand = GameObject::Create("hand");
  std::vector<Vector3> path{{0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, {2.f, 2.f, 0.f}};
  hand->transform()->SetPosition(path[0]);
  // The target is a different object from the one being moved, so that Kill(owner) can find the
  // sequence.
  auto seq = Tweens::Sequence().SetTarget(owner);
  seq.Append(Tweens::Path(hand->transform(), path, 2.f, PathType::Linear, 10).SetEase(Ease::Linear))
      .SetLoops(-1, LoopType::Restart);
  StepSeconds(1.f);
  EXPECT_NEAR(Vector3::Distance(hand->transform()->position(), path[1]), 0.f, 1e-3f);  // half way: the corner
  // Stops one frame short of the loop's end: 119 of 120 frames along a 4 unit path leaves y at
  // about 1.97.
  StepSeconds(1.f - 1.f / 60.f);
  EXPECT_NEAR(hand->transform()->position().y, 2.f, 0.05f);
  // On the very frame a restarting loop ends, the hand already shows the start of the next loop
  // and not the last point.
  Step();
  EXPECT_NEAR(Vector3::Distance(hand->transform()->position(), path[0]), 0.f, 1e-3f);
  StepSeconds(1.f);
  EXPECT_NEAR(hand->transform()->position().x, 2.f, 1e-3f);
  // One kill is counted for the sequence; the path tween nested in it goes too but adds nothing to
  // the count.
  EXPECT_EQ(Tweens::Kill(owner), 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, NestedYoyoBurstInsideAnEndlessCycle) {
  // A wiggle: from -10 to +10 and back, twice (yoyo), then back to 0 and a pause, for ever.
  GameObject* button = GameObject::Create("button");
  engine::Transform* tr = button->transform();
  tr->SetLocalEulerAngles({0.f, 0.f, -10.f});
  auto burst = Tweens::Sequence();
  burst.Append(Tweens::LocalRotate(tr, {0.f, 0.f, 10.f}, 0.3f).SetEase(Ease::Linear))
      .Append(Tweens::LocalRotate(tr, {0.f, 0.f, -10.f}, 0.3f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  auto cycle = Tweens::Sequence().SetTarget(button);
  int cycles = 0;
  cycle.Append(burst)
      .Append(Tweens::LocalRotate(tr, {0.f, 0.f, 0.f}, 0.15f).SetEase(Ease::Linear))
      .AppendInterval(1.f)
      .SetLoops(-1)
      .OnStepComplete([&] { ++cycles; });
  // Duration(false) leaves out the cycle's endless loops. The burst counts with both of its
  // passes: 2 * 0.6 + 0.15 + 1 = 2.35 s.
  EXPECT_FLOAT_EQ(cycle.Duration(false), 2.35f);
  EXPECT_TRUE(burst.IsNested());
  // Gives a signed angle, so that a wiggle to -10 compares as -10 even if the transform reports it
  // as 350.
  auto angle = [&] { return engine::Mathf::DeltaAngle(0.f, tr->localEulerAngles().z); };
  StepSeconds(0.3f);
  EXPECT_NEAR(angle(), 10.f, 0.01f);
  StepSeconds(0.3f);
  EXPECT_NEAR(angle(), -10.f, 0.01f);
  StepSeconds(0.3f);  // the yoyo pass plays the burst backwards: +10, then -10 again
  EXPECT_NEAR(angle(), 10.f, 0.01f);
  StepSeconds(0.3f);
  EXPECT_NEAR(angle(), -10.f, 0.01f);
  StepSeconds(0.15f);
  EXPECT_NEAR(angle(), 0.f, 0.01f);
  StepSeconds(0.5f);
  EXPECT_NEAR(angle(), 0.f, 0.01f);  // upright during the pause
  // So far 1.85 s have passed: 0.5 s finishes the 2.35 s cycle, and 0.3 s is the first turn of the
  // next one.
  StepSeconds(0.5f + 0.3f);          // the next cycle starts again from -10
  EXPECT_EQ(cycles, 1);
  EXPECT_NEAR(angle(), 10.f, 0.01f);
  // Killing the cycle by its target takes the nested tweens with it.
  Tweens::Kill(button);
  EXPECT_FALSE(burst.IsActive());
  // Set by hand after the kill: a nested tween still running would overwrite it during the next
  // half second.
  tr->SetLocalEulerAngles({0.f, 0.f, 0.f});
  StepSeconds(0.5f);
  EXPECT_NEAR(angle(), 0.f, 1e-4f);
}

TEST_F(SequenceTest, PopupSequenceAndAnEmptyIntervalWithACallback) {
  GameObject* popup = GameObject::Create("popup");
  popup->transform()->SetLocalScale(Vector3::zero());
  Tweens::Sequence()
      .Append(Tweens::Scale(popup->transform(), 1.f, 0.1f).SetEase(Ease::Linear))
      .AppendInterval(1.f)
      .Append(Tweens::Scale(popup->transform(), 0.f, 0.1f).SetEase(Ease::Linear));
  bool sound = false;
  // A sequence of a single interval works as a timer: it completes at 0.2 s, on the second of the
  // two 0.1 s steps below.
  Tweens::Sequence().AppendInterval(0.2f).OnComplete([&] { sound = true; });
  StepSeconds(0.1f);
  EXPECT_EQ(popup->transform()->localScale(), Vector3::one());
  StepSeconds(0.1f);
  EXPECT_TRUE(sound);
  StepSeconds(1.f);
  EXPECT_EQ(popup->transform()->localScale(), Vector3::zero());
}

TEST_F(SequenceTest, RewindRestartAndCompleteReachEveryChild) {
  GameObject* go = GameObject::Create("actor");
  auto seq = Tweens::Sequence();
  seq.Append(Tweens::MoveX(go->transform(), 3.f, 0.5f))
      .Append(Tweens::MoveY(go->transform(), 4.f, 0.5f))
      .Insert(0.25f, Tweens::Scale(go->transform(), 2.f, 0.5f))
      .SetAutoKill(false);
  // At 0.75 s the first move is over, the second is half way and the scale, inserted at 0.25 s, is
  // just ending. Rewind has to bring back children in each of these states.
  StepSeconds(0.75f);
  seq.Rewind();
  EXPECT_EQ(go->transform()->position(), Vector3::zero());
  EXPECT_EQ(go->transform()->localScale(), Vector3::one());
  // Completing straight from the rewound state must carry each child to its end with no frame in
  // between.
  seq.Complete();
  EXPECT_EQ(go->transform()->position(), Vector3(3.f, 4.f, 0.f));
  EXPECT_EQ(go->transform()->localScale(), Vector3(2.f, 2.f, 2.f));
  seq.Restart();
  EXPECT_EQ(go->transform()->position(), Vector3::zero());
  StepSeconds(1.f);
  EXPECT_EQ(go->transform()->position(), Vector3(3.f, 4.f, 0.f));
}

TEST_F(SequenceTest, ANestedTweenIsDrivenOnlyByItsSequence) {
  float v = 0.f;
  TweenHandle child = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f).SetEase(Ease::Linear);
  auto seq = Tweens::Sequence().Append(child);
  // Pause and Kill on a nested tween's handle have no effect: the value still reaches 0.5 after
  // half a second.
  child.Pause();
  child.Kill();
  StepSeconds(0.5f);
  EXPECT_NEAR(v, 0.5f, 1e-4f);
  // Placing it again, or placing a started tween, is refused with a clear error.
  Tweens::Sequence().Append(child);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "already in a sequence"));
  // Here the tween passed in is new; it is seq that has already been running for 0.5 s.
  seq.Append(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "already started"));
  seq.Kill();
  EXPECT_FALSE(child.IsActive());
}

TEST_F(SequenceTest, ADestroyedChildTargetStopsTheWholeSequence) {
  GameObject* owner = GameObject::Create("owner");
  GameObject* hand = GameObject::Create("hand");
  int kills = 0;
  auto seq = Tweens::Sequence().SetTarget(owner).OnKill([&] { ++kills; });
  seq.Append(Tweens::MoveX(hand->transform(), 5.f, 1.f)).SetLoops(-1);
  StepSeconds(0.25f);
  engine::Object::Destroy(hand);
  StepSeconds(0.5f);
  EXPECT_FALSE(seq.IsActive());
  // The dead hand is the target of the child only. The sequence's own target is still alive, so
  // its kill callback runs, and just once even though the sequence loops for ever.
  EXPECT_EQ(kills, 1);
}

}  // namespace
