/*
 * Drives touch-reactive parts with simulated fingers: a press that raises a sprite's sorting
 * order, a hold that shows an object, a touch that switches a sprite, and an awaited step that
 * ends on a press inside its area. The tests build and wire their objects first, call Wake() to
 * switch the level on, then move fingers and step frames before reading the state back. The
 * awaited step runs as a task, so its tests also compare the OnFingerDown listener count around a
 * run to show that it unhooks.
 */
#include "find_sort_match/premium/tap_state_components.h"

#include "engine/input/touch.h"
#include "engine/physics/physics2d.h"
#include "tests/find_sort_match/premium/premium_visuals_fixture.h"

namespace find_sort_match_test {
namespace {

using engine::SelectableObject;
using engine::TouchInput;
using find_sort_match::ChangeOrderLayer;
using find_sort_match::ChangeStateAfterSelect;
using find_sort_match::FingerDownToChangeState;
using find_sort_match::TapToEnableSpriteRenderer;

class TapStateTest : public PremiumTest {};

TEST_F(TapStateTest, APressBringsTheSpriteItsRayHitsToTheOrderAndAMissChangesNothing) {
  SpriteRenderer* a = BoxSprite("A", {-2.f, 0.f, 0.f}, {1.f, 1.f});
  SpriteRenderer* b = BoxSprite("B", {2.f, 0.f, 0.f}, {1.f, 1.f});
  GameObject* bare = Node("Bare");  // a collider and nothing to draw
  bare->transform()->SetPosition({0.f, 3.f, 0.f});
  bare->AddComponent<engine::BoxCollider>();
  SpriteRenderer* flat = SpriteAt("Flat", {0.f, -3.f, 0.f});  // a 2D collider only: the 3D ray misses it
  flat->gameObject()->AddComponent<engine::BoxCollider2D>()->SetSize({1.f, 1.f});
  // The shared start value of 1 differs from targetOrder, so in the table 1 means untouched and 20
  // means raised.
  for (SpriteRenderer* r : {a, b, flat}) r->SetSortingOrder(1);
  auto* front = Add<ChangeOrderLayer>("Front");
  front->targetOrder = 20;
  Wake();

  // The expected orders add up from row to row, because the scene is not reset between presses: A
  // turns 20 in the first row and stays 20, while B waits at 1 until the last row hits it.
  struct Press {
    const char* what;
    Vector3 at;
    int a, b, flat;
  };
  const Press presses[] = {{"a sprite that belongs to no step", {-2.f, 0.2f, 0.f}, 20, 1, 1},
                           {"empty ground", {0.f, 0.f, 0.f}, 20, 1, 1},
                           {"a collider without a sprite", {0.f, 3.f, 0.f}, 20, 1, 1},
                           {"a 2D collider", {0.f, -3.f, 0.f}, 20, 1, 1},
                           {"another sprite", {2.f, 0.f, 0.f}, 20, 20, 1}};
  for (const Press& p : presses) {
    SCOPED_TRACE(p.what);
    Tap(p.at);
    EXPECT_EQ(a->sortingOrder(), p.a);
    EXPECT_EQ(b->sortingOrder(), p.b);
    EXPECT_EQ(flat->sortingOrder(), p.flat);
  }
  // Disabled, it hears no finger.
  a->SetSortingOrder(1);
  // A was put back to 1 just before, so a press that still got through would show as 20.
  front->SetEnabled(false);
  Tap({-2.f, 0.f, 0.f});
  EXPECT_EQ(a->sortingOrder(), 1);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(TapStateTest, TheObjectShowsFromTheFirstFrameOfTheHoldUntilTheRelease) {
  SpriteRenderer* held = BoxSprite("Held", {}, {1.f, 1.f});
  auto* selectable = held->gameObject()->AddComponent<SelectableObject>();
  GameObject* shown = Node("Shown");
  shown->SetActive(false);
  auto* show = Add<ChangeStateAfterSelect>("Show");
  show->selectable = selectable;
  show->go = shown;
  auto* empty = Add<ChangeStateAfterSelect>("Empty");  // no object to show: does nothing
  empty->selectable = selectable;
  Wake();

  fingers->Down(0, ScreenOf({}));
  Step();
  EXPECT_TRUE(selectable->isSelected());
  EXPECT_TRUE(shown->activeSelf());
  // Ten more held frames show that the object stays active for the length of the hold, not just
  // for the frame of the press.
  Step(10);
  EXPECT_TRUE(shown->activeSelf());
  fingers->Up(0);
  Step();
  EXPECT_FALSE(shown->activeSelf());
  // A hold of something else, with the object not selected, shows nothing.
  selectable->Deselect();
  // The explicit Deselect() above makes this case independent of whether the selection outlives
  // the first release.
  fingers->Down(0, ScreenOf({3.f, 3.f, 0.f}));
  Step(3);
  EXPECT_FALSE(shown->activeSelf());
  fingers->Up(0);
  Step();
  EXPECT_EQ(Problems(), 0);
}

// Wires one press step to a 2 x 2 area centred on (0, 2), so x from -1 to 1 and y from 1 to 3
// count as inside.
class FingerDownStateTest : public TapStateTest {
 protected:
  void SetUp() override {
    TapStateTest::SetUp();
    step = Add<FingerDownToChangeState>("Press");
    step->targetArea = Area("Parcel", {0.f, 2.f, 0.f}, {2.f, 2.f});
    Wake();
    // Read after Wake(), so handlers hooked up while the level wakes belong to the baseline and a
    // running step shows as exactly one more.
    listeners = TouchInput::OnFingerDown.Count();
  }

  FingerDownToChangeState* step = nullptr;
  std::size_t listeners = 0;
};

TEST_F(FingerDownStateTest, OnlyAPressInsideCountsAndASecondRunEndsAtItsFirstTest) {
  // The step hooks its handler as soon as it is started: the count is already one higher before
  // any frame is stepped.
  Task<> run = Run(step);
  EXPECT_EQ(TouchInput::OnFingerDown.Count(), listeners + 1);
  // Pressed outside and moved in: the press position is what counts.
  fingers->Down(0, ScreenOf({0.f, -2.f, 0.f})).Move(0, ScreenOf({0.f, 2.f, 0.f}), 3).Up(0, 6);
  Step(8);
  EXPECT_FALSE(step->completed);
  EXPECT_FALSE(run.IsCompleted());
  fingers->Down(0, ScreenOf({0.5f, 2.5f, 0.f}));
  Step();
  // The press sets the flag in its own frame, but the task ends only a frame later, when the wait
  // tests the flag again.
  EXPECT_TRUE(step->completed);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(TouchInput::OnFingerDown.Count(), listeners);
  fingers->Up(0);
  Step();

  // The flag is still set from the first run, and a new run does not clear it. The task even so
  // needs one frame to reach its first test, and then leaves the listener count at the baseline.
  Task<> again = Run(step);
  EXPECT_FALSE(again.IsCompleted());
  Step();
  EXPECT_TRUE(again.IsCompletedSuccessfully());
  EXPECT_EQ(TouchInput::OnFingerDown.Count(), listeners);
}

TEST_F(FingerDownStateTest, ACancelledWaitEndsCancelledAndHearsNoMorePresses) {
  Task<> run = Run(step);
  Step(2);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step->Completed());
  EXPECT_EQ(TouchInput::OnFingerDown.Count(), listeners);
  // This tap lands in the centre of the area, so only the missing handler can explain why the flag
  // stays false.
  Tap({0.f, 2.f, 0.f});
  EXPECT_FALSE(step->completed);
}

TEST_F(TapStateTest, ATouchOnTheObjectSetsTheSpriteOnceToTheGivenState) {
  for (bool enable : {true, false}) {
    SCOPED_TRACE(enable ? "enable" : "disable");
    // The two stickers stay in the scene together, four units apart, so each tap reaches only its
    // own.
    const float x = enable ? -2.f : 2.f;
    SpriteRenderer* sticker = BoxSprite(enable ? "Lit" : "Dimmed", {x, 0.f, 0.f}, {1.f, 1.f});
    sticker->gameObject()->AddComponent<SelectableObject>();
    SpriteRenderer* shine = SpriteAt(enable ? "LitShine" : "DimmedShine", {x, 0.f, 0.f});
    // Starts in the opposite state, so that the tap has something to change.
    shine->SetEnabled(!enable);
    auto* tap = sticker->gameObject()->AddComponent<TapToEnableSpriteRenderer>();
    tap->spriteRenderer = shine;
    tap->enable = enable;
    // The root is woken in the first pass only; the second pass adds its objects to a level that
    // is already running.
    if (!root->activeSelf()) Wake();
    Step(2);
    // The test never assigns selectable: the component has to find the one on its own object.
    EXPECT_EQ(tap->selectable.get(), sticker->gameObject()->GetComponent<SelectableObject>());
    Tap({x, 0.f, 0.f});
    EXPECT_EQ(shine->enabled(), enable);
    // Once per life: put back and touched again, it stays as it is put.
    shine->SetEnabled(!enable);
    Tap({x, 0.f, 0.f});
    EXPECT_EQ(shine->enabled(), !enable);
  }
  EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace find_sort_match_test
