/*
 * Drives the motion components frame by frame and compares transforms with worked-out numbers.
 * Objects are built and their fields set first, Wake then starts the components, and events or
 * selection calls begin tweens that Step plays out at 60 frames to the second. Frame counts are
 * picked to land before or after a tween's end, so a changed duration needs changed counts.
 * GrowthScale is a plain function and is checked from a table without a scene.
 */
#include "level_objects/effects/selection_motion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/scene/game_object.h"
#include "tests/level_objects/order/reactions_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using level_objects::MoveTopItem;
using level_objects::ObjectReturnOndeselect;
using level_objects::RestoreAfterSelected;
using level_objects::UpdateObjectScaleWhenDeleting;

class SelectionMotionTest : public ReactionsTest {};

// Five cards, three laid out again after a swipe.
class MoveTopItemTest : public SelectionMotionTest {
 protected:
  void SetUp() override {
    SelectionMotionTest::SetUp();
    stack = Add<MoveTopItem>("Stack");
    for (int i = 0; i < 5; ++i) {
      GameObject* card = Node("Card" + std::to_string(i), stack->gameObject());
      // The cards start away from the layout, at (7, 7), so a card that the layout skipped would
      // fail the position checks.
      card->transform()->SetPosition({7.f, 7.f, 0.f});
      cards.push_back(card->transform());
      stack->swipeItems.emplace_back(card->transform());
    }
    stack->visibleItemNumber = 3;
    stack->moveInterval = 0.5f;
    stack->scaleInterval = 0.1f;
    stack->duration = 0.25f;
    for (int i = 0; i < 2; ++i) swipes.push_back(Add<mechanics::DragLockAxis>("Swipe", stack->gameObject()));
  }
  void Swipe(int which) {
    swipes[static_cast<size_t>(which)]->OnSwipeComplete.Invoke();
    // Twenty frames are a third of a second and outlast the 0.25 s tween, so positions read after
    // Swipe are final.
    Step(20);
  }

  MoveTopItem* stack = nullptr;
  std::vector<engine::Transform*> cards;
  std::vector<mechanics::DragLockAxis*> swipes;
};

TEST_F(MoveTopItemTest, LaysTheStackOutAndClosesItUpAfterEachSwipe) {
  stack->GetSwipeObjects();
  ASSERT_EQ(stack->swipes.size(), 2u);
  Wake();
  Step();
  for (int i = 0; i < 5; ++i) {
    const float k = static_cast<float>(i);
    // The first layout covers all five cards and spaces them by moveInterval: card 4 sits at -0.5
    // * 4 = -2. Scale drops by 0.05 a card in x and y, not by the scaleInterval of 0.1, which
    // applies after a swipe.
    ExpectNear(cards[i]->position(), {-0.5f * k, 0.f, 0.f}, "start " + std::to_string(i));
    ExpectNear(cards[i]->localScale(), {1.f - 0.05f * k, 1.f - 0.05f * k, 1.f}, "start " + std::to_string(i));
  }
  cards[0]->SetPosition({0.f, 6.f, 0.f});  // swiped away
  Swipe(0);
  EXPECT_EQ(stack->currentIndex, 1);
  ExpectNear(cards[0]->position(), {0.f, 6.f, 0.f}, "swiped");
  for (int k = 0; k < 3; ++k) {
    const float f = static_cast<float>(k);
    // After a swipe the visible cards from currentIndex on are spaced by a whole unit, not by
    // moveInterval, and shrink by scaleInterval on all three axes: card 3 goes to -2 with a scale
    // of 0.8.
    ExpectNear(cards[k + 1]->position(), {-f, 0.f, 0.f}, "after one " + std::to_string(k));
    ExpectNear(cards[k + 1]->localScale(), {1.f - 0.1f * f, 1.f - 0.1f * f, 1.f - 0.1f * f},
               "after one " + std::to_string(k));
  }
  // Index 1 with three visible cards covers cards 1 to 3, so card 4 keeps its starting place of
  // -2.
  ExpectNear(cards[4]->position(), {-2.f, 0.f, 0.f}, "beyond the visible count");
  // Either swipe step advances it.
  Swipe(1);
  EXPECT_EQ(stack->currentIndex, 2);
  // Card 4 is now the third visible one, and its target of -2 equals the place it already had.
  ExpectNear(cards[4]->position(), {-2.f, 0.f, 0.f});
  ExpectNear(cards[2]->position(), {0.f, 0.f, 0.f});
  // More swipes than cards lay nothing out; after Dispose swipes are not counted.
  Swipe(0);
  Swipe(0);
  Swipe(0);
  // Three more swipes take the index from 2 to 5, one past the last card.
  EXPECT_EQ(stack->currentIndex, 5);
  stack->Dispose();
  Swipe(1);
  EXPECT_EQ(stack->currentIndex, 5);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(MoveTopItemTest, WithUnitSpacingTheCardsTakeThePlacesOfTheOnesBefore) {
  // With these two values both layouts agree on unit spacing and a drop of 0.05 a card, so card k
  // + 1 moves to where card k began.
  stack->moveInterval = 1.f;
  stack->scaleInterval = 0.05f;
  stack->swipes = {swipes[0]};
  Wake();
  Step();
  std::vector<Vector3> places, scales;
  for (engine::Transform* card : cards) {
    places.push_back(card->position());
    scales.push_back(card->localScale());
  }
  Swipe(0);
  for (int k = 0; k < 3; ++k) {
    ExpectNear(cards[k + 1]->position(), places[k]);
    // Just x is compared, because the first layout keeps the z scale at 1 while the later one
    // shrinks z too.
    EXPECT_NEAR(cards[k + 1]->localScale().x, scales[k].x, 1e-4f);
  }
}

TEST_F(SelectionMotionTest, RestoreAfterSelectedTweensScaleAndRotationOnSelect) {
  GameObject* cup = Pickable("Cup", {0.f, 0.f, 0.f});
  cup->transform()->SetLocalScale({2.f, 2.f, 2.f});
  cup->transform()->SetLocalRotation(engine::Quaternion::Euler(0.f, 0.f, 350.f));
  auto* restore = Add<RestoreAfterSelected>("Restore");
  restore->selectable = Sel(cup);
  restore->targetTransform = cup->transform();
  restore->duration = 0.5f;
  restore->restoreScale = {1.f, 1.5f, 1.f};
  restore->restoreRotation = {0.f, 0.f, 20.f};
  Wake();
  Step();
  Sel(cup)->Select();
  // Fifteen frames are 0.25 s, half of the tween; the twenty that follow carry it past its end.
  Step(15);
  // The short way from 350 to 20 passes 0, never 180.
  const float z = cup->transform()->localEulerAngles().z;
  // Blending the bare angles would give 185 halfway, which this range rejects.
  EXPECT_TRUE(z > 350.f || z < 20.f) << z;
  Step(20);
  ExpectNear(cup->transform()->localScale(), {1.f, 1.5f, 1.f});
  EXPECT_NEAR(cup->transform()->localEulerAngles().z, 20.f, 1e-3f);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(SelectionMotionTest, ObjectReturnOndeselectGoesHomeInItsDuration) {
  GameObject* cup = Pickable("Cup", {3.f, 3.f, 0.f});
  GameObject* home = Node("Home");
  home->transform()->SetPosition({-2.f, 1.f, 0.f});
  auto* back = cup->AddComponent<ObjectReturnOndeselect>();
  EXPECT_EQ(back->tweenDuration, 0.2f);
  back->startPosition = home->transform();
  Wake();
  Step();
  // The field was not set above: the component found the selectable on its own object.
  EXPECT_EQ(back->selectable.get(), Sel(cup));
  Sel(cup)->Select();
  Step();
  ExpectNear(cup->transform()->position(), {3.f, 3.f, 0.f});
  Sel(cup)->Deselect();
  // 0.2 s is twelve frames: after six the cup is still on its way from x = 3 to -2, after twelve
  // it is home.
  Step(6);
  EXPECT_GT(cup->transform()->position().x, -2.f);
  Step(6);
  ExpectNear(cup->transform()->position(), {-2.f, 1.f, 0.f});
  EXPECT_EQ(Problems(), 0);
}

TEST(GrowthScaleTest, FollowsTheEraseShareInEitherMode) {
  struct Row {
    float initial, max, progress;
    bool restore;
    float expected;
  };
  // The share blends from initial to max, and restore turns it round: 1 to 2 at 0.25 gives 1.25
  // when erasing and 1.75 when restoring. In the last row max lies below initial, so the blend
  // runs down to 1.5.
  for (const Row& r :
       {Row{1.f, 2.f, 0.f, false, 1.f}, Row{1.f, 2.f, 0.25f, false, 1.25f}, Row{1.f, 2.f, 1.f, false, 2.f},
        Row{1.f, 2.f, 0.25f, true, 1.75f}, Row{1.f, 2.f, 1.f, true, 1.f}, Row{2.f, 1.f, 0.5f, false, 1.5f}})
    EXPECT_FLOAT_EQ(level_objects::GrowthScale(r.initial, r.max, r.progress, r.restore), r.expected)
        << r.initial << " " << r.max << " " << r.progress << " " << r.restore;
}

// Two erase steps without a meter read no share: the erasing one at 0, the restoring one at 1.
TEST_F(SelectionMotionTest, ScaleFollowsTheFurthestEraseStepOneTweenAtATime) {
  auto* erase = Add<mechanics::SmoothDelete>("Erase");
  auto* restore = Add<mechanics::SmoothDelete>("Restore");
  restore->scratchMode = engine::ScratchMode::Restore;
  GameObject* balloon = Node("Balloon");
  auto* swell = Add<UpdateObjectScaleWhenDeleting>("Swell");
  swell->_smoothDeletes = {erase, restore};
  swell->target = balloon;
  swell->initialScale = 1.f;
  swell->maxScale = 3.f;
  Wake();
  Step();
  // The erasing step gives 1 and the restoring step the full 3; the larger one is taken.
  EXPECT_FLOAT_EQ(swell->TargetScale(), 3.f);
  // Only the first step's event counts.
  restore->OnDeleting.Invoke(Vector3());
  Step(10);
  EXPECT_EQ(balloon->transform()->localScale(), Vector3(1.f, 1.f, 1.f));
  erase->OnDeleting.Invoke(Vector3());
  EXPECT_TRUE(swell->isScale);
  Step(2);
  const float partway = balloon->transform()->localScale().x;
  // The running tween keeps the target it started with, so the balloon still ends at 3 and not at
  // 1.5.
  swell->maxScale = 1.5f;
  erase->OnDeleting.Invoke(Vector3());  // dropped: a tween runs
  Step(6);
  EXPECT_FALSE(swell->isScale);
  EXPECT_GT(partway, 1.f);
  EXPECT_EQ(balloon->transform()->localScale(), Vector3(3.f, 3.f, 3.f));
  // A max below the start never shrinks it below initialScale.
  swell->maxScale = 0.5f;
  // Here the erasing step gives 1 and the restoring one 0.5, and the larger wins again.
  EXPECT_FLOAT_EQ(swell->TargetScale(), 1.f);
  erase->OnDeleting.Invoke(Vector3());
  Step(8);
  EXPECT_EQ(balloon->transform()->localScale(), Vector3(1.f, 1.f, 1.f));
  EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace level_objects_test
