/*
 * Checks slots on their own, without running a drag step: when a slot contains a point, when it
 * frees itself, how an object snaps and how the drop ray finds a slot. Objects are placed straight
 * through their transforms. Containment, snapping and ray tests call the method and read the
 * result at once, while self-freeing happens in frame updates, so that test needs Wake and then
 * Step before it looks.
 */
#include "mechanics/slots/drop_slots.h"

#include <vector>

#include "tests/mechanics/slots/slots_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::DragTarget;
using mechanics::TargetArea;

struct ContainCase {
  const char* name;
  float slotDepth;
  Vector2 point;
  bool inside;
};

TEST_F(SlotsTest, ASlotContainsItsBoxBordersIncludedOnlyAtDepthZero) {
  TargetArea* slot = Slot("Slot", {2.f, 1.f, 0.f}, "a");
  EXPECT_EQ(slot->size, Vector2(1.f, 1.f));
  // The slot is 1 by 1 around (2, 1), so x runs from 1.5 to 2.5 and y from 0.5 to 1.5. That puts
  // (2.5, 0.5) exactly on a corner and 2.501 just past the edge.
  const std::vector<ContainCase> cases = {
      {"centre", 0.f, {2.f, 1.f}, true},
      {"corner on the border", 0.f, {2.5f, 0.5f}, true},
      {"left border", 0.f, {1.5f, 1.f}, true},
      {"just outside x", 0.f, {2.501f, 1.f}, false},
      {"just outside y", 0.f, {2.f, 1.501f}, false},
      {"off depth 0 contains not even the centre", 0.1f, {2.f, 1.f}, false},
      {"behind the camera plane neither", -1.f, {2.f, 1.f}, false},
  };
  for (const ContainCase& c : cases) {
    SCOPED_TRACE(c.name);
    slot->transform()->SetPosition({2.f, 1.f, c.slotDepth});
    EXPECT_EQ(slot->ContainWorldPosition(c.point), c.inside);
  }
  slot->transform()->SetPosition({0.f, 0.f, 0.f});
  // The size is read at each call: half of 4 by 2 reaches (-2, 1) from the origin, but not y =
  // 1.1.
  slot->size = {4.f, 2.f};
  EXPECT_TRUE(slot->ContainWorldPosition({-2.f, 1.f}));
  EXPECT_FALSE(slot->ContainWorldPosition({0.f, 1.1f}));
}

TEST_F(SlotsTest, ASlotFreesItselfTheFrameAfterItsObjectLeavesAndStaysFree) {
  TargetArea* slot = Slot("Slot", {0.f, 2.f, 0.f}, "a", false);
  GameObject* box = Labelled("Box", {0.f, 2.f, 0.f}, "a");
  slot->containedObject = box->transform();
  slot->objectLabel = "a";
  Wake();
  Step(2);
  EXPECT_FALSE(slot->isEmpty);
  EXPECT_EQ(slot->objectLabel, "a");

  // One unit up is beyond the half height of 0.5, so the next update finds the object outside.
  box->transform()->SetPosition({0.f, 3.f, 0.f});
  Step();
  EXPECT_TRUE(slot->isEmpty);
  EXPECT_EQ(slot->objectLabel, "");
  // The reference outlives the freeing, so isEmpty tells whether a slot is free, not
  // containedObject.
  EXPECT_EQ(slot->containedObject.get(), box->transform());

  // Back inside with no step placing it: still free.
  box->transform()->SetPosition({0.f, 2.f, 0.f});
  Step(2);
  EXPECT_TRUE(slot->isEmpty);
  EXPECT_EQ(slot->objectLabel, "");

  // A slot with nothing recorded is left as content set it.
  TargetArea* bare = Slot("Bare", {3.f, 3.f, 0.f}, "b", false);
  Step(2);
  EXPECT_FALSE(bare->isEmpty);
}

TEST_F(SlotsTest, SnapPositionKeepsXAndYAndGoesToDepthZero) {
  GameObject* box = Labelled("Box", {1.5f, -2.f, 3.f}, "a");
  box->GetComponent<DragTarget>()->SnapPosition();
  EXPECT_EQ(box->transform()->position(), Vector3(1.5f, -2.f, 0.f));
}

TEST_F(SlotsTest, TheZeroLengthDropRayReportsTheSlotUnderThePoint) {
  TargetArea* slot = Slot("Slot", {2.f, 2.f, 0.f}, "a");
  Wake();
  engine::Component* stepObject = Node("Step")->transform();
  EXPECT_EQ(mechanics::SlotOf(mechanics::CastAlongForward(*stepObject, {2.3f, 1.7f}, 5.f, kSlotMask)), slot);
  EXPECT_EQ(mechanics::SlotOf(mechanics::CastAlongForward(*stepObject, {0.f, 0.f}, 5.f, kSlotMask)), nullptr);
  // Another layer sees no slot.
  EXPECT_EQ(mechanics::SlotOf(mechanics::CastAlongForward(*stepObject, {2.f, 2.f}, 5.f, 1 << 9)), nullptr);
  // A collider that is no slot gives no slot.
  GameObject* wall = Node("Wall");
  // The wall shares the slot layer, so the mask lets it through and the null result comes from its
  // having no TargetArea.
  wall->SetLayer(kSlotLayer);
  wall->transform()->SetPosition({-3.f, 0.f, 0.f});
  wall->AddComponent<engine::BoxCollider2D>();
  EXPECT_EQ(mechanics::SlotOf(mechanics::CastAlongForward(*stepObject, {-3.f, 0.f}, 5.f, kSlotMask)),
            nullptr);
}

}  // namespace
}  // namespace mechanics_test
