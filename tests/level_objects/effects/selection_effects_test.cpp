#include "level_objects/effects/selection_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/scene/game_object.h"
#include "tests/level_objects/order/reactions_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using level_objects::ActivateTarget;
using level_objects::AutoDestroy;
using level_objects::DustEffect;
using level_objects::PlayAnimAfterSelect;
using level_objects::PlayTweenAnimOnSelect;
using level_objects::TweenAnimation;

constexpr const char* kSkeleton = R"({"name": "cat", "bones": [{"name": "root"}],
  "animations": {"idle": {"duration": 1.0}, "wiggle": {"duration": 0.5}, "settle": {"duration": 0.5}}})";

class SelectionEffectsTest : public ReactionsTest {
 protected:
  // A cup at the origin whose tween (up to (0, 3) in 1 s, linear) and "Slide" play while it is held.
  PlayTweenAnimOnSelect* HeldTween(GameObject*& cup, TweenAnimation*& tween) {
    cup = Pickable("Cup", {0.f, 0.f, 0.f});
    tween = cup->AddComponent<TweenAnimation>();
    tween->endValue = {0.f, 3.f, 0.f};
    tween->duration = 1.f;
    tween->easeType = 1;
    auto* play = Add<PlayTweenAnimOnSelect>("Play");
    play->selectable = Sel(cup);
    play->tweenAnimation = tween;
    play->moveSFX = "Slide";
    Wake();
    Step();
    return play;
  }
};

// A rug area at the origin (2 x 2), the dust visual at (3, 4) and the effect's object at (1, 1):
// a puff flies to (0, 2).
TEST_F(SelectionEffectsTest, DustPuffsOncePerPressThatStartsInsideTheAreaAndMoves) {
  scripting::BoxArea* rug = Area("Rug", {0.f, 0.f, 0.f}, {2.f, 2.f});
  GameObject* dust = Node("Dust");
  dust->transform()->SetPosition({3.f, 4.f, 0.f});
  auto* effect = Add<DustEffect>("Effect");
  effect->transform()->SetPosition({1.f, 1.f, 0.f});
  effect->selectArea = rug;
  effect->renderer = dust;
  Wake();
  Step();
  EXPECT_FALSE(dust->activeSelf());
  EXPECT_EQ(effect->startPos, engine::Vector2(3.f, 4.f));

  // Pressed outside and moved in: nothing.
  Press({4.f, -4.f, 0.f}, {{0.f, 0.f, 0.f}, {0.2f, 0.f, 0.f}});
  EXPECT_FALSE(dust->activeSelf());

  // Pressed inside and rubbed: one puff from the start, flying to (0, 2) in 1 s, then gone.
  Press({0.f, 0.f, 0.f}, {{0.3f, 0.f, 0.f}}, false);
  EXPECT_TRUE(dust->activeSelf());
  EXPECT_TRUE(effect->playEffect);
  Step(30);
  const Vector3 halfway = dust->transform()->position();
  EXPECT_LT(halfway.x, 3.f);
  EXPECT_GT(halfway.x, 0.f);
  Step(29);
  ExpectNear(dust->transform()->position(), {0.f, 2.f, 0.f});
  // More rubbing in the same press starts no second puff.
  fingers->Move(0, ScreenOf({0.5f, 0.f, 0.f}));
  Step(5);
  EXPECT_FALSE(dust->activeSelf());
  fingers->Up(0);
  Step();
  EXPECT_FALSE(effect->selected);

  // The next press puffs again, from the recorded start.
  Press({0.f, 0.f, 0.f}, {{0.3f, 0.f, 0.f}}, false);
  EXPECT_TRUE(dust->activeSelf());
  EXPECT_GT(dust->transform()->position().x, 2.9f);
  fingers->Up(0);
  Step();
  EXPECT_EQ(Problems(), 0);
}

TEST_F(SelectionEffectsTest, DustPuffEndsWithItsComponent) {
  scripting::BoxArea* rug = Area("Rug", {0.f, 0.f, 0.f}, {2.f, 2.f});
  GameObject* dust = Node("Dust");
  auto* effect = Add<DustEffect>("Effect");
  effect->selectArea = rug;
  effect->renderer = dust;
  Wake();
  Step();
  Press({0.f, 0.f, 0.f}, {{0.3f, 0.f, 0.f}});
  EXPECT_TRUE(dust->activeSelf());
  engine::Object::Destroy(effect->gameObject());
  Step(70);
  EXPECT_TRUE(dust->activeSelf());  // the puff stopped with its component, before hiding it
  EXPECT_EQ(Problems(), 0);
}

TEST_F(SelectionEffectsTest, AutoDestroyHidesAtOnceAndShrinksAfterItsDelay) {
  // The shrink starts once the delay has run; it takes 0.1 s (6 frames).
  struct Case {
    float delay;
    int framesStillWhole;
  };
  for (const Case& c : {Case{0.f, 0}, Case{0.5f, 27}}) {
    auto* gone = Add<AutoDestroy>("Gone");
    gone->delayTime = c.delay;
    Wake();
    Step();
    EXPECT_FALSE(gone->gameObject()->activeSelf()) << c.delay;
    if (c.framesStillWhole > 0) {
      Step(c.framesStillWhole);
      EXPECT_EQ(gone->transform()->localScale(), Vector3(1.f, 1.f, 1.f)) << c.delay;
    }
    Step(10);
    EXPECT_EQ(gone->transform()->localScale(), Vector3(0.f, 0.f, 0.f)) << c.delay;
    engine::Object::Destroy(gone->gameObject());
    Step();
  }
}

TEST_F(SelectionEffectsTest, ActivateTargetFollowsEverySlotEachFrame) {
  auto slot = [&](const std::string& name, const std::string& group) {
    auto* s = Add<mechanics::TargetArea>(name);
    s->isEmpty = true;
    s->areaGroup = group;
    return s;
  };
  mechanics::TargetArea* lamp = slot("Lamp", "");
  auto* activate = Add<ActivateTarget>("Activate");
  activate->areaToActivate = lamp;
  Wake();
  Step();
  EXPECT_TRUE(lamp->gameObject()->activeSelf());  // no slots: all filled

  mechanics::TargetArea* hearts = slot("Hearts", "heart");
  mechanics::TargetArea* spades = slot("Spades", "spade");
  activate->areas = {hearts, spades};
  auto fill = [](mechanics::TargetArea* s, const std::string& label) {
    s->isEmpty = label.empty();
    s->objectLabel = label;
  };
  struct Row {
    const char* hearts;
    const char* spades;
    bool lit;
  };
  for (const Row& row : {Row{"", "", false}, Row{"heart", "", false}, Row{"heart", "heart", false},
                         Row{"heart", "spade", true}, Row{"", "spade", false}}) {
    fill(hearts, row.hearts);
    fill(spades, row.spades);
    Step();
    EXPECT_EQ(lamp->gameObject()->activeSelf(), row.lit) << row.hearts << "/" << row.spades;
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(SelectionEffectsTest, TweenAndSoundPlayWhileHeldAndPauseAtAnyFingerUp) {
  GameObject* cup = nullptr;
  TweenAnimation* tween = nullptr;
  HeldTween(cup, tween);

  // A finger up while nothing is held still pauses and stops.
  Tap({5.f, 5.f, 0.f});
  EXPECT_EQ(audio.Count("play Slide"), 0);
  EXPECT_EQ(audio.Count("stop Slide"), 1);

  Press({0.f, 0.f, 0.f}, {}, false);
  EXPECT_EQ(audio.Count("play Slide"), 1);
  EXPECT_TRUE(tween->IsPlaying());
  Step(29);
  fingers->Up(0);
  Step();
  EXPECT_EQ(audio.Count("stop Slide"), 2);
  EXPECT_FALSE(tween->IsPlaying());
  const float paused = cup->transform()->position().y;
  EXPECT_GT(paused, 1.f);
  Step(10);
  EXPECT_EQ(cup->transform()->position().y, paused);
  // Held again: the same tween goes on from where it stopped.
  Press({0.f, paused, 0.f}, {}, false);
  EXPECT_TRUE(tween->IsPlaying());
  Step(60);
  EXPECT_NEAR(cup->transform()->position().y, 3.f, 1e-4f);
  fingers->Up(0);
  Step();
  EXPECT_EQ(Problems(), 0);
}

TEST_F(SelectionEffectsTest, SkeletonLoopsItsStartAnimWhileHeldAndPlaysTheEndAnimAtEveryFingerUp) {
  GameObject* cat = Pickable("Cat", {0.f, 0.f, 0.f});
  auto* skeleton = cat->AddComponent<engine::SkeletonAnimation>();
  skeleton->skeletonJson = kSkeleton;
  skeleton->startingAnimation = "idle";
  skeleton->loop = true;
  auto* play = Add<PlayAnimAfterSelect>("Play");
  play->selectable = Sel(cat);
  play->spineAnim = skeleton;
  play->startAnim = "wiggle";
  play->endAnim = "settle";
  Wake();
  Step();

  // Not held: only the finger up acts.
  fingers->Down(0, ScreenOf({5.f, 5.f, 0.f}));
  Step();
  EXPECT_EQ(skeleton->AnimationName(), "idle");
  fingers->Up(0);
  Step();
  EXPECT_EQ(skeleton->AnimationName(), "settle");

  Press({0.f, 0.f, 0.f}, {}, false);
  std::shared_ptr<engine::TrackEntry> wiggle = skeleton->state()->GetCurrent(0);
  ASSERT_NE(wiggle, nullptr);
  EXPECT_EQ(wiggle->animationName(), "wiggle");
  EXPECT_TRUE(wiggle->loop);
  // A second finger down while it wiggles does not restart it.
  fingers->Down(1, ScreenOf({0.f, 0.f, 0.f}));
  Step();
  EXPECT_EQ(skeleton->state()->GetCurrent(0), wiggle);
  fingers->Up(1);
  Step();
  EXPECT_EQ(skeleton->AnimationName(), "settle");
  EXPECT_FALSE(skeleton->state()->GetCurrent(0)->loop);
  fingers->Up(0);
  Step();
  EXPECT_EQ(Problems(), 0);
}

TEST_F(SelectionEffectsTest, PendingReactionsOfADestroyedComponentDoNothing) {
  GameObject* cup = nullptr;
  TweenAnimation* tween = nullptr;
  PlayTweenAnimOnSelect* play = HeldTween(cup, tween);
  // Destroyed in the frame of the press, before its end-of-frame wait has run.
  engine::Subscription hook = engine::TouchInput::OnFingerDown.Subscribe(
      [&](engine::Finger*) { engine::Object::DestroyImmediate(play->gameObject()); });
  Press({0.f, 0.f, 0.f}, {}, false);
  Step(3);
  EXPECT_EQ(audio.Count("play Slide"), 0);
  EXPECT_FALSE(tween->IsPlaying());
  fingers->Up(0);
  Step();
}

}  // namespace
}  // namespace level_objects_test
