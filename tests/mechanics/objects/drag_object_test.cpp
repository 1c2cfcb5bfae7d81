/*
 * Exercises a component that restyles an object's renderers when its selectable is picked up and
 * sends the object home when it is let go. Fields are set before Wake because the start scales and
 * rotations are recorded at the first enabling. Selection then comes from scripted fingers or from
 * direct Select and Deselect calls, and stepping frames lets the tweens and the return advance.
 * Checks made just before and just after a tween's end pin down the order of restyling, return and
 * look swap.
 */
#include "mechanics/objects/drag_object.h"

#include <vector>

#include "engine/render/sorting_layer.h"
#include "engine/tween/tweens.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::DragObject;

// A cup with a resting look (tilted by -30 degrees) and a held look, sent home to (0, -3).
class DragObjectTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    engine::SortingLayer::Define(DragObject::kHeldLayer);  // a project layer the content defines
    cup = Pickable("Cup", {2.f, 1.f, 0.f});
    rest = Look("Rest", cup);
    rest->transform()->SetLocalEulerAngles({0.f, 0.f, -30.f});
    held = Look("Held", cup);
    // Starts hidden so the pair begins in the resting state that HeldLook tells apart from the
    // held one.
    held->gameObject()->SetActive(false);
    home = Node("Home");
    home->transform()->SetPosition({0.f, -3.f, 0.f});
    drag = cup->AddComponent<DragObject>();
    drag->selectable = cup->GetComponent<engine::SelectableObject>();
    // The order matters: index 0 is the resting look and index 1 the held one, and the recorded
    // start lists use the same indices.
    drag->spriteRenderers = {rest, held};
    drag->scaleAfterSelect = 1.5f;
    drag->rotateAfterSelect = 20.f;
    drag->returnOnDeselect = true;
    drag->startPoint = home->transform();
    drag->changeAfterReturn = true;
  }
  Vector3 Cup() const { return cup->transform()->position(); }
  // Both conditions must hold, so a false result could also mean both looks are showing. Tests
  // that expect the resting look therefore check it separately.
  bool HeldLook() const { return held->gameObject()->activeSelf() && !rest->gameObject()->activeSelf(); }

  GameObject* cup = nullptr;
  GameObject* home = nullptr;
  engine::SpriteRenderer* rest = nullptr;
  engine::SpriteRenderer* held = nullptr;
  DragObject* drag = nullptr;
};

TEST_F(DragObjectTest, PickUpLiftsAndTiltsOnThePickUpLayerAndShowsTheHeldLook) {
  Wake();
  EXPECT_EQ(drag->startRotations[0], Vector3(0.f, 0.f, 330.f));  // normalised to 0..360
  EXPECT_EQ(drag->startScales[1], Vector3::one());
  // Passing false leaves the finger down, so the selection outlasts the call.
  Press(Cup(), {}, false);
  EXPECT_TRUE(drag->selectable->isSelected());
  EXPECT_EQ(rest->sortingLayerName(), "PickUp");
  EXPECT_EQ(held->sortingLayerName(), "PickUp");
  EXPECT_TRUE(HeldLook());
  Step(31);  // 0.5 s, linear
  EXPECT_NEAR(rest->transform()->localScale().x, 1.5f, 1e-4f);
  // The turn is added to each renderer's own start angle: 330 + 20 = 350 here, and 0 + 20 = 20 for
  // the held look.
  EXPECT_NEAR(rest->transform()->localEulerAngles().z, 350.f, 1e-2f);
  EXPECT_NEAR(held->transform()->localEulerAngles().z, 20.f, 1e-2f);
  EXPECT_EQ(Cup(), Vector3(2.f, 1.f, 0.f));  // the component never moves it while held
}

TEST_F(DragObjectTest, ReleaseKeepsTheHeldLookUntilTheReturnHasEnded) {
  Wake();
  Press(Cup(), {}, false);
  Step(31);
  fingers->Up(0);
  Step();
  EXPECT_FALSE(drag->selectable->isSelected());
  // The sorting layer goes back in the release frame, while the look waits for the return to end.
  EXPECT_EQ(rest->sortingLayerName(), "Default");
  // With the release frame this makes 26 frames, about 0.43 s, so the cup is still on its way; the
  // 8 further frames below carry it past 0.5 s.
  Step(25);
  EXPECT_TRUE(HeldLook());
  EXPECT_GT(Vector3::Distance(Cup(), home->transform()->position()), 0.1f);
  Step(8);
  EXPECT_FALSE(HeldLook());
  EXPECT_TRUE(rest->gameObject()->activeSelf());
  EXPECT_EQ(Cup(), home->transform()->position());
  EXPECT_NEAR(rest->transform()->localScale().x, 1.f, 1e-4f);
  EXPECT_NEAR(rest->transform()->localEulerAngles().z, 330.f, 1e-2f);
}

TEST_F(DragObjectTest, WithoutChangeAfterReturnTheLookSwapsBackAtOnce) {
  drag->changeAfterReturn = false;
  Wake();
  Press(Cup());
  Step();
  EXPECT_FALSE(HeldLook());
  EXPECT_TRUE(rest->gameObject()->activeSelf());
  Step(31);
  EXPECT_EQ(Cup(), home->transform()->position());
}

TEST_F(DragObjectTest, PickingUpAgainDuringTheReturnStopsItWhereItIs) {
  Wake();
  Press(Cup());
  Step(10);
  const Vector3 caught = Cup();
  // Guards the test: had the return already ended, the cup would stay still for the wrong reason.
  ASSERT_NE(caught, home->transform()->position());
  Press(caught, {}, false);
  // Longer than a whole return, so one that was still running would have shifted the cup.
  Step(40);
  EXPECT_EQ(Cup(), caught);
  EXPECT_TRUE(HeldLook());
}

TEST_F(DragObjectTest, OneOrThreeRenderersAreRestyledButNeverSwapped) {
  // One and three sit on either side of two, the count for which the looks are swapped.
  for (int count : {1, 3}) {
    SCOPED_TRACE(count);
    GameObject* item = Pickable("Item" + std::to_string(count), {-2.f, 2.f, 0.f});
    item->SetActive(false);  // set up before its first enabling
    std::vector<engine::SpriteRenderer*> looks;
    for (int i = 0; i < count; ++i) looks.push_back(Look("Look" + std::to_string(i), item));
    auto* d = item->AddComponent<DragObject>();
    d->selectable = item->GetComponent<engine::SelectableObject>();
    d->spriteRenderers.assign(looks.begin(), looks.end());
    d->scaleAfterSelect = 1.f;
    Wake();
    item->SetActive(true);
    d->selectable->Select();
    for (engine::SpriteRenderer* r : looks) {
      EXPECT_EQ(r->sortingLayerName(), "PickUp");
      EXPECT_TRUE(r->gameObject()->activeSelf());
    }
    d->selectable->Deselect();
    Step();
    for (engine::SpriteRenderer* r : looks) {
      EXPECT_EQ(r->sortingLayerName(), "Default");
      EXPECT_TRUE(r->gameObject()->activeSelf());
    }
    // The next item is placed at the same spot, so this one is switched off first.
    item->SetActive(false);
  }
}

TEST_F(DragObjectTest, StartLooksAreRecordedOnceAtTheFirstEnabling) {
  Wake();
  drag->SetEnabled(false);
  // A second recording would show up below as a start scale of 2 or as extra list entries.
  rest->transform()->SetLocalScale({2.f, 2.f, 1.f});
  drag->SetEnabled(true);
  EXPECT_EQ(drag->startScales.size(), 2u);
  EXPECT_EQ(drag->startScales[0], Vector3::one());
}

TEST_F(DragObjectTest, DisabledOrPausedItIgnoresItsSelectableAndResumeReleasesOnce) {
  Wake();
  drag->SetEnabled(false);
  drag->selectable->Select();
  EXPECT_EQ(rest->sortingLayerName(), "Default");
  // Deselected before enabling again, so the next press begins from an unselected state.
  drag->selectable->Deselect();
  drag->SetEnabled(true);

  Press(Cup(), {}, false);
  ASSERT_TRUE(HeldLook());
  // Pausing deselects and turns the collider off but leaves the held look, since the release is
  // not handled until Resume.
  drag->Pause();
  EXPECT_FALSE(drag->selectable->isSelected());
  EXPECT_FALSE(cup->GetComponent<engine::BoxCollider2D>()->enabled());
  fingers->Up(0);
  Step(40);
  EXPECT_TRUE(HeldLook());  // no release handling while paused
  EXPECT_EQ(Cup(), Vector3(2.f, 1.f, 0.f));
  Press(Cup(), {}, false);
  EXPECT_FALSE(drag->selectable->isSelected());  // cannot be picked
  fingers->Up(0);
  Step();

  drag->Resume();
  EXPECT_TRUE(cup->GetComponent<engine::BoxCollider2D>()->enabled());
  // Resume carries out the outstanding release, and 32 frames are enough for the 0.5 s return and
  // the swap after it.
  Step(32);
  EXPECT_FALSE(HeldLook());
  EXPECT_EQ(Cup(), home->transform()->position());
  Press(Cup(), {}, false);
  EXPECT_TRUE(HeldLook());  // hooked again
}

TEST_F(DragObjectTest, DefaultParamsTakeTheObjectsOwnSelectableAndRenderers) {
  GameObject* box = Pickable("Box", {0.f, 0.f, 0.f});
  engine::SpriteRenderer* look = Look("Look", box);
  GameObject* spot = Node("Spot");
  auto* d = box->AddComponent<DragObject>();
  d->SetDefaultParams(spot);
  EXPECT_EQ(d->selectable.get(), box->GetComponent<engine::SelectableObject>());
  ASSERT_EQ(d->spriteRenderers.size(), 1u);
  EXPECT_EQ(d->spriteRenderers[0].get(), look);
  EXPECT_EQ(look->sortingOrder(), 50);
  EXPECT_EQ(d->selectDuration, 0.2f);
  EXPECT_EQ(d->releaseDuration, 0.2f);
  EXPECT_EQ(d->scaleAfterSelect, 1.f);
  EXPECT_TRUE(d->returnOnDeselect);
  EXPECT_EQ(d->startPoint.get(), spot->transform());

  Look("Second", box);
  // Two entries rather than three show that a repeated call replaces the list instead of adding to
  // it.
  d->SetDefaultParams(spot);
  EXPECT_EQ(d->spriteRenderers.size(), 2u);
}

}  // namespace
}  // namespace mechanics_test
