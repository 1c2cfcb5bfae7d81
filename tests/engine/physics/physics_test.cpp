/*
 * Casts rays at box colliders and checks which ones count as hits, in what order they come back,
 * how turning, scaling and shifting a box changes its reach, and which body and transform a hit
 * reports. Boxes come from one helper that places them in the fixture's world, and the rays run
 * along +z. Tests that loop over cases reset the world at the start of each pass, since a box left
 * from the pass before could be hit instead.
 */
#include "engine/physics/physics.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Physics;
using engine::Ray;
using engine::RaycastHit;
using engine::Vector3;

class PhysicsTest : public engine::testing::WorldTest {};

// Leaves the collider's size at its default, which the expected distances below take to be one
// unit a side.
BoxCollider* Cube(const char* name, Vector3 position) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(position);
  return go->AddComponent<BoxCollider>();
}

TEST_F(PhysicsTest, RayLengthAndLayerMaskLimitHits) {
  // Box faces are half a unit in front of their centres.
  struct Case {
    float faceDistance;
    int layer;
    // Bit n of the mask lets layer n through: 1 << 8 admits only layer 8, and its complement
    // admits every layer but that one.
    int mask;
    bool hit;
  } cases[] = {
      {59.f, 0, Physics::DefaultRaycastLayers, true},
      {60.f, 0, Physics::DefaultRaycastLayers, true},
      {61.f, 0, Physics::DefaultRaycastLayers, false},
      {10.f, 8, ~(1 << 8), false},
      {10.f, 8, 1 << 8, true},
      {10.f, 2, Physics::DefaultRaycastLayers, false},  // "Ignore Raycast"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faceDistance);
    engine::testing::ResetWorld();
    BoxCollider* box = Cube("box", {0, 0, c.faceDistance + 0.5f});
    box->gameObject()->SetLayer(c.layer);
    RaycastHit hit;
    // The length limit of 60 is inclusive: a face at 60 (centre at 60.5) is hit, one at 61 is not.
    EXPECT_EQ(Physics::Raycast(Ray({0, 0, 0}, Vector3::forward()), hit, 60.f, c.mask), c.hit);
    if (c.hit) {
      EXPECT_EQ(hit.collider, box);
      EXPECT_NEAR(hit.distance, c.faceDistance, 1e-4f);
      EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
    }
  }
}

TEST_F(PhysicsTest, NearestFirstAndRotationAndScaleCount) {
  // The farther box is made first, so creation order alone would give the wrong result.
  BoxCollider* far = Cube("far", {0, 0, 20});
  BoxCollider* near = Cube("near", {0, 0, 10});
  auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider, near);
  EXPECT_EQ(hits[1].collider, far);

  // A unit box turned 45 degrees about z reaches sqrt(0.5) along x; scaled by 2 in x, twice that.
  BoxCollider* diamond = Cube("diamond", {0, 0, 30});
  diamond->transform()->SetEulerAngles({0, 0, 45});
  near->SetEnabled(false);
  far->gameObject()->SetActive(false);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(Ray({0.69f, 0, 0}, {0, 0, 1}), hit));
  EXPECT_FALSE(Physics::Raycast(Ray({0.72f, 0, 0}, {0, 0, 1}), hit));
  diamond->transform()->SetLocalScale({2, 1, 1});
  diamond->transform()->SetEulerAngles({0, 0, 0});
  // The centre is scaled too: 0.25 becomes 0.5, and with a half width of 1 the box spans x from
  // -0.5 to 1.5.
  diamond->center = {0.25f, 0, 0};
  EXPECT_TRUE(Physics::Raycast(Ray({1.4f, 0, 0}, {0, 0, 1}), hit));
  EXPECT_FALSE(Physics::Raycast(Ray({-0.6f, 0, 0}, {0, 0, 1}), hit));
  // The hit at x = 1.4 had filled this struct, so a null collider shows that a miss clears it.
  EXPECT_EQ(hit.collider, nullptr);
  // Starting inside a box does not hit it.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 30}, {0, 0, 1}), hit));
}

TEST_F(PhysicsTest, HitNamesTheBodyOfItsColliderAndTakesItsTransform) {
  enum class BodyOn { Object, Parent, None };
  for (BodyOn where : {BodyOn::Object, BodyOn::Parent, BodyOn::None}) {
    SCOPED_TRACE(static_cast<int>(where));
    engine::testing::ResetWorld();
    GameObject* holder = GameObject::Create("holder");
    BoxCollider* box = Cube("box", {0, 0, 5});
    box->transform()->SetParent(holder->transform(), true);
    // Stays null when no body is added, which is then what the hit must report.
    engine::Rigidbody* body = nullptr;
    if (where == BodyOn::Object) body = box->gameObject()->AddComponent<engine::Rigidbody>();
    if (where == BodyOn::Parent) body = holder->AddComponent<engine::Rigidbody>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, Vector3::forward()), hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody, body);
    // A body on the parent makes the hit report the parent's transform; otherwise it is the box's
    // own.
    EXPECT_EQ(hit.transform(), where == BodyOn::Parent ? holder->transform() : box->transform());
  }
}

}  // namespace
