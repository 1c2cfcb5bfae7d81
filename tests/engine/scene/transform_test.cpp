#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/testing/world_test.h"
#include "engine/tween/tweens.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public engine::testing::WorldTest {};

TEST_F(TransformTest, WorldAndLocalUnderRotatedScaledParent) {
  GameObject* p = GameObject::Create("p");
  p->transform()->SetPosition({1, 0, 0});
  p->transform()->SetLocalEulerAngles({0, 0, 90});
  p->transform()->SetLocalScale({2, 2, 2});
  GameObject* c = GameObject::Create("c");
  c->transform()->SetParent(p->transform(), false);
  c->transform()->SetLocalPosition({1, 0, 0});
  // Scaled by 2, rotated 90 degrees about z, moved by (1,0,0).
  ExpectNear(c->transform()->position(), {1, 2, 0});
  ExpectNear(p->transform()->InverseTransformPoint({1, 2, 0}), {1, 0, 0});
  ExpectNear(c->transform()->right(), {0, 1, 0});
  EXPECT_EQ(c->transform()->eulerAngles().z, 90.f);

  // Re-parenting keeps the world pose when asked.
  c->transform()->SetParent(nullptr, true);
  ExpectNear(c->transform()->position(), {1, 2, 0});
  EXPECT_EQ(c->transform()->localEulerAngles().z, 90.f);
  ExpectNear(c->transform()->localScale(), {2, 2, 2});

  c->transform()->SetPosition({0, 0, 0});
  c->transform()->SetParent(p->transform(), true);
  ExpectNear(c->transform()->position(), {0, 0, 0});
  ExpectNear(c->transform()->localPosition(), {0, 0.5f, 0});
}

TEST_F(TransformTest, TranslateRotateAround) {
  GameObject* g = GameObject::Create("g");
  g->transform()->SetLocalEulerAngles({0, 0, 90});
  g->transform()->Translate({1, 0, 0});  // along its own right, which points up
  ExpectNear(g->transform()->position(), {0, 1, 0});
  g->transform()->Translate({1, 0, 0}, engine::Space::World);
  ExpectNear(g->transform()->position(), {1, 1, 0});
  g->transform()->RotateAround({0, 0, 0}, {0, 0, 1}, 90);
  ExpectNear(g->transform()->position(), {-1, 1, 0});
  EXPECT_EQ(g->transform()->eulerAngles().z, 180.f);
  g->transform()->Rotate({0, 0, 45});
  EXPECT_EQ(g->transform()->eulerAngles().z, 225.f);
}

TEST_F(TransformTest, RectTransformAnchoredPosition) {
  GameObject* canvas = GameObject::CreateUI("canvas");
  auto* cr = static_cast<engine::RectTransform*>(canvas->transform());
  cr->SetSizeDelta({1080, 1920});
  GameObject* item = GameObject::CreateUI("item");
  item->transform()->SetParent(canvas->transform(), false);
  auto* r = static_cast<engine::RectTransform*>(item->transform());
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({0, 0});
  r->SetAnchoredPosition({100, 50});
  // Anchored to the bottom-left corner of a centred 1080x1920 parent.
  ExpectNear(r->localPosition(), {-440, -910, 0});
  EXPECT_EQ(r->anchoredPosition(), engine::Vector2(100, 50));
  // The child anchored to the bottom-left corner follows it when the parent grows.
  cr->SetSizeDelta({1000, 2000});
  EXPECT_EQ(r->anchoredPosition(), engine::Vector2(100, 50));
  ExpectNear(r->localPosition(), {-400, -950, 0});
  cr->SetSizeDelta({1080, 1920});
  r->SetAnchorMax({1, 0});
  r->SetSizeDelta({-20, 100});
  EXPECT_FLOAT_EQ(r->rect().width, 1060.f);
  EXPECT_EQ(r->offsetMin(), engine::Vector2(110, 0));
}

// World poses are kept between reads: each must still follow every change up the chain.
TEST_F(TransformTest, WorldPosesFollowChangesAnywhereUpTheChain) {
  GameObject* g = GameObject::Create("G");
  GameObject* p = GameObject::Create("P");
  GameObject* c = GameObject::Create("C");
  p->transform()->SetParent(g->transform(), false);
  c->transform()->SetParent(p->transform(), false);
  c->transform()->SetLocalPosition({1, 0, 0});
  ExpectNear(c->transform()->position(), {1, 0, 0});
  g->transform()->SetPosition({10, 0, 0});
  ExpectNear(c->transform()->position(), {11, 0, 0});
  p->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  ExpectNear(c->transform()->position(), {10, 1, 0});
  g->transform()->SetLocalScale({2, 2, 2});
  ExpectNear(c->transform()->position(), {10, 2, 0});
  ExpectNear(p->transform()->InverseTransformPoint({10, 2, 0}), {1, 0, 0});
  GameObject* other = GameObject::Create("Other");
  other->transform()->SetPosition({0, -5, 0});
  c->transform()->SetParent(other->transform(), false);
  ExpectNear(c->transform()->position(), {1, -5, 0});
  c->transform()->SetParent(p->transform(), true);
  ExpectNear(c->transform()->position(), {1, -5, 0});  // the world pose kept across a new parent

  // A child's world-position tween whose parent moves while it runs still ends on its target.
  c->transform()->SetPosition({0, 0, 0});
  engine::Tweens::Move(c->transform(), {4, 4, 0}, 1.f);
  Step(30);
  g->transform()->SetPosition({-3, 7, 0});
  p->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 45));
  Step(40);
  ExpectNear(c->transform()->position(), {4, 4, 0});
}

// A root's kept inverse serves its children's world writes only while no write of any kind moved
// the root since: a tween of the root's own (the tweens' shortcut), an anchored position, a copy.
TEST_F(TransformTest, ChildWritesSeeTheirRootMovedInAnyWay) {
  GameObject* p = GameObject::Create("P");
  GameObject* c = GameObject::Create("C");
  c->transform()->SetParent(p->transform(), false);
  p->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 30));
  engine::Tweens::Move(p->transform(), {6, -2, 0}, 0.5f);  // updated before the child's, each frame
  engine::Tweens::Move(c->transform(), {4, 4, 0}, 1.f);
  // A child's world position from the poses themselves, not from any kept matrix.
  auto worldOf = [](GameObject* child) {
    const engine::Transform* t = child->transform();
    const engine::Transform* up = t->parent();
    return up->localPosition() + up->localRotation() * Vector3::Scale(up->localScale(), t->localPosition());
  };
  auto childWorld = [&worldOf, c] { return worldOf(c); };
  Step(20);
  ExpectNear(childWorld(), c->transform()->position());
  Step(41);
  ExpectNear(p->transform()->position(), {6, -2, 0});
  ExpectNear(childWorld(), {4, 4, 0});

  GameObject* canvas = GameObject::CreateUI("Canvas");
  GameObject* item = GameObject::Create("Item");
  item->transform()->SetParent(canvas->transform(), false);
  item->transform()->SetPosition({1, 1, 0});
  auto* rect = static_cast<engine::RectTransform*>(canvas->transform());
  rect->SetAnchoredPosition({5, 0});
  item->transform()->SetPosition({1, 1, 0});
  ExpectNear(item->transform()->localPosition(),
             {1 - rect->localPosition().x, 1 - rect->localPosition().y, 0});

  GameObject* copy = engine::Object::Instantiate(p);
  copy->transform()->GetChild(0)->SetPosition({0, 0, 0});
  ExpectNear(worldOf(copy->transform()->GetChild(0)->gameObject()), {0, 0, 0});
  p->transform()->SetLocalScale({2, 2, 2});
  c->transform()->SetPosition({1, 1, 0});
  ExpectNear(childWorld(), {1, 1, 0});
}

}  // namespace
