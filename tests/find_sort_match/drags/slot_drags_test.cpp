/*
 * Drives the slot-dragging steps with simulated fingers and checks what a release leads to: a snap
 * that completes the run, or an object left where it was dropped. A test builds objects, slots and
 * steps under a sleeping level, wakes it once their fields are set, starts a run and then carries
 * an object while stepping frames by hand. State is read between frames because a snap marks
 * itself at the release and finishes only some frames later. The table tests rebuild the level
 * after each row, so no claimed slot, sound count or finished step reaches the next one.
 */
#include "find_sort_match/drags/slot_drags.h"

#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/sprite.h"
#include "tests/mechanics/slots/slots_fixture.h"

namespace find_sort_match_test {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using find_sort_match::DisableLeanSelectible;
using find_sort_match::DragInMultiTarget;
using find_sort_match::DragInOrder;
using find_sort_match::DragToSelectArea;
using find_sort_match::MoveToStartPosition;
using find_sort_match::SyncPosition;
using mechanics::TargetArea;

// Labelled unit objects that the touch selection picks (2D box) and that carry a 3D box for the
// steps' own pick and their snaps; slots on their own layer.
class SlotDragTest : public mechanics_test::SlotsTest {
 protected:
  GameObject* Item(const std::string& name, const Vector3& at, const std::string& label) {
    GameObject* go = Labelled(name, at, label);
    go->AddComponent<engine::BoxCollider>();
    return go;
  }
  // The area is passed in because this step snaps to one fixed place, while the steps built below
  // look for a slot through a layer mask.
  DragInOrder* Order(GameObject* item, scripting::BoxArea* area) {
    auto* step = Add<DragInOrder>("Order " + item->name());
    step->targetArea = area;
    step->targetTransform = item->transform();
    step->selectable = item->GetComponent<engine::SelectableObject>();
    step->boxCollider = item->GetComponent<engine::BoxCollider>();
    step->tweenDuration = 0.5f;
    step->nameMusic = "snap";
    return step;
  }
  DragToSelectArea* Select(GameObject* item) {
    auto* step = Add<DragToSelectArea>("Select " + item->name());
    step->targetTransform = item->transform();
    step->selectable = item->GetComponent<engine::SelectableObject>();
    step->snapDuration = 0.25f;
    step->startDragSound = "start";
    step->endDragSound = "end";
    step->nameMusic = "snap";
    // Two separate masks: the slots are looked for on their own layer, the object to drag on layer
    // bit 0.
    step->layerMask = kSlotMask;
    step->dragTargetLayerMask = 1;
    return step;
  }
  DragInMultiTarget* Multi(GameObject* item) {
    auto* step = Add<DragInMultiTarget>("Multi " + item->name());
    step->targetTransform = item->transform();
    step->selectable = item->GetComponent<engine::SelectableObject>();
    step->snapDuration = 0.25f;
    step->pickSound = "pick";
    step->dropSound = "drop";
    step->snapSound = "snap";
    step->layerMask = kSlotMask;
    step->spriteRenderer = Look("Look", item);
    // The reference is given a ready sprite, so the swap at the end of a run can be checked by
    // comparing pointers.
    step->sprite = engine::AssetRef<engine::Sprite>(
        "sprites/done", engine::Sprite::Create("done", {16.f, 16.f}, engine::Rect(0.f, 0.f, 16.f, 16.f)));
    return step;
  }
  static Vector3 At(const GameObject* go) { return go->transform()->position(); }
  // A fresh, sleeping level for the next case of a table.
  void Clear() {
    engine::Object::Destroy(root);
    Step();
    // The new root sleeps so that the next row can fill in its fields before Wake() initialises
    // the steps. The records are emptied below so that each row counts its sounds and haptics from
    // zero.
    root = GameObject::Create("Level");
    root->SetActive(false);
    audio.calls.clear();
    platform::Haptics::Reset();
  }
};

TEST_F(SlotDragTest, DragInOrderSnapsOnceOnAReleaseInsideAndCompletesAfterTheTween) {
  scripting::BoxArea* area = Area("Home", {3.f, 0.f, 0.f}, {2.f, 2.f});
  GameObject* item = Item("Item", {-2.f, -2.f, 0.f}, "x");
  DragInOrder* step = Order(item, area);
  Wake();
  // Waking alone records the object's position as the start; no run or press is needed.
  EXPECT_EQ(step->startPos, Vector2(-2.f, -2.f));
  engine::Task<> run = Run(step);
  Step();

  // A release outside leaves the object where the drag left it; the press point is the new start.
  Carry({-1.8f, -2.1f, 0.f}, {{0.f, 0.f, 0.f}});
  EXPECT_NEAR(step->startPos.x, -1.8f, 1e-3f);
  EXPECT_NEAR(step->startPos.y, -2.1f, 1e-3f);
  EXPECT_FALSE(step->inside);
  EXPECT_FALSE(step->isSnap);
  EXPECT_EQ(audio.Count("play snap"), 0);

  // While the area is inactive, being over it does not count.
  area->SetActive(false);
  Carry(At(item), {{3.f, 0.f, 0.f}});
  EXPECT_FALSE(step->inside);
  EXPECT_FALSE(step->isSnap);
  area->SetActive(true);

  // The area spans 2 to 4 in x and -1 to 1 in y, so this point is inside but off centre, and
  // ending at (3, 0) later proves that the tween moved the object. The finger stays down to show
  // that `inside` is already set before the release.
  Carry(At(item), {{3.2f, 0.3f, 0.f}}, false);
  EXPECT_EQ(item->transform()->localScale(), Vector3(1.05f, 1.05f, 1.05f));
  EXPECT_TRUE(step->inside);
  fingers->Up(0);
  Step();
  EXPECT_EQ(item->transform()->localScale(), Vector3::one());
  EXPECT_TRUE(step->isSnap);
  EXPECT_FALSE(item->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_EQ(audio.Count("play snap"), 1);
  // A second release during the snap starts nothing.
  step->selectable->Select();
  // The handler is called directly, with the object selected again first, so that a missing
  // selection is not what stops it. The sound count staying at 1 shows that no second snap began.
  step->FingerUpHandler(nullptr);
  EXPECT_EQ(audio.Count("play snap"), 1);

  Step(25);  // half a second is 30 frames
  EXPECT_FALSE(step->completed);
  EXPECT_FALSE(run.IsCompleted());
  // With the frame of the release this makes 1 + 25 + 8 = 34 frames, past the 30 of the tween; the
  // check before it stood at 26.
  Step(8);
  EXPECT_TRUE(step->completed);
  EXPECT_FALSE(step->isSnap);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(At(item), Vector3(3.f, 0.f, 0.f));
  // The run's end switches the collider off for good.
  EXPECT_FALSE(item->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_EQ(Problems(), 0);
}

TEST_F(SlotDragTest, MoveToStartPositionSendsBackOnlyObjectsWithinFiveUnitsOfTheirArea) {
  struct Case {
    const char* name;
    Vector3 at;
    bool sentBack;
  };
  // Distance is measured in x and y only: the first row is 5 away in the plane, but with its z of
  // 2 it would be about 5.39 away and stay put. The limit itself counts as within, and the
  // diagonal row is 3 across and 4 up, again exactly 5.
  const std::vector<Case> cases = {
      {"exactly 5 away", {8.f, 0.f, 2.f}, true},
      {"5.01 away", {8.01f, 0.f, 2.f}, false},
      {"on the area", {3.f, 0.f, 2.f}, true},
      {"5 away diagonally", {6.f, 4.f, 2.f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripting::BoxArea* area = Area("Home", {3.f, 0.f, 0.f}, {2.f, 2.f});
    GameObject* item = Item("Item", c.at, "x");
    DragInOrder* order = Order(item, area);
    auto* step = Add<MoveToStartPosition>("Back");
    step->gameObjects = {order};
    Wake();
    // Written after Wake(), which would otherwise replace it with the object's own position. The
    // snap flag is raised by hand to show that it neither blocks the move back nor is cleared by
    // it.
    order->startPos = {-1.f, -2.f};
    order->isSnap = true;
    engine::Task<> run = Run(step);
    EXPECT_TRUE(run.IsCompletedSuccessfully());  // at once, not after the tween
    // Longer than the 30 frames of the order's tween, so a move that was started has ended. An
    // object sent back lands at z 0, since the start holds only x and y; one left alone keeps its
    // z of 2.
    Step(40);
    EXPECT_EQ(At(item), c.sentBack ? Vector3(-1.f, -2.f, 0.f) : c.at);
    EXPECT_TRUE(order->isSnap);
    EXPECT_FALSE(order->completed);
    Clear();
  }
}

TEST_F(SlotDragTest, DragToSelectAreaReleaseTable) {
  struct Case {
    const char* name;
    Vector3 slotAt;
    const char* group;
    Vector3 releaseAt;
    bool snaps;
  };
  // Claiming a slot and snapping to it are separate: the second and fourth rows claim the slot
  // while held, yet do not snap on release. In the fourth the slot's position is (0, 0), the same
  // value `dropPos` has when there is no drop position.
  const std::vector<Case> cases = {
      {"own group", {2.f, 2.f, 0.f}, "red", {2.2f, 1.9f, 0.f}, true},
      {"another group", {2.f, 2.f, 0.f}, "blue", {2.f, 2.f, 0.f}, false},
      {"no slot", {2.f, 2.f, 0.f}, "red", {-2.f, 2.f, 0.f}, false},
      {"own group at the origin", {0.f, 0.f, 0.f}, "red", {0.1f, 0.1f, 0.f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TargetArea* slot = Slot("Slot", c.slotAt, c.group);
    GameObject* item = Item("Item", {0.f, -3.f, 0.f}, "red");
    DragToSelectArea* step = Select(item);
    Wake();
    engine::Task<> run = Run(step);
    Step();

    Tap({3.f, -3.f, 0.f});  // beside the object: no pick
    EXPECT_FALSE(step->isSelected);
    EXPECT_EQ(audio.Count("play start"), 0);

    Carry(At(item), {c.releaseAt}, false);
    EXPECT_TRUE(step->isSelected);
    EXPECT_EQ(audio.Count("play start"), 1);
    EXPECT_EQ(Haptics(platform::HapticStrength::Medium), 1);
    EXPECT_EQ(item->transform()->localScale(), Vector3(1.05f, 1.05f, 1.05f));
    // A shortcut that holds for this table only: the products are 4.4, 4, -4 and 0, so just the
    // "no slot" row is negative. It is not a general overlap test.
    const bool overSlot = c.releaseAt.x * c.slotAt.x >= 0.f;
    if (overSlot) {  // claimed, whatever its group
      EXPECT_FALSE(slot->isEmpty);
      EXPECT_EQ(slot->objectLabel, "red");
      EXPECT_EQ(slot->containedObject.get(), item->transform());
      EXPECT_EQ(step->currentArea.get(), slot);
    }
    fingers->Up(0);
    Step();
    EXPECT_FALSE(step->isSelected);
    EXPECT_FALSE(step->selectable->isSelected());
    EXPECT_EQ(item->transform()->localScale(), Vector3::one());
    EXPECT_EQ(step->completed, c.snaps);
    EXPECT_EQ(step->isSnap, c.snaps);
    EXPECT_EQ(step->selectable->enabled(), !c.snaps);
    // The two sounds exclude each other: a failed release plays "end", a snap plays "snap"
    // instead.
    EXPECT_EQ(audio.Count("play end"), c.snaps ? 0 : 1);
    EXPECT_EQ(audio.Count("play snap"), c.snaps ? 1 : 0);
    // The snap lasts 0.25 seconds, or 15 frames, so 20 are enough to finish it.
    Step(20);
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.snaps);
    if (c.snaps) {
      EXPECT_EQ(At(item), c.slotAt);
      EXPECT_FALSE(step->isSnap);
      EXPECT_FALSE(item->GetComponent<engine::BoxCollider>()->enabled());
    } else {
      // The press was at the object's own centre, so the object ends at the finger's last point
      // with no grab offset to add.
      EXPECT_NEAR(At(item).x, c.releaseAt.x, 1e-3f);
    }
    Clear();
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(SlotDragTest, LeavingTheClaimedSlotOverATakenOneForgetsTheDropPosition) {
  TargetArea* own = Slot("Own", {2.f, 2.f, 0.f}, "red");
  // Same group as the object but already occupied, so only its being taken can keep it from being
  // claimed.
  TargetArea* taken = Slot("Taken", {-2.f, 2.f, 0.f}, "red", false);
  GameObject* item = Item("Item", {0.f, -3.f, 0.f}, "red");
  DragToSelectArea* step = Select(item);
  Wake();
  engine::Task<> run = Run(step);
  Step();
  Carry(At(item), {{2.f, 2.f, 0.f}}, false);
  EXPECT_EQ(step->dropPos, Vector2(2.f, 2.f));
  fingers->Move(0, ScreenOf({-2.f, 2.f, 0.f}));
  // Some frames are needed here, since the slot left behind frees itself rather than being freed
  // at the moment of the move.
  Step(3);
  EXPECT_EQ(step->dropPos, Vector2());
  EXPECT_TRUE(own->isEmpty);  // freed by itself once left
  EXPECT_EQ(taken->objectLabel, "");
  fingers->Up(0);
  Step();
  EXPECT_FALSE(step->completed);
  EXPECT_EQ(audio.Count("play end"), 1);
  EXPECT_FALSE(run.IsCompleted());
}

TEST_F(SlotDragTest, DragInMultiTargetReleaseTable) {
  struct Case {
    const char* name;
    Vector3 slotAt;
    const char* group;
    Vector3 releaseAt;
    bool snaps;
  };
  const std::vector<Case> cases = {
      {"own group", {2.f, 2.f, 0.f}, "a", {2.1f, 2.1f, 0.f}, true},
      {"another group", {2.f, 2.f, 0.f}, "b", {2.f, 2.f, 0.f}, false},
      {"no slot", {2.f, 2.f, 0.f}, "a", {-2.f, 1.f, 0.f}, false},
      {"own group at the origin", {0.f, 0.f, 0.f}, "a", {0.f, 0.1f, 0.f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slot("Slot", c.slotAt, c.group);
    GameObject* item = Item("Item", {0.f, -3.f, 0.f}, "a");
    DragInMultiTarget* step = Multi(item);
    Wake();
    engine::Task<> run = Run(step);
    Step();
    Carry(At(item), {c.releaseAt}, false);
    EXPECT_EQ(audio.Count("play pick"), 1);
    EXPECT_EQ(item->transform()->localScale(), Vector3(1.05f, 1.05f, 1.05f));
    fingers->Up(0);
    Step();
    // Unlike DragToSelectArea, this step plays its drop sound on every release, and a snap adds
    // its own sound to it.
    EXPECT_EQ(audio.Count("play drop"), 1);
    EXPECT_EQ(step->isSnap, c.snaps);
    if (c.snaps) {
      EXPECT_FALSE(item->GetComponent<engine::BoxCollider>()->enabled());
      // A second release during the snap starts nothing.
      step->selectable->Select();
      step->FingerUpHandler(nullptr);
      EXPECT_EQ(audio.Count("play snap"), 1);
      EXPECT_FALSE(step->complete);
    }
    Step(20);
    EXPECT_EQ(step->complete, c.snaps);
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.snaps);
    if (c.snaps) {
      EXPECT_EQ(At(item), c.slotAt);
      // The collider is off only during the snap and comes back afterwards; what keeps the
      // finished object from being picked again is the disabled selectable.
      EXPECT_TRUE(item->GetComponent<engine::BoxCollider>()->enabled());
      EXPECT_FALSE(step->selectable->enabled());
      EXPECT_EQ(step->spriteRenderer->sprite(), step->sprite.get());
    } else {
      EXPECT_EQ(step->spriteRenderer->sprite(), nullptr);
    }
    Clear();
  }
}

TEST_F(SlotDragTest, ACancelledMultiTargetRunStillSwapsTheSpriteAndSwitchesTheSelectableOff) {
  GameObject* item = Item("Item", {0.f, -3.f, 0.f}, "a");
  DragInMultiTarget* step = Multi(item);
  Wake();
  engine::Task<> run = Run(step);
  Step();
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  // Cancelling still runs the closing work of the step, although no snap ever took place. Code
  // that cancels a run must expect the finished sprite and a disabled selectable.
  EXPECT_FALSE(step->selectable->enabled());
  EXPECT_EQ(step->spriteRenderer->sprite(), step->sprite.get());
  // The handlers went with the run.
  step->selectable->SetEnabled(true);
  Carry(At(item), {{1.f, 1.f, 0.f}});
  EXPECT_EQ(audio.Count("play pick"), 0);
}

TEST_F(SlotDragTest, DisableLeanSelectibleAndSyncPosition) {
  GameObject* a = Item("A", {0.f, -3.f, 0.f}, "a");
  GameObject* b = Item("B", {1.f, -3.f, 0.f}, "b");
  auto* disable = Add<DisableLeanSelectible>("Disable");
  disable->leanSelectables = {a->GetComponent<engine::SelectableObject>(),
                              b->GetComponent<engine::SelectableObject>()};
  auto* follower = Add<SyncPosition>("Follower");
  follower->target = a->transform();
  Wake();
  // The task is already complete when Run() returns; no frame is stepped in between.
  EXPECT_TRUE(Run(disable).IsCompletedSuccessfully());
  EXPECT_FALSE(a->GetComponent<engine::SelectableObject>()->enabled());
  EXPECT_FALSE(b->GetComponent<engine::SelectableObject>()->enabled());

  a->transform()->SetPosition({2.f, 3.f, 7.f});
  follower->transform()->SetPosition({0.f, 0.f, -4.f});
  // The follower has no run: one frame of the awake level is enough. It takes x and y from the
  // target and sets z to 0, keeping neither the target's 7 nor its own -4.
  Step();
  EXPECT_EQ(follower->transform()->position(), Vector3(2.f, 3.f, 0.f));
}

}  // namespace
}  // namespace find_sort_match_test
