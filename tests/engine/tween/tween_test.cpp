/*
 * Runs tweens in a test world with frames of 1/60 s and compares values, handles and callback
 * counts after chosen numbers of frames. A tween is made through Tweens, configured by chained
 * calls on its handle and then moved by the world's steps, while controls such as Rewind, Complete
 * and Kill act at once. Tweens usually end by themselves, and their handles then report inactive.
 * Lambdas and callbacks here refer to locals of the test, so endless tweens are killed, or the
 * world reset, before those locals go. Some tests compare tweens with and without callbacks,
 * because the two take different routes through a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/render/renderer.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/tasks/task.h"
#include "engine/testing/world_test.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace {

using engine::CancellationTokenSource;
using engine::Color;
using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Object;
using engine::PathType;
using engine::Quaternion;
using engine::RotateMode;
using engine::Task;
using engine::Time;
using engine::TweenHandle;
using engine::Tweens;
using engine::Vector2;
using engine::Vector3;

class TweenTest : public engine::testing::WorldTest {
 protected:
  // 1/60-second frames: `seconds` worth of them.
  void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds * 60.f))); }
};

TEST_F(TweenTest, MoveEndsExactlyOnTimeAndInterpolatesOnTheWay) {
  GameObject* go = GameObject::Create("mover");
  go->transform()->SetPosition({1.f, 1.f, 5.f});
  auto tween = Tweens::Move(go->transform(), {3.f, -1.f, 5.f}, 1.f).SetEase(Ease::Linear);
  EXPECT_EQ(go->transform()->position(), Vector3(1.f, 1.f, 5.f));  // nothing moves before the tween phase
  StepSeconds(0.5f);
  // Half way between 1 and 3 is 2, and between 1 and -1 is 0.
  EXPECT_NEAR(go->transform()->position().x, 2.f, 1e-4f);
  EXPECT_NEAR(go->transform()->position().y, 0.f, 1e-4f);
  StepSeconds(0.5f);  // a one-second tween is done after 60 frames, not 61
  Vector3 p = go->transform()->position();
  // Sixty float steps of 1/60 s need not add up to exactly 1, yet the tween must end on frame 60
  // and write the end value itself, hence the exact comparisons.
  EXPECT_EQ(p.x, 3.f);
  EXPECT_EQ(p.y, -1.f);
  EXPECT_EQ(p.z, 5.f);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, OneAxisTweensLeaveTheOtherAxesToEachOther) {
  GameObject* go = GameObject::Create("mover");
  Tweens::MoveX(go->transform(), 4.f, 1.f);
  // Ends half a second before the x move. If MoveX wrote a whole position kept from its start, it
  // would undo this y in the remaining frames.
  Tweens::MoveY(go->transform(), -2.f, 0.5f);
  Tweens::ScaleZ(go->transform(), 3.f, 0.5f);
  StepSeconds(1.f);
  EXPECT_EQ(go->transform()->position(), Vector3(4.f, -2.f, 0.f));
  EXPECT_EQ(go->transform()->localScale(), Vector3(1.f, 1.f, 3.f));
}

TEST_F(TweenTest, RelativeLocalAndAnchoredEndValues) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({10.f, 0.f, 0.f});
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({1.f, 2.f, 0.f});
  // SetRelative adds the end to the start: (1, 2, 0) + (0, 2, 0) = (1, 4, 0). The parent's offset,
  // and its growth during the same frames, must not enter into a local move.
  Tweens::LocalMove(child->transform(), {0.f, 2.f, 0.f}, 0.5f).SetRelative();
  Tweens::Scale(parent->transform(), 2.f, 0.5f);

  GameObject* ui = GameObject::CreateUI("panel");
  auto* rect = static_cast<engine::RectTransform*>(ui->transform());
  rect->SetAnchoredPosition({0.f, 200.f});
  // OutBack passes its end on the way, so this also shows that the last frame lands on -75
  // exactly, with x left alone.
  Tweens::AnchorPosY(rect, -75.f, 0.5f).SetEase(Ease::OutBack);
  StepSeconds(0.5f);
  EXPECT_EQ(child->transform()->localPosition(), Vector3(1.f, 4.f, 0.f));
  EXPECT_EQ(parent->transform()->localScale(), Vector3(2.f, 2.f, 2.f));
  EXPECT_EQ(rect->anchoredPosition().y, -75.f);
  EXPECT_EQ(rect->anchoredPosition().x, 0.f);
}

TEST_F(TweenTest, FastRotationTakesTheShortWayPerAxis) {
  GameObject* go = GameObject::Create("dial");
  go->transform()->SetEulerAngles({0.f, 0.f, 350.f});
  Tweens::Rotate(go->transform(), {0.f, 0.f, 10.f}, 1.f).SetEase(Ease::Linear);
  float maxTurn = 0.f;
  for (int i = 0; i < 60; ++i) {
    Step();
    // Measured from the start as a signed angle, so the jump from 360 to 0 does not look like a
    // turn backwards. From 350 to 10 the whole turn is 20 degrees.
    float turned = engine::Mathf::DeltaAngle(350.f, go->transform()->eulerAngles().z);
    EXPECT_GE(turned, -1e-3f);  // never turns backwards
    maxTurn = std::max(maxTurn, turned);
    if (i == 29) {
      EXPECT_NEAR(turned, 10.f, 0.05f);  // through 0, not through 180
    }
  }
  EXPECT_NEAR(maxTurn, 20.f, 1e-3f);
  // The end reads as 10, the angle asked for, and not as 370.
  EXPECT_EQ(go->transform()->eulerAngles().z, 10.f);
}

TEST_F(TweenTest, BeyondThreeSixtyRelativeMakesAFullTurnAndQuaternionTakesTheShortest) {
  GameObject* spinner = GameObject::Create("spinner");
  // A full turn ends at the angle it began with, so a short-way rotation would not move at all.
  // FastBeyond360 keeps the 360 degrees as given, which puts the half-way point at 180.
  Tweens::LocalRotate(spinner->transform(), {0.f, 0.f, 360.f}, 1.f, RotateMode::FastBeyond360)
      .SetRelative()
      .SetEase(Ease::Linear);
  GameObject* turner = GameObject::Create("turner");
  Tweens::RotateQuaternion(turner->transform(), Quaternion::Euler(0.f, 0.f, 270.f), 1.f)
      .SetEase(Ease::Linear);
  StepSeconds(0.5f);
  EXPECT_NEAR(spinner->transform()->localEulerAngles().z, 180.f, 0.1f);
  EXPECT_NEAR(turner->transform()->eulerAngles().z, 315.f, 0.1f);  // -45, not +135
  StepSeconds(0.5f);
  // Compared as rotations, since 360 and 0 degrees are the same one.
  EXPECT_TRUE(spinner->transform()->localRotation() == Quaternion::identity());
  EXPECT_EQ(turner->transform()->eulerAngles().z, 270.f);
}

TEST_F(TweenTest, FadesKeepTheHueAndColourTweensChangeIt) {
  GameObject* go = GameObject::Create("sprite");
  auto* sprite = go->AddComponent<engine::SpriteRenderer>();
  sprite->SetColor({0.2f, 0.4f, 0.6f, 1.f});
  GameObject* ui = GameObject::CreateUI("panel");
  auto* image = ui->AddComponent<engine::Image>();
  auto* text = ui->AddComponent<engine::Text>();
  auto* group = ui->AddComponent<engine::CanvasGroup>();
  // The group has an alpha of its own, while the sprite and the text carry theirs inside a colour
  // whose other channels a fade must leave as they were.
  Tweens::Fade(group, 0.8f, 0.5f);
  Tweens::Fade(sprite, 0.f, 0.5f);
  Tweens::Color(image, Color(1.f, 0.f, 0.f, 0.5f), 0.5f);
  Tweens::Fade(text, 0.25f, 0.5f);
  StepSeconds(0.5f);
  EXPECT_EQ(sprite->color().a, 0.f);
  EXPECT_EQ(sprite->color().r, 0.2f);
  EXPECT_EQ(sprite->color().b, 0.6f);
  EXPECT_EQ(image->color().r, 1.f);
  EXPECT_EQ(image->color().g, 0.f);
  EXPECT_EQ(image->color().a, 0.5f);
  EXPECT_EQ(text->color().a, 0.25f);
  EXPECT_EQ(group->alpha, 0.8f);
  // A fade is a tween of its renderer: killing the renderer's tweens stops it.
  Tweens::Fade(sprite, 1.f, 1.f);
  // The target of the fade is the renderer, not its game object. The first fade has ended and is
  // no longer counted, so the result is 1.
  EXPECT_EQ(Tweens::Kill(sprite), 1);
}

struct LoopCase {
  LoopType type;
  int loops;
  float expectedAtEnd;
  float expectedMidSecondLoop;
};

TEST_F(TweenTest, LoopsOfEachKind) {
  // From 0 to 10 in 1 s, linear.
  const LoopCase cases[] = {
      {LoopType::Restart, 3, 10.f, 5.f},
      {LoopType::Yoyo, 2, 0.f, 5.f},  // the second loop comes back
      {LoopType::Yoyo, 3, 10.f, 5.f},
      {LoopType::Incremental, 3, 30.f, 15.f},  // each loop carries on from the last
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
    float value = 0.f;
    int steps = 0;
    auto tween = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10.f, 1.f)
                     .SetEase(Ease::Linear)
                     .SetLoops(c.loops, c.type)
                     .OnStepComplete([&] { ++steps; });
    StepSeconds(1.5f);
    // At 1.5 s a restarting loop is at 5 again, a yoyo is on its way back from 10 to 5, and an
    // incremental one has added 5 to the 10 of its first loop.
    EXPECT_NEAR(value, c.expectedMidSecondLoop, 1e-3f);
    EXPECT_EQ(tween.CompletedLoops(), 1);
    StepSeconds(c.loops - 1.5f);
    EXPECT_EQ(value, c.expectedAtEnd);
    // The step callback runs for the last loop too, not only between loops.
    EXPECT_EQ(steps, c.loops);
    EXPECT_FALSE(tween.IsActive());
  }
}

TEST_F(TweenTest, EndlessYoyoPulsesUntilKilled) {
  float alpha = 1.f;
  auto pulse = Tweens::To([&] { return alpha; }, [&](float v) { alpha = v; }, 0.2f, 0.5f)
                   .SetEase(Ease::Linear)
                   .SetLoops(-1, LoopType::Yoyo);
  // An endless tween has no total length and reports -1.
  EXPECT_EQ(pulse.Duration(), -1.f);
  StepSeconds(0.5f);
  EXPECT_NEAR(alpha, 0.2f, 1e-4f);
  StepSeconds(0.5f);
  EXPECT_NEAR(alpha, 1.f, 1e-4f);
  StepSeconds(10.25f);
  // At 11.25 s, 22 loops of 0.5 s are done and the next is half way. After an even number of loops
  // the yoyo runs forward again, from 1 towards 0.2, so alpha is 0.6.
  EXPECT_NEAR(alpha, 0.6f, 1e-3f);
  EXPECT_TRUE(pulse.IsPlaying());
  pulse.Kill();
  StepSeconds(0.25f);
  EXPECT_NEAR(alpha, 0.6f, 1e-3f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenAfterIt) {
  GameObject* go = GameObject::Create("mover");
  std::vector<std::string> events;
  Tweens::MoveX(go->transform(), 10.f, 1.f)
      .SetEase(Ease::Linear)
      .SetDelay(0.5f)
      .OnStart([&] { events.push_back("start"); })
      .OnComplete([&] { events.push_back("complete"); })
      .OnKill([&] { events.push_back("kill"); });
  StepSeconds(0.25f);
  go->transform()->SetPosition({4.f, 0.f, 0.f});  // moved while the tween waits
  // With the 15 frames before, this makes 29, one short of the 30 frame delay.
  Step(14);
  EXPECT_TRUE(events.empty());
  Step();  // the delay is over: the tween starts where the object is now
  EXPECT_EQ(events, std::vector<std::string>{"start"});
  EXPECT_NEAR(go->transform()->position().x, 4.f, 1e-4f);
  StepSeconds(0.5f);
  // Half way from 4 to 10. Had the start been read when the tween was made, x would be 5 here.
  EXPECT_NEAR(go->transform()->position().x, 7.f, 1e-4f);
  StepSeconds(0.5f);
  EXPECT_EQ(go->transform()->position().x, 10.f);
  // A tween that ends by itself reports completion first and its automatic kill after that.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "complete", "kill"}));
}

TEST_F(TweenTest, SpeedBasedDurationFollowsTheDistance) {
  GameObject* go = GameObject::Create("mover");
  // SetSpeedBased turns the last argument of Move from seconds into units per second.
  auto tween = Tweens::Move(go->transform(), {6.f, 8.f, 0.f}, 5.f).SetSpeedBased().SetEase(Ease::Linear);
  // The start value is read when the tween starts, so the length in seconds is asked for only
  // after a first frame.
  Step();
  EXPECT_NEAR(tween.Duration(), 2.f, 1e-5f);  // 10 units at 5 per second
  StepSeconds(1.f);
  EXPECT_TRUE(tween.IsActive());
  StepSeconds(1.f);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(go->transform()->position(), Vector3(6.f, 8.f, 0.f));
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
  float scaled = 0.f, unscaled = 0.f;
  Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.f, 1.f).SetEase(Ease::Linear);
  // SetUpdate(true) puts this tween on unscaled time. It goes on through the frozen half second
  // and reaches 0.75, while the scaled one stays at 0.25.
  Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.f, 1.f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  StepSeconds(0.25f);
  Time::SetTimeScale(0.f);
  StepSeconds(0.5f);
  EXPECT_NEAR(scaled, 0.25f, 1e-4f);
  EXPECT_NEAR(unscaled, 0.75f, 1e-4f);
  Time::SetTimeScale(1.f);
  StepSeconds(0.25f);
  EXPECT_NEAR(scaled, 0.5f, 1e-4f);
  EXPECT_EQ(unscaled, 1.f);
}

TEST_F(TweenTest, ControlPauseRewindRestartComplete) {
  float value = 0.f;
  std::vector<std::string> events;
  auto tween = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10.f, 1.f)
                   .SetEase(Ease::Linear)
                   .SetAutoKill(false)
                   .OnComplete([&] { events.push_back("complete"); });
  StepSeconds(0.5f);
  tween.Pause();
  StepSeconds(0.5f);
  // The half second spent paused counts neither for the value nor for the elapsed time.
  EXPECT_NEAR(value, 5.f, 1e-3f);
  EXPECT_NEAR(tween.Elapsed(), 0.5f, 1e-4f);
  EXPECT_FALSE(tween.IsPlaying());
  // Rewind writes the start value at once, without waiting for a frame, and leaves the tween
  // paused until Play.
  tween.Rewind();
  EXPECT_EQ(value, 0.f);
  tween.Play();
  StepSeconds(0.25f);
  EXPECT_NEAR(value, 2.5f, 1e-3f);
  tween.Complete();
  EXPECT_EQ(value, 10.f);
  EXPECT_TRUE(tween.IsActive());  // kept: auto-kill is off
  EXPECT_TRUE(tween.IsComplete());
  tween.Play();  // a completed tween does not play again by itself
  StepSeconds(0.25f);
  EXPECT_EQ(value, 10.f);
  // Restart clears the completed state that Play alone does not, writes the start value at once
  // and runs the tween again.
  tween.Restart();
  EXPECT_EQ(value, 0.f);
  StepSeconds(1.f);
  EXPECT_EQ(value, 10.f);
  // One event comes from the call to Complete and one from the run after Restart. The Play on the
  // completed tween added none.
  EXPECT_EQ(events, (std::vector<std::string>{"complete", "complete"}));
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  float a = 0.f, b = 0.f;
  int completes = 0, kills = 0;
  auto ta = Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1.f, 1.f)
                .OnComplete([&] { ++completes; })
                .OnKill([&] { ++kills; });
  auto tb = Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1.f, 1.f).OnComplete([&] { ++completes; });
  StepSeconds(0.25f);
  float frozen = a;
  ta.Kill();
  // Kill(true) takes the tween to its end value and runs its completion callback, while the plain
  // Kill above leaves the value where it was and runs only the kill callback.
  tb.Kill(true);
  EXPECT_EQ(a, frozen);
  EXPECT_EQ(b, 1.f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  // Handles of ended tweens stay safe, even once their slots are reused.
  auto fresh = Tweens::To([&] { return a; }, [&](float v) { a = v; }, 5.f, 1.f);
  ta.Kill(true);
  ta.Complete();
  ta.SetEase(Ease::InBack).Play();
  EXPECT_FALSE(ta.IsActive());
  // These calls went through the handle of a dead tween whose slot fresh may now occupy. A handle
  // that knew only its slot would have ended fresh here.
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FALSE(fresh == ta);
}

TEST_F(TweenTest, KillByTargetKillsOnlyThatTargetsTweensWithoutCompleting) {
  GameObject* one = GameObject::Create("one");
  GameObject* two = GameObject::Create("two");
  int completes = 0;
  Tweens::MoveX(one->transform(), 5.f, 1.f).OnComplete([&] { ++completes; });
  Tweens::Scale(one->transform(), 3.f, 1.f).OnComplete([&] { ++completes; });
  float value = 0.f;
  // A tween made by To belongs to no object until it is given a target.
  Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.f, 1.f).SetTarget(one);
  auto other = Tweens::MoveX(two->transform(), 5.f, 1.f);
  StepSeconds(0.5f);
  EXPECT_TRUE(Tweens::IsTweening(one->transform()));
  // MoveX and Scale are bound to the transform and not to its game object, so killing by transform
  // finds two tweens and killing by game object finds only the one bound by SetTarget.
  EXPECT_EQ(Tweens::Kill(one->transform()), 2);
  EXPECT_EQ(Tweens::Kill(one), 1);
  float x = one->transform()->position().x;
  StepSeconds(1.f);
  EXPECT_EQ(one->transform()->position().x, x);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(two->transform()->position().x, 5.f);
  EXPECT_FALSE(other.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillByIdAndKillAll) {
  float v = 0.f;
  auto setter = [&](float x) { v = x; };
  auto getter = [&] { return v; };
  Tweens::To(getter, setter, 1.f, 1.f).SetId("hint");
  Tweens::To(getter, setter, 1.f, 1.f).SetId("hint");
  Tweens::To(getter, setter, 1.f, 1.f).SetId("other");
  Tweens::To(getter, setter, 1.f, 1.f);
  // An empty id matches nothing, not even the tween above that was given no id.
  EXPECT_EQ(Tweens::KillById(""), 0);
  EXPECT_EQ(Tweens::KillById("hint"), 2);
  EXPECT_EQ(Tweens::ActiveCount(), 2);
  // The two left are "other" and the one without an id. Completing them as they are killed brings
  // v to 1 without a frame.
  EXPECT_EQ(Tweens::KillAll(true), 2);
  EXPECT_EQ(v, 1.f);
}

TEST_F(TweenTest, DestroyedObjectStopsItsTweenWithoutBeingTouched) {
  GameObject* go = GameObject::Create("doomed");
  int kills = 0, completes = 0;
  auto move = Tweens::Move(go->transform(), {5.f, 0.f, 0.f}, 1.f).OnKill([&] { ++kills; }).OnComplete([&] {
    ++completes;
  });
  // A tween reaching the object only through a setter, bound to it by SetTarget.
  engine::Transform* raw = go->transform();
  auto spin = Tweens::To([raw] { return raw->localScale(); },
                         [raw](const Vector3& s) { raw->SetLocalScale(s); }, Vector3(2.f, 2.f, 2.f), 1.f)
                  .SetTarget(go);
  // Its object dies during the delay, before the tween has written anything.
  auto delayed = Tweens::MoveY(go->transform(), 1.f, 1.f).SetDelay(2.f);
  StepSeconds(0.25f);
  Object::Destroy(go);
  Step();  // destroyed at the end of this frame; its memory is gone with it
  // Long enough for the 2 s delay and the 1 s move, so a tween that had missed the death would
  // have tried to write by now.
  StepSeconds(3.f);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(spin.IsActive());
  EXPECT_FALSE(delayed.IsActive());
  EXPECT_EQ(kills, 0);  // no callback runs for an object that is gone
  EXPECT_EQ(completes, 0);
}

// A tween without callbacks runs on a shortcut of the frame's pass; one with an update callback
// takes the general step. Both must land on the same values, frame for frame.
struct ShortcutCase {
  LoopType type;
  int loops;
  Ease ease;
  float delay;
  float timeScale;
  // Passed to SetUpdate: true makes the tween ignore the changes of Time's scale during the run,
  // though its own timeScale still applies.
  bool unscaled;
  bool local;
  bool root = false;  // the tweened objects have no parent
  float duration = 0.5f;
};

TEST_F(TweenTest, TweensWithoutCallbacksMatchTheGeneralStepFrameForFrame) {
  const ShortcutCase cases[] = {
      {LoopType::Restart, 1, Ease::Unset, 0.f, 1.f, false, false},
      {LoopType::Restart, 3, Ease::Linear, 0.3f, 1.f, false, true},
      {LoopType::Yoyo, -1, Ease::InOutSine, 0.f, 0.7f, false, false},
      {LoopType::Incremental, 4, Ease::OutBack, 0.1f, 1.f, true, false},
      {LoopType::Yoyo, 5, Ease::OutBounce, 0.f, 2.5f, false, true},
      // Roots, and loops that end between frames or, in float time, close to a frame.
      {LoopType::Yoyo, -1, Ease::Unset, 0.f, 1.f, false, false, true, 1.f},
      {LoopType::Restart, -1, Ease::Linear, 0.05f, 1.f, false, false, true, 0.1f},
      {LoopType::Incremental, 7, Ease::InQuad, 0.f, 1.3f, false, true, true, 0.37f},
      {LoopType::Yoyo, -1, Ease::OutQuad, 0.f, 3.f, true, false, true, 1.f / 60.f},
      // Power-of-two lengths, with the default ease (the shortcut's own forms of both).
      {LoopType::Yoyo, -1, Ease::Unset, 0.2f, 1.7f, false, true, false, 0.25f},
      {LoopType::Incremental, -1, Ease::OutQuad, 0.f, 2.f, false, false, true, 2.f},
  };
  // Alone, and among enough other tweens that a frame asks for their transforms ahead.
  for (const ShortcutCase& c : cases)
    for (bool crowded : {false, true}) {
      // The number identifies the failing case: a type numbered 1 with 5 loops and ease 30 gives
      // 100 + 50 + 30 = 180, and 10180 in the crowd.
      SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.loops * 10 + static_cast<int>(c.ease) +
                   (crowded ? 10000 : 0));
      GameObject* crowd = GameObject::Create("crowd");
      if (crowded)
        for (int i = 0; i < 600; ++i) Tweens::MoveX(crowd->transform(), 1.f, 1.f).SetLoops(-1);
      GameObject* parent = GameObject::Create("parent");
      // The offset and scale make world and local ends differ: the world point (3, -1, 2) is (1,
      // -1.5, 1) inside this parent. A Move written as if it were local would show up under it.
      parent->transform()->SetPosition({1.f, 2.f, 0.f});
      parent->transform()->SetLocalScale({2.f, 2.f, 2.f});
      GameObject* fast = GameObject::Create("fast");
      GameObject* general = GameObject::Create("general");
      for (GameObject* go : {fast, general})
        if (!c.root) go->transform()->SetParent(parent->transform(), false);
      // Both tweens come from this one recipe, so the callback added to the second is the only
      // difference between them.
      auto make = [&](GameObject* go) {
        TweenHandle h = c.local ? Tweens::LocalMove(go->transform(), {3.f, -1.f, 2.f}, c.duration)
                                : Tweens::Move(go->transform(), {3.f, -1.f, 2.f}, c.duration);
        return h.SetEase(c.ease)
            .SetLoops(c.loops, c.type)
            .SetDelay(c.delay)
            .SetTimeScale(c.timeScale)
            .SetUpdate(c.unscaled);
      };
      TweenHandle a = make(fast);
      // The empty callback does nothing itself; having one is what sends this tween through the
      // general step.
      TweenHandle b = make(general).OnUpdate([] {});
      for (int frame = 0; frame < 200; ++frame) {
        // Half speed from frame 50, frozen from 80 to 89 and normal from 90 on. The last change
        // also puts the scale back to 1 before the next case begins.
        if (frame == 50) Time::SetTimeScale(0.5f);
        if (frame == 80) Time::SetTimeScale(0.f);
        if (frame == 90) Time::SetTimeScale(1.f);
        Step();
        // Compared exactly, since both routes must give the same floats. The assert stops at the
        // first frame where they part, which is the one worth looking at.
        ASSERT_EQ(fast->transform()->localPosition(), general->transform()->localPosition())
            << "frame " << frame;
        ASSERT_EQ(a.IsActive(), b.IsActive()) << "frame " << frame;
        ASSERT_EQ(a.Elapsed(), b.Elapsed()) << "frame " << frame;
        ASSERT_EQ(a.CompletedLoops(), b.CompletedLoops()) << "frame " << frame;
      }
      // Endless cases and the crowd are still running here and would carry over into the next
      // case.
      Tweens::KillAll();
      Object::Destroy(parent);
      Object::Destroy(crowd);
      // Roots are not children of parent, so destroying parent does not take them along.
      if (c.root) Object::Destroy(fast), Object::Destroy(general);
      Step();
    }
}

// A tween running without callbacks keeps a plain pointer to its transform: an object freed
// without being destroyed (a template dropped), between frames or by another tween's callback
// earlier in the same pass, must stop its tween untouched (the sanitizers see any touch).
TEST_F(TweenTest, FreedObjectsStopTheirShortcutTweensUntouched) {
  for (bool inPass : {false, true}) {
    SCOPED_TRACE(inPass);
    // A template is held by a shared pointer, so reset can free it at once, without Destroy and
    // without waiting for the end of a frame.
    std::shared_ptr<GameObject> doomed = GameObject::CreateTemplate("doomed");
    GameObject* other = GameObject::Create("other");
    int kills = 0, updates = 0;
    // Made first, so that its callback runs before the doomed object's tween in a pass.
    Tweens::MoveX(other->transform(), 5.f, 1.f).OnUpdate([&] {
      // Updates 1 to 10 belong to Step(10), after which the tween must still be active. The
      // eleventh comes in the first frame of Step(5) and frees the object before its own tween has
      // its turn.
      if (inPass && ++updates > 10) doomed.reset();
    });
    // Loops for ever, so only the loss of its object can end it in this test.
    auto move =
        Tweens::Move(doomed->transform(), {3.f, 1.f, 0.f}, 0.5f).SetLoops(-1, LoopType::Yoyo).OnKill([&] {
          ++kills;
        });
    GameObject* bystander = GameObject::Create("bystander");
    // Made after the doomed tween: stopping that one in the middle of a pass must not stop this
    // one as well.
    auto survivor = Tweens::Move(bystander->transform(), {2.f, 2.f, 0.f}, 0.5f).SetLoops(-1);
    Step(10);
    EXPECT_TRUE(move.IsActive());
    if (!inPass) doomed.reset();
    Step(5);
    EXPECT_FALSE(doomed);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(kills, 0);  // no callback runs for an object that is gone
    EXPECT_TRUE(survivor.IsActive());
    EXPECT_NE(bystander->transform()->position(), Vector3::zero());
    // The first tween's callback refers to doomed and updates, which end with this round, so the
    // tween must not outlive them.
    Tweens::KillAll();
    Object::Destroy(other);
    Object::Destroy(bystander);
    Step();
  }
}

TEST_F(TweenTest, ControlsKillsAndDeathReachATweenRunningWithoutCallbacks) {
  GameObject* go = GameObject::Create("mover");
  auto move = Tweens::Move(go->transform(), {6.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear);
  StepSeconds(0.25f);
  // Elapsed has to be current in the middle of a run for a tween without callbacks too.
  EXPECT_NEAR(move.Elapsed(), 0.25f, 1e-4f);
  EXPECT_NEAR(go->transform()->position().x, 1.5f, 1e-4f);
  move.Pause();
  StepSeconds(0.25f);
  EXPECT_NEAR(go->transform()->position().x, 1.5f, 1e-4f);
  int completes = 0;
  // The ease and the callback arrive in the middle of the run. The tween must keep its 0.25 s of
  // progress while it takes on both.
  move.Play().SetEase(Ease::InQuad).OnComplete([&] { ++completes; });
  StepSeconds(0.25f);
  // At 0.5 s InQuad gives 0.5 * 0.5 = 0.25, so x is 1.5. The old linear ease would give 3.
  EXPECT_NEAR(go->transform()->position().x, 6.f * 0.25f, 1e-3f);  // the new ease, half way
  StepSeconds(0.5f);
  EXPECT_EQ(go->transform()->position().x, 6.f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(move.IsActive());

  // Killed in the middle of a frame's pass by an earlier tween's callback: it writes no more.
  int kills = 0;
  TweenHandle victim;
  // Made before its victim so that its callback comes first in the pass. The lambda holds a
  // reference to the handle, which is filled in on the next line.
  Tweens::DelayedCall(0.5f, [&] { victim.Kill(); });
  victim = Tweens::Move(go->transform(), {0.f, 0.f, 0.f}, 1.f).OnKill([&] { ++kills; });
  StepSeconds(0.5f);
  float where = go->transform()->position().x;
  EXPECT_FALSE(victim.IsActive());
  EXPECT_EQ(kills, 1);
  StepSeconds(0.25f);
  EXPECT_EQ(go->transform()->position().x, where);

  // Killed by target, and stopped by the death of its object without a kill callback.
  Tweens::Scale(go->transform(), 3.f, 1.f).OnKill([&] { ++kills; });
  StepSeconds(0.25f);
  // The kill by target runs the kill callback, which takes kills from 1 to 2. The death of the
  // object further down must leave it at 2.
  EXPECT_EQ(Tweens::Kill(go->transform()), 1);
  EXPECT_EQ(kills, 2);
  auto doomed = Tweens::LocalMove(go->transform(), {1.f, 1.f, 1.f}, 1.f).OnKill([&] { ++kills; });
  StepSeconds(0.25f);
  Object::Destroy(go);
  StepSeconds(0.5f);
  EXPECT_FALSE(doomed.IsActive());
  EXPECT_EQ(kills, 2);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, PathsMoveAtEvenSpeedThroughThePoints) {
  GameObject* hand = GameObject::Create("hand");
  hand->transform()->SetPosition({0.f, 0.f, 0.f});
  // The first point is where the hand stands; the path is 4 units long.
  Tweens::Path(hand->transform(), {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {1.f, 3.f, 0.f}}, 2.f, PathType::Linear)
      .SetEase(Ease::Linear);
  StepSeconds(1.f);
  Vector3 mid = hand->transform()->position();
  // Half the time is 2 of the 4 units: 1 along the first leg and 1 up the second. Sharing the time
  // equally between the legs would put the hand at the corner, with y at 0.
  EXPECT_NEAR(mid.x, 1.f, 1e-4f);
  EXPECT_NEAR(mid.y, 1.f, 1e-4f);
  StepSeconds(1.f);
  EXPECT_EQ(hand->transform()->position(), Vector3(1.f, 3.f, 0.f));

  GameObject* curve = GameObject::Create("curve");
  // The object stands at the origin, which is not among the points, so the path begins there and
  // (2, 2, 0) becomes its middle point.
  Tweens::Path(curve->transform(), {{2.f, 2.f, 0.f}, {4.f, 0.f, 0.f}}, 1.f, PathType::CatmullRom, 20)
      .SetEase(Ease::Linear);
  float closest = 100.f;
  for (int i = 0; i < 60; ++i) {
    Step();
    // No frame needs to fall exactly on the middle point, so the nearest pass is kept and compared
    // with a small tolerance.
    closest = std::min(closest, Vector3::Distance(curve->transform()->position(), {2.f, 2.f, 0.f}));
  }
  EXPECT_LT(closest, 0.05f);  // the curve passes through its middle point
  EXPECT_EQ(curve->transform()->position(), Vector3(4.f, 0.f, 0.f));
}

TEST_F(TweenTest, DelayedCallAndZeroDurationTweens) {
  int calls = 0;
  Tweens::DelayedCall(0.5f, [&] { ++calls; });
  GameObject* go = GameObject::Create("snap");
  // A tween of no length ends in its first frame and still has to write its end value.
  Tweens::Move(go->transform(), {1.f, 2.f, 3.f}, 0.f);
  Step();
  EXPECT_EQ(go->transform()->position(), Vector3(1.f, 2.f, 3.f));
  // Together with the single step this makes 25 frames, before the 30 of the delayed call; the
  // last 6 take it to 31.
  StepSeconds(0.4f);
  EXPECT_EQ(calls, 0);
  StepSeconds(0.1f);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
  // The pattern of a pulse that starts its next half from its completion callback, after
  // killing every tween of its object (itself included).
  GameObject* go = GameObject::Create("pulse");
  int halves = 0;
  // Declared before shrink because the two functions refer to each other. Both are captured by
  // reference and must outlive the tweens that call them.
  std::function<void()> grow;
  std::function<void()> shrink = [&] {
    // Called from the completion of a tween on the same object, so this can reach the very tween
    // whose callback is running.
    Tweens::Kill(go);
    ++halves;
    Tweens::Scale(go->transform(), 1.f, 0.25f).SetTarget(go).OnComplete([&] { grow(); });
  };
  grow = [&] {
    Tweens::Kill(go);
    ++halves;
    Tweens::Scale(go->transform(), 2.f, 0.25f).SetTarget(go).OnComplete([&] { shrink(); });
  };
  grow();
  StepSeconds(2.f);
  // The first grow counts at once. Halves of 15 frames would add 8 in 120 frames, and if each
  // restart cost one frame more, halves of 16 would still add 7, so 8 is the least.
  EXPECT_GE(halves, 8);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  Tweens::Kill(go);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// The handle and the token are taken by value, so the suspended coroutine has its own copies,
// while the counter behind the pointer must outlive it. The counter goes up only if the await
// returns normally; a cancelled wait never gets there.
Task<> AwaitTween(TweenHandle tween, engine::CancellationToken token, int* resumed) {
  co_await tween.AwaitCompletion(token);
  ++*resumed;
}

TEST_F(TweenTest, AwaitingEndsOnCompletionOnKillAndIsAbandonedByItsToken) {
  float v = 0.f;
  auto make = [&] { return Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 0.5f); };
  int resumed = 0;

  auto completing = make();
  Task<> waitsForCompletion = AwaitTween(completing, {}, &resumed);
  auto killed = make();
  Task<> waitsForKill = AwaitTween(killed, {}, &resumed);
  auto endless = make().SetLoops(-1);
  CancellationTokenSource source;
  Task<> abandoned = AwaitTween(endless, source.Token(), &resumed);
  // AsTask waits for a tween without a coroutine of the test's own, so it does not add to resumed.
  Task<> viaTask = engine::AsTask(make());

  StepSeconds(0.25f);
  killed.Kill();
  EXPECT_FALSE(waitsForKill.IsCompleted());  // resumes in the tween phase
  source.Cancel();
  Step();
  EXPECT_TRUE(waitsForKill.IsCompletedSuccessfully());
  EXPECT_TRUE(abandoned.IsCanceled());
  EXPECT_TRUE(endless.IsActive());  // the token stops the wait, not the tween
  // Only 16 of this tween's 30 frames have passed.
  EXPECT_FALSE(waitsForCompletion.IsCompleted());
  StepSeconds(0.25f);
  EXPECT_TRUE(waitsForCompletion.IsCompletedSuccessfully());
  EXPECT_TRUE(viaTask.IsCompletedSuccessfully());
  // One for the completed tween and one for the killed one. The cancelled wait did not get past
  // its await.
  EXPECT_EQ(resumed, 2);

  // Awaiting a tween that has already ended continues at once.
  Task<> late = AwaitTween(completing, {}, &resumed);
  // No frame is stepped between the call and this check.
  EXPECT_TRUE(late.IsCompletedSuccessfully());
  // A cancelled token with a running tween ends the wait at once, cancelled.
  Task<> lateCancel = AwaitTween(endless, source.Token(), &resumed);
  EXPECT_TRUE(lateCancel.IsCanceled());
  // The cancelled waits left this tween running, and it still writes to v.
  endless.Kill();
}

TEST_F(TweenTest, AWaitLeftPendingAtShutdownIsDroppedSafely) {
  float v = 0.f;
  auto endless = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 0.5f).SetLoops(-1);
  int resumed = 0;
  Task<> pending = AwaitTween(endless, {}, &resumed);
  Step();
  engine::testing::ResetWorld();  // tweens, then suspended frames, go away
  // Resetting the world is neither a completion nor a kill to the waiter: the code after its await
  // must not run.
  EXPECT_EQ(resumed, 0);
  EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, BadInputIsReportedAndTheGameGoesOn) {
  float v = 0.f;
  // An unknown ease number is logged, but the tween still plays, and v reaches 1 below.
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 0.5f).SetEase(77);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "ease number 77"));
  // Without an object there is nothing to move: the call logs the error and returns a handle that
  // can still be asked whether it is active.
  auto nothing = Tweens::Move(nullptr, {1.f, 0.f, 0.f}, 1.f);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Tweens::Move: no object"));
  GameObject* go = GameObject::Create("pathless");
  // A path without points has nowhere to go, so the object stays at the origin.
  Tweens::Path(go->transform(), {}, 1.f);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no points"));
  StepSeconds(1.f);
  EXPECT_EQ(v, 1.f);
  EXPECT_FALSE(nothing.IsActive());
  EXPECT_EQ(go->transform()->position(), Vector3::zero());
}

}  // namespace
