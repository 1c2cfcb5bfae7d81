/*
 * Pins down how box, polygon and composite areas answer containment, selection, occupation and
 * intersection. World points are tested directly, while screen points are first projected through
 * the main camera. The two paths follow different rules, for boxes in depth and for composites in
 * how members combine, so many tests ask both about the same point. Intersection depends on
 * physics contacts, so those checks advance frames after moving anything.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "scripting/areas/box_area.h"
#include "scripting/areas/polygon_area.h"
#include "scripting/core/step_errors.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {
namespace {

using engine::Vector2;
using engine::Vector3;
using namespace scripting;

class AreasTest : public StepTest {
 protected:
  // The level is awake before a test adds anything, so an area comes up as soon as it is added.
  // The collider test relies on this.
  void SetUp() override {
    StepTest::SetUp();
    Wake();
  }

  // The default size of 1 by 1 reaches 0.5 to each side of the position, which is the basis for
  // the numbers in these tests.
  BoxArea* Box(const std::string& name, Vector3 position, Vector2 size = {1.f, 1.f}) {
    GameObject* go = Node(name);
    go->transform()->SetPosition(position);
    auto* area = go->AddComponent<BoxArea>();
    area->SetSize(size);
    return area;
  }
  // The screen point over a world point, as the main camera sees it.
  Vector2 Screen(Vector2 world) const {
    Vector3 s = mainCamera->WorldToScreenPoint(Vector3(world.x, world.y, 0.f));
    return {s.x, s.y};
  }
};

// One row per box of size 1 by 1. At (2, 3) it spans x 1.5 to 2.5 and y 2.5 to 3.5, so (2.4, 3.4)
// is inside, x = 2.6 is outside, and the corner (2.5, 3.5) counts as inside. In the scaled row the
// half width stays 0.5, so x = 0.8 misses although a doubled box would reach 1.
struct BoxCase {
  const char* name;
  Vector3 areaPosition;
  Vector3 scale;
  Vector2 point;
  bool world;  // ContainsWorldSpace
  // ContainsScreenPosition through the main camera (at z = -10, looking along +z); not asked on an
  // edge, which the camera's float round trip cannot hit exactly.
  std::optional<bool> screen;
};

// The world test ignores depth, scale and rotation; the screen test is a ray against a flat box at
// the area's depth, so a box behind the camera is missed.
const BoxCase kBoxes[] = {
    {"inside", {2.f, 3.f, 0.f}, {1.f, 1.f, 1.f}, {2.4f, 3.4f}, true, true},
    {"outside in x", {2.f, 3.f, 0.f}, {1.f, 1.f, 1.f}, {2.6f, 3.f}, false, false},
    {"outside in y", {2.f, 3.f, 0.f}, {1.f, 1.f, 1.f}, {2.f, 2.4f}, false, false},
    {"on the edge", {2.f, 3.f, 0.f}, {1.f, 1.f, 1.f}, {2.5f, 3.5f}, true, {}},
    {"deep", {2.f, 3.f, 40.f}, {1.f, 1.f, 1.f}, {2.4f, 3.4f}, true, true},
    {"behind the camera", {2.f, 3.f, -20.f}, {1.f, 1.f, 1.f}, {2.4f, 3.4f}, true, false},
    {"scaled: size stays unscaled", {0.f, 0.f, 0.f}, {2.f, 2.f, 1.f}, {0.8f, 0.f}, false, false},
};

TEST_F(AreasTest, BoxContainment) {
  for (const BoxCase& c : kBoxes) {
    SCOPED_TRACE(c.name);
    BoxArea* area = Box(c.name, c.areaPosition);
    area->transform()->SetLocalScale(c.scale);
    EXPECT_EQ(area->ContainsWorldSpace(c.point), c.world);
    // An empty optional skips the screen check for that row; it does not mean that a miss is
    // expected.
    if (c.screen) {
      EXPECT_EQ(area->ContainsScreenPosition(Screen(c.point), mainCamera), *c.screen);
    }
    // Keeps boxes of earlier rows from staying live beside later ones.
    area->gameObject()->SetActive(false);
  }
}

TEST_F(AreasTest, BoxMakesItsTriggerButKeepsAContentCollider) {
  BoxArea* made = Box("Made", {0.f, 0.f, 0.f}, {2.f, 3.f});
  ASSERT_NE(made->boxCollider.get(), nullptr);
  EXPECT_TRUE(made->boxCollider->isTrigger());
  EXPECT_EQ(made->trans.get(), made->transform());

  // A content collider keeps its own size, so collider and rectangle disagree.
  GameObject* go = Node("Given");
  // The object is switched off while the collider is assigned, so the area finds it on waking and
  // has no need to make its own.
  go->SetActive(false);
  auto* own = go->AddComponent<engine::BoxCollider2D>();
  own->SetSize({4.f, 4.f});
  auto* given = go->AddComponent<BoxArea>();
  given->boxCollider = own;
  go->SetActive(true);
  EXPECT_EQ(given->Collider(), own);
  EXPECT_EQ(own->size(), Vector2(4.f, 4.f));
  // The rectangle still has its small default size and ends before x = 1.5, while the 4 wide
  // collider reaches 2.
  EXPECT_FALSE(given->ContainsWorldSpace({1.5f, 0.f}));
  EXPECT_TRUE(own->OverlapPoint({1.5f, 0.f}));

  // Unlike waking, an explicit SetSize writes to the collider too, so both now reach 2.5 and agree
  // again.
  given->SetSize({5.f, 5.f});
  EXPECT_EQ(own->size(), Vector2(5.f, 5.f));
  EXPECT_TRUE(given->ContainsWorldSpace({1.5f, 0.f}));

  // The scaled collider grows with its object; the rectangle does not.
  made->transform()->SetLocalScale({2.f, 2.f, 1.f});
  // The collider is 2 wide, so at scale 2 it reaches x = 2 and holds 1.8; the rectangle still ends
  // at 1.
  EXPECT_TRUE(made->boxCollider->OverlapPoint({1.8f, 0.f}));
  EXPECT_FALSE(made->ContainsWorldSpace({1.8f, 0.f}));
}

// The target has only x and y. The starting depth of 5 must become 0 and not be kept.
TEST_F(AreasTest, MoveBoxAreaGoesToItsTargetAtDepthZero) {
  BoxArea* area = Box("Area", {1.f, 1.f, 5.f});
  area->targetPos = {-3.f, 2.f};
  area->MoveBoxArea();
  EXPECT_EQ(area->Center(), Vector3(-3.f, 2.f, 0.f));
}

TEST_F(AreasTest, CompositeRules) {
  BoxArea* left = Box("Left", {-2.f, 0.f, 0.f});
  BoxArea* right = Box("Right", {2.f, 0.f, 0.f});
  auto* composite = Node("Composite")->AddComponent<CompositeArea>();
  composite->areas = {left, right};

  // World points: any active member. Screen points: every member.
  EXPECT_TRUE(composite->ContainsWorldSpace({2.f, 0.f}));
  // Right holds x = 2 but Left ends at -1.5, so the rule that every member must agree fails.
  EXPECT_FALSE(composite->ContainsScreenPosition(Screen({2.f, 0.f}), mainCamera));
  EXPECT_EQ(composite->Center(), Vector3(0.f, 0.f, 0.f));
  // A composite has no collider of its own and hands out that of its first member.
  EXPECT_EQ(composite->Collider(), left->Collider());

  // Overlapping members: a point in both passes the screen test; the members' activity is not asked.
  BoxArea* wide = Box("Wide", {1.f, 0.f, 0.f}, {4.f, 1.f});
  composite->areas = {right, wide};
  EXPECT_TRUE(composite->ContainsScreenPosition(Screen({2.f, 0.f}), mainCamera));
  right->SetActive(false);
  EXPECT_TRUE(composite->ContainsScreenPosition(Screen({2.f, 0.f}), mainCamera));
  EXPECT_TRUE(composite->ContainsWorldSpace({2.f, 0.f}));  // still in the active wide one
  wide->SetActive(false);
  EXPECT_FALSE(composite->ContainsWorldSpace({2.f, 0.f}));

  // With no members, "every" holds for any screen point and "any" holds for no world point, so the
  // two tests give opposite answers.
  composite->areas.clear();
  EXPECT_TRUE(composite->ContainsScreenPosition(Screen({9.f, 9.f}), mainCamera));
  EXPECT_FALSE(composite->ContainsWorldSpace({0.f, 0.f}));
  EXPECT_EQ(composite->Collider(), nullptr);
}

TEST_F(AreasTest, OccupySwitchesOffEveryMemberHoldingThePoint) {
  BoxArea* a = Box("A", {0.f, 0.f, 0.f}, {2.f, 2.f});
  BoxArea* b = Box("B", {0.5f, 0.f, 0.f}, {2.f, 2.f});
  BoxArea* c = Box("C", {0.5f, 0.f, 0.f}, {0.4f, 0.4f});
  BoxArea* far = Box("Far", {5.f, 0.f, 0.f});
  auto* composite = Node("Composite")->AddComponent<CompositeArea>();
  // The order matters: c misses the point and sits between two members that hold it, so the scan
  // must neither stop at the first hit nor at the first miss.
  composite->areas = {a, c, b, far};

  // A spans x from -1 to 1 and holds the point. B starts exactly at -0.5, and an edge counts as
  // inside. C spans only 0.3 to 0.7.
  composite->Occupy({-0.5f, 0.f});
  EXPECT_FALSE(a->Active());
  EXPECT_FALSE(b->Active());
  EXPECT_TRUE(c->Active());
  EXPECT_TRUE(far->Active());
  EXPECT_FALSE(composite->ContainsWorldSpace({-0.5f, 0.f}));
  EXPECT_TRUE(composite->ContainsWorldSpace({0.5f, 0.f}));  // c is still live there

  far->Occupy({100.f, 100.f});  // the position is not used
  EXPECT_FALSE(far->Active());
}

// A member that leads back to the asking composite counts as holding nothing, while the other
// members keep working, and the calls must return and not recurse without end.
TEST_F(AreasTest, ACompositeLeadingBackToItselfIsRefusedAndHoldsNothingThroughTheCycle) {
  BoxArea* box = Box("Box", {0.f, 0.f, 0.f}, {2.f, 2.f});
  auto* self = Node("Self")->AddComponent<CompositeArea>();
  self->areas = {self, box};
  EXPECT_TRUE(self->ContainsWorldSpace({0.5f, 0.f}));  // the sound member still counts
  EXPECT_FALSE(self->ContainsWorldSpace({5.f, 0.f}));
  // The refused member holds no point, which is enough to fail the rule that every member must
  // hold it.
  EXPECT_FALSE(self->ContainsScreenPosition(Screen({0.5f, 0.f}), mainCamera));
  // The collider comes from the first member, and here that is the refused one; box is not used in
  // its place.
  EXPECT_EQ(self->Collider(), nullptr);
  EXPECT_EQ(self->Center(), box->Center());
  EXPECT_FALSE(self->Intersect(box));
  self->Occupy({0.5f, 0.f});
  EXPECT_FALSE(box->Active());
  // Seven calls have met the cycle by now, yet the log holds a single error.
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1) << "reported once";
  EXPECT_TRUE(
      log->Contains(engine::LogLevel::Error,
                    "CompositeArea on \"Self\": areas lead back to the area itself through \"Self\""));

  // Through another composite: each refuses the member that leads back to it.
  box->SetActive(true);
  log->Clear();
  auto* outer = Node("Outer")->AddComponent<CompositeArea>();
  auto* inner = Node("Inner")->AddComponent<CompositeArea>();
  outer->areas = {inner};
  inner->areas = {outer, box};
  // Outer refuses inner as a whole, so the box is out of reach although inner holds it. Inner
  // refuses only outer and still finds its own box.
  EXPECT_FALSE(outer->ContainsWorldSpace({0.5f, 0.f}));
  EXPECT_TRUE(inner->ContainsWorldSpace({0.5f, 0.f}));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "CompositeArea on \"Outer\""));

  // A member shared by two branches is no cycle.
  log->Clear();
  auto* left = Node("Left")->AddComponent<CompositeArea>();
  auto* right = Node("Right")->AddComponent<CompositeArea>();
  auto* both = Node("Both")->AddComponent<CompositeArea>();
  left->areas = {box};
  right->areas = {box};
  // Box is reached twice but never from itself, so a cycle check must follow the current path and
  // not merely note areas already seen.
  both->areas = {left, right};
  EXPECT_TRUE(both->ContainsWorldSpace({0.5f, 0.f}));
  EXPECT_TRUE(both->ContainsScreenPosition(Screen({0.5f, 0.f}), mainCamera));
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0);
}

TEST_F(AreasTest, ScreenSelectionCountsOnlyTheFirstHit) {
  BoxArea* area = Box("Area", {0.f, 0.f, 0.f}, {2.f, 2.f});
  EXPECT_TRUE(area->IsSelectedByScreenPosition(Screen({0.5f, 0.f}), mainCamera));
  EXPECT_FALSE(area->IsSelectedByScreenPosition(Screen({3.f, 0.f}), mainCamera));

  // A collider nearer the camera at the same point is reported first and hides the area.
  GameObject* cover = Node("Cover");
  // The camera is at z = -10 and looks along +z, so -1 is in front of the area at 0 and, further
  // down, +1 is behind it.
  cover->transform()->SetPosition({0.f, 0.f, -1.f});
  cover->AddComponent<engine::BoxCollider2D>();
  EXPECT_FALSE(area->IsSelectedByScreenPosition(Screen({0.f, 0.f}), mainCamera));
  // At x = 0.8 the point is past the cover but still within the area, which reaches 1.
  EXPECT_TRUE(area->IsSelectedByScreenPosition(Screen({0.8f, 0.f}), mainCamera));
  cover->transform()->SetPosition({0.f, 0.f, 1.f});
  EXPECT_TRUE(area->IsSelectedByScreenPosition(Screen({0.f, 0.f}), mainCamera));

  EXPECT_THROW(area->IsSelectedByScreenPosition({0.f, 0.f}, nullptr), std::invalid_argument);
}

TEST_F(AreasTest, PolygonUsesItsCollider) {
  GameObject* go = Node("Triangle");
  go->transform()->SetPosition({1.f, 1.f, 3.f});
  auto* collider = go->AddComponent<engine::PolygonCollider2D>();
  // Shifted by the object to (1, 1), the triangle's long side runs along x + y = 4: (1.4, 1.4)
  // sums to 2.8 and is inside, (2.4, 2.4) sums to 4.8 and is outside.
  collider->SetPoints({{0.f, 0.f}, {2.f, 0.f}, {0.f, 2.f}});
  auto* area = go->AddComponent<PolygonArea>();
  area->polygonCollider = collider;

  EXPECT_TRUE(area->ContainsWorldSpace({1.4f, 1.4f}));
  EXPECT_FALSE(area->ContainsWorldSpace({2.4f, 2.4f}));
  EXPECT_TRUE(area->ContainsScreenPosition(Screen({1.4f, 1.4f}), mainCamera));
  EXPECT_FALSE(area->ContainsScreenPosition(Screen({2.4f, 2.4f}), mainCamera));
  // This is the middle of the bounding box, which spans 1 to 3 on both axes. The centroid would be
  // near 1.67.
  EXPECT_NEAR(area->Center().x, 2.f, 1e-4f);
  EXPECT_NEAR(area->Center().y, 2.f, 1e-4f);
  EXPECT_TRUE(area->IsSelectedByScreenPosition(Screen({1.4f, 1.4f}), mainCamera));
  // The origin lies outside the triangle, so the position plays no part here either.
  area->Occupy({});
  EXPECT_FALSE(area->Active());

  auto* empty = Node("Empty")->AddComponent<PolygonArea>();
  // Asking for a missing collider gives null, but a containment test on it throws.
  EXPECT_EQ(empty->Collider(), nullptr);
  EXPECT_THROW(empty->ContainsWorldSpace({0.f, 0.f}), UnassignedReferenceException);
}

TEST_F(AreasTest, AreasIntersectThroughTheirColliders) {
  BoxArea* moving = Box("Moving", {5.f, 0.f, 0.f});
  // Contacts need a body on at least one side. A kinematic one stays where the test puts it.
  moving->gameObject()->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  BoxArea* still = Box("Still", {0.f, 0.f, 0.f});
  auto* composite = Node("Composite")->AddComponent<CompositeArea>();
  composite->areas = {still};
  Step(3);
  EXPECT_FALSE(moving->Intersect(still));
  moving->transform()->SetPosition({0.5f, 0.f, 0.f});
  // Contacts are refreshed by the physics step, so the new position shows only after some frames.
  Step(3);
  EXPECT_TRUE(moving->Intersect(still));
  EXPECT_TRUE(still->Intersect(moving));
  // The composite answers through the collider of its only member.
  EXPECT_TRUE(composite->Intersect(moving));
  EXPECT_FALSE(moving->Intersect(nullptr));
}

}  // namespace
}  // namespace scripting_test
