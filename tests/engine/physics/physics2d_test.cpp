/*
 * Builds small 2D scenes, advances them in fixed steps of 0.02 seconds, and checks spatial
 * queries, body motion and contact callbacks. A typical test places colliders, adds bodies where
 * something should move, steps the world and then reads positions, queries or what listeners
 * recorded. Queries answer from the current transforms even between steps, whereas IsTouching
 * answers from the last step, and this decides where a test has to step first. Several listeners
 * write through pointers into variables of the test, so those pointers must be set before the
 * first contact.
 */
#include "engine/physics/physics2d.h"

#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::GameObject;
using engine::Physics2D;
using engine::PolygonCollider2D;
using engine::Rigidbody2D;
using engine::RigidbodyType2D;
using engine::Vector2;
using engine::Vector3;

// At 0.02 seconds a step, 50 steps make one second, which is how the step counts below turn into
// expected distances.
class Physics2DTest : public engine::testing::WorldTest {
 protected:
  // One fixed step per frame.
  void StepPhysics(int steps = 1) { engine::Runtime::StepFrames(steps, 0.02f); }
};

BoxCollider2D* Box(const char* name, Vector3 position, Vector2 size = {1, 1}) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(position);
  auto* box = go->AddComponent<BoxCollider2D>();
  box->SetSize(size);
  return box;
}

TEST_F(Physics2DTest, ZeroLengthRaysArePointQueries) {
  // The box covers x from 1.5 to 2.5 and y from 2.5 to 3.5, so the origin at x = 2.6 is just
  // outside it.
  BoxCollider2D* box = Box("box", {2, 3, 0});
  struct Case {
    Vector2 origin, direction;
    float distance;
    bool hit;
  } cases[] = {
      {{2.4f, 3.4f}, {0, 0}, Physics2D::kInfinity, true},  // zero direction
      {{2.4f, 3.4f}, {1, 0}, 0.f, true},                   // zero distance
      {{2.4f, 3.4f}, {0, 0}, 5.f, true},
      {{2.6f, 3.0f}, {0, 0}, Physics2D::kInfinity, false},
      {{0.0f, 0.0f}, {0, 0}, 5.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin.ToString());
    auto hit = Physics2D::Raycast(c.origin, c.direction, c.distance);
    EXPECT_EQ(static_cast<bool>(hit), c.hit);
    if (c.hit) {
      EXPECT_EQ(hit.collider, box);
      // With no length to travel, the hit can only be at the origin itself, at distance 0, even
      // when the given distance is infinite.
      EXPECT_EQ(hit.point, c.origin);
      EXPECT_EQ(hit.distance, 0.f);
    }
    // A ray without length and a point query must give the same answer for hits and for misses.
    EXPECT_EQ(Physics2D::OverlapPoint(c.origin) == box, c.hit);
  }
}

TEST_F(Physics2DTest, RaysReportTheNearestFirstAndRespectLayers) {
  // The far box is made first, so hits returned in order of creation would fail the check.
  BoxCollider2D* far = Box("far", {6, 0, 0});
  BoxCollider2D* near = Box("near", {3, 0, 0});
  BoxCollider2D* hidden = Box("hidden", {1.5f, 0, 0}, {0.5f, 0.5f});
  // The hidden box stands in front of the others, from x = 1.25 to 1.75, and only its layer can
  // keep it out of a result.
  hidden->gameObject()->SetLayer(8);
  // The mask has every bit set except that of layer 8.
  auto hits = Physics2D::RaycastAll({0, 0}, {1, 0}, 10.f, ~(1 << 8));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider, near);
  // The near box is centred on 3 with half width 0.5, so its left face is at 2.5.
  EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
  EXPECT_EQ(hits[0].normal, Vector2(-1, 0));
  EXPECT_EQ(hits[1].collider, far);
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).collider, hidden);
  // The ray ends at x = 1, short of the first face at 1.25.
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 1.f));
  // A ray starting inside a collider reports it first, at distance 0.
  EXPECT_EQ(Physics2D::Raycast({3, 0}, {1, 0}).collider, near);
}

TEST_F(Physics2DTest, PointQueriesPreferTheLowestDepthAndFollowMovedTransforms) {
  // Both boxes cover the same area and differ only in z, so depth alone decides which one comes
  // first.
  BoxCollider2D* back = Box("back", {0, 0, 5});
  BoxCollider2D* front = Box("front", {0, 0, -1});
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.2f}), front);
  EXPECT_EQ(Physics2D::OverlapPointAll({0.2f, 0.2f}), (std::vector<Collider2D*>{front, back}));
  // No step follows the move, so the query itself has to bring the collider up to date.
  front->transform()->SetPosition({10, 0, -1});
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.2f}), back);
  EXPECT_TRUE(front->OverlapPoint({10.4f, 0.4f}));
  front->transform()->SetLocalScale({2, 2, 1});
  // Twice the scale makes the half width 1, so the box now reaches from 9 to 11 in x and contains
  // 10.9.
  EXPECT_TRUE(front->OverlapPoint({10.9f, 0.9f}));
  // A disabled collider drops out of its own point test as well as the world query.
  front->SetEnabled(false);
  EXPECT_FALSE(front->OverlapPoint({10, 0}));
  EXPECT_EQ(Physics2D::OverlapPoint({10, 0}), nullptr);
}

TEST_F(Physics2DTest, ShapesAndAreaQueries) {
  GameObject* go = GameObject::Create("l");
  auto* poly = go->AddComponent<PolygonCollider2D>();
  // An L shape: concave, so split into pieces.
  poly->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  auto* circle = GameObject::Create("c")->AddComponent<CircleCollider2D>();
  circle->transform()->SetPosition({5, 0, 0});
  EXPECT_TRUE(poly->OverlapPoint({0.5f, 1.5f}));
  EXPECT_TRUE(poly->OverlapPoint({1.5f, 0.5f}));
  // This point is in the notch of the L. It lies inside the bounds but outside the shape, so a
  // test against the bounds alone would be wrong.
  EXPECT_FALSE(poly->OverlapPoint({1.5f, 1.5f}));
  EXPECT_EQ(poly->bounds().min(), Vector3(0, 0, 0));
  EXPECT_EQ(poly->bounds().max(), Vector3(2, 2, 0));
  // The circle reaches from 5 to 5.5. A query circle of radius 0.5 at 5.9 starts at 5.4 and
  // overlaps it; at 6.1 it starts at 5.6 and misses.
  EXPECT_EQ(Physics2D::OverlapCircle({5.9f, 0}, 0.5f), circle);
  EXPECT_EQ(Physics2D::OverlapCircle({6.1f, 0}, 0.5f), nullptr);
  EXPECT_EQ(Physics2D::OverlapArea({1.2f, 1.2f}, {1.8f, 1.8f}), nullptr);
  EXPECT_EQ(Physics2D::OverlapAreaAll({-1, -1}, {6, 1}).size(), 2u);
  // The query box is thin and tall, from y = 0.5 to 2.5, so it passes through the notch and
  // reaches the lower arm of the L.
  EXPECT_EQ(Physics2D::OverlapBox({1.5f, 1.5f}, {0.2f, 2}, 0), poly);
}

TEST_F(Physics2DTest, AReleasedBodyFallsAndLandsOnAStaticCollider) {
  // The top of the ground is at y = 0, so a crate of height 1 comes to rest with its centre at
  // 0.5.
  Box("ground", {0, -0.5f, 0}, {10, 1});
  BoxCollider2D* crate = Box("crate", {0, 5, 0});
  auto* rb = crate->gameObject()->AddComponent<Rigidbody2D>();
  // A static body takes no part in falling, so the crate hangs in place until its type changes.
  rb->SetBodyType(RigidbodyType2D::Static);
  StepPhysics(10);
  EXPECT_EQ(crate->transform()->position(), Vector3(0, 5, 0));

  rb->SetBodyType(RigidbodyType2D::Dynamic);
  StepPhysics(10);
  EXPECT_LT(crate->transform()->position().y, 4.9f);
  EXPECT_LT(rb->velocity().y, 0.f);
  // Another 150 steps are three seconds, enough for the crate to land and for its speed to die
  // away.
  StepPhysics(150);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(rb->velocity().y, 0.f, 0.05f);
  EXPECT_NEAR(crate->transform()->position().x, 0.f, 1e-4f);
}

TEST_F(Physics2DTest, BodiesHonourGravityScaleImpulsesAndConstraints) {
  auto* a = GameObject::Create("a")->AddComponent<Rigidbody2D>();
  a->SetGravityScale(0);
  a->SetMass(2);
  a->AddForce({4, 0}, engine::ForceMode2D::Impulse);
  // An impulse acts at once, with no step needed: 4 divided by the mass of 2 gives a speed of 2.
  EXPECT_EQ(a->velocity(), Vector2(2, 0));
  auto* b = GameObject::Create("b")->AddComponent<Rigidbody2D>();
  // This body keeps its gravity, so only the frozen axis holds its y at 0.
  b->SetConstraints(engine::RigidbodyConstraints2D::FreezePositionY);
  b->SetVelocity({1, 0});
  // After one second a has moved 2 units at speed 2 and b 1 unit at speed 1.
  StepPhysics(50);
  EXPECT_NEAR(a->transform()->position().x, 2.f, 1e-3f);
  EXPECT_EQ(a->transform()->position().y, 0.f);
  EXPECT_EQ(b->transform()->position().y, 0.f);
  EXPECT_NEAR(b->transform()->position().x, 1.f, 1e-3f);
}

// Records the contact callbacks it hears, with the fixed step they came in.
class Listener : public engine::Behaviour {
 public:
  // Both pointers are borrowed from the test and read without a null check, so they must be set
  // before a callback can arrive, and their targets must live as long as callbacks can.
  std::vector<std::string>* out = nullptr;
  int* step = nullptr;
  void Note(const char* what, Collider2D* other) {
    // The step is read through the pointer at the moment of the call, giving entries such as "2
    // zone enter mover": step, receiver, event, other side.
    out->push_back(std::to_string(*step) + " " + name() + " " + what + " " + other->name());
  }
  void OnTriggerEnter2D(Collider2D* o) override { Note("enter", o); }
  void OnTriggerStay2D(Collider2D* o) override { Note("stay", o); }
  void OnTriggerExit2D(Collider2D* o) override { Note("exit", o); }
  void OnCollisionEnter2D(const engine::Collision2D& c) override { Note("hit", c.collider); }
};

// A crate falling onto a ground, both heard by listeners writing into seen.
BoxCollider2D* CrateOverGround(std::vector<std::string>& seen, int& step) {
  BoxCollider2D* ground = Box("ground", {0, -0.5f, 0}, {10, 1});
  // The bottom of the crate starts at 0.5 above the ground, so the first contact comes only after
  // a fall.
  BoxCollider2D* crate = Box("crate", {0, 1, 0});
  crate->gameObject()->AddComponent<Rigidbody2D>();
  for (Collider2D* c : {static_cast<Collider2D*>(ground), static_cast<Collider2D*>(crate)}) {
    auto* l = c->gameObject()->AddComponent<Listener>();
    // The listeners keep the addresses of the caller's variables, so both must outlive the
    // stepping.
    l->out = &seen;
    l->step = &step;
  }
  return crate;
}

TEST_F(Physics2DTest, TriggerEnterStayAndExitFireOnceEachAtTheirSteps) {
  std::vector<std::string> seen;
  int step = 0;
  BoxCollider2D* zone = Box("zone", {0, 0, 0});
  zone->SetIsTrigger(true);
  auto* zl = zone->gameObject()->AddComponent<Listener>();
  BoxCollider2D* mover = Box("mover", {5, 0, 0});
  auto* rb = mover->gameObject()->AddComponent<Rigidbody2D>();
  // Gravity does not pull a kinematic body, so the mover stays where the test puts it and each
  // contact can be tied to a known step.
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  auto* ml = mover->gameObject()->AddComponent<Listener>();
  zl->out = ml->out = &seen;
  zl->step = ml->step = &step;

  auto run = [&] {
    // Counted up before the step, so callbacks made during the step carry its number.
    ++step;
    StepPhysics();
  };
  run();                                          // 1: apart
  // The mover now spans 0 to 1 and the zone -0.5 to 0.5, so they share half a unit.
  mover->transform()->SetPosition({0.5f, 0, 0});  // overlapping now
  run();                                          // 2: enter
  run();                                          // 3: stay
  mover->transform()->SetPosition({5, 0, 0});
  run();  // 4: exit
  run();  // 5: nothing
  // The step that enters reports no stay, and the step that exits reports none either. Each event
  // reaches both sides, and the order of the entries is part of the check.
  EXPECT_EQ(seen, (std::vector<std::string>{"2 zone enter mover", "2 mover enter zone", "3 zone stay mover",
                                            "3 mover stay zone", "4 zone exit mover", "4 mover exit zone"}));
  EXPECT_FALSE(Physics2D::IsTouching(zone, mover));
}

TEST_F(Physics2DTest, TriggersNeedABodyOnOneSideAndIsTouchingFollowsTheLastStep) {
  BoxCollider2D* zone = Box("zone", {0, 0, 0});
  zone->SetIsTrigger(true);
  // The wall overlaps the zone just as the ball does, so the missing body is the only reason it
  // does not count.
  BoxCollider2D* wall = Box("wall", {0.5f, 0, 0});
  BoxCollider2D* ball = Box("ball", {-0.5f, 0, 0});
  ball->gameObject()->AddComponent<Rigidbody2D>()->SetGravityScale(0);
  // The two already overlap, but contacts are worked out during a step, so the answer is still no.
  EXPECT_FALSE(zone->IsTouching(ball));  // not stepped yet
  StepPhysics();
  EXPECT_TRUE(zone->IsTouching(ball));
  EXPECT_TRUE(ball->attachedRigidbody()->IsTouching(zone));
  EXPECT_FALSE(zone->IsTouching(wall));  // two static colliders never touch
}

TEST_F(Physics2DTest, CollisionEnterReachesBothSides) {
  std::vector<std::string> seen;
  int step = 0;
  CrateOverGround(seen, step);
  StepPhysics(60);
  // Each side hears the hit once, although the crate goes on resting there. The entries start with
  // 0 because this test leaves step unchanged.
  EXPECT_EQ(seen, (std::vector<std::string>{"0 ground hit crate", "0 crate hit ground"}));
}

TEST_F(Physics2DTest, DestroyingTheBodyLeavesAStaticCollider) {
  BoxCollider2D* crate = Box("crate", {0, 5, 0});
  auto* rb = crate->gameObject()->AddComponent<Rigidbody2D>();
  StepPhysics(5);
  // Remembers the height in mid-fall, so that the later check can tell a collider that stopped
  // from one that kept falling.
  float y = crate->transform()->position().y;
  engine::Object::Destroy(rb);
  StepPhysics(5);
  // The collider outlives its body: it reports no body, and the point query below still finds it.
  EXPECT_EQ(crate->attachedRigidbody(), nullptr);
  EXPECT_NEAR(crate->transform()->position().y, y, 0.05f);
  EXPECT_EQ(Physics2D::OverlapPoint(Vector2(crate->transform()->position())), crate);
}

// Once every body, collider and contact is gone the fixed step has nothing to do; whatever joins
// later is simulated and heard as before.
TEST_F(Physics2DTest, AnEmptiedSimulationTakesUpNewBodies) {
  std::vector<std::string> seen;
  int step = 0;
  BoxCollider2D* zone = Box("zone", {0, 0, 0});
  zone->SetIsTrigger(true);
  BoxCollider2D* mover = Box("mover", {0.5f, 0, 0});
  mover->gameObject()->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  StepPhysics(2);
  // Confirms that a contact exists, so the destruction below removes an active pair and not just
  // two idle colliders.
  ASSERT_TRUE(Physics2D::IsTouching(zone, mover));
  engine::Object::Destroy(zone->gameObject());
  engine::Object::Destroy(mover->gameObject());
  // Runs steps with no bodies or colliders left, to reach the idle state before anything new
  // joins.
  StepPhysics(5);

  BoxCollider2D* crate = CrateOverGround(seen, step);
  StepPhysics(150);
  // The listeners sit on the new objects only, so the log must hold exactly one hit for each of
  // them.
  EXPECT_EQ(seen, (std::vector<std::string>{"0 ground hit crate", "0 crate hit ground"}));
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
}

}  // namespace

namespace {

// The single-hit cast walks the tree once without collecting; it must agree with the first of
// the collected hits, starting points inside colliders and depth ties included.
TEST_F(Physics2DTest, RaycastAgreesWithTheFirstOfRaycastAll) {
  Box("a", {3, 0, 1});
  Box("a-front", {3, 0, -1});               // same distance, nearer the camera
  Box("b", {6, 0.4f, 0}, {1, 2});           // behind a along x
  Box("wide", {0, 5, 2}, {4, 1});           // the origin of some rays lies inside
  Box("wide-front", {0.5f, 5, 0}, {1, 1});  // inside too, lower depth
  GameObject* go = GameObject::Create("ring");
  go->transform()->SetPosition({-4, 0, 0});
  go->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  GameObject::Create("ball")->AddComponent<CircleCollider2D>()->transform()->SetPosition({0, -4, 0});
  // The origins include free space, the shared area of the two wide boxes, the ring's upright arm
  // and the centre of the ball. The ray from (20, 20) hits nothing, and the two zero directions
  // turn the cast into a point query.
  struct Case {
    Vector2 origin, direction;
    float distance;
  } cases[] = {
      {{0, 0}, {1, 0}, Physics2D::kInfinity},
      {{0, 0}, {1, 0}, 2.f},
      {{4, 0.2f}, {1, 0}, 10.f},
      {{0.5f, 5}, {1, 0}, 10.f},
      {{-1, 5}, {0, -1}, 20.f},
      {{0, 0}, {-1, 0.3f}, 10.f},
      {{-3.5f, 1.5f}, {1, 0}, 5.f},
      {{0, 0}, {0, -1}, 10.f},
      {{0, 0}, {0, 0}, 1.f},
      {{0.5f, 5}, {0, 0}, 1.f},
      {{0, -4}, {1, 1}, 3.f},
      {{20, 20}, {1, 0}, 5.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin.ToString() + " " + c.direction.ToString());
    auto all = Physics2D::RaycastAll(c.origin, c.direction, c.distance);
    auto first = Physics2D::Raycast(c.origin, c.direction, c.distance);
    // Stops the test here on a mismatch, since the lines below read both the first hit and all[0].
    ASSERT_EQ(static_cast<bool>(first), !all.empty());
    if (all.empty()) continue;
    // Each collider's object has a name of its own, so equal names mean the same collider, and a
    // failure prints something readable.
    EXPECT_EQ(first.collider->name(), all[0].collider->name());
    EXPECT_EQ(first.point, all[0].point);
    EXPECT_EQ(first.normal, all[0].normal);
    // Compared exactly, without a tolerance: both casts have to arrive at the same floats.
    EXPECT_EQ(first.distance, all[0].distance);
    EXPECT_EQ(first.fraction, all[0].fraction);
  }
}

// Queries see what changed since the last step, however it changed, and only then resync.
TEST_F(Physics2DTest, QueriesFollowParentsReparentingAndShapeSettings) {
  GameObject* parent = GameObject::Create("parent");
  BoxCollider2D* box = Box("box", {0, 0, 0});
  box->transform()->SetParent(parent->transform());
  // One step puts the box into the simulation at its first place, so the queries below have an old
  // state to replace.
  StepPhysics();
  // Only the parent moves; the local pose of the box is unchanged, so the change has to be noticed
  // through the hierarchy.
  parent->transform()->SetPosition({5, 0, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({5.2f, 0}), box);
  parent->transform()->SetLocalEulerAngles({0, 0, 45});
  // Upright, the box ends at y = 0.5. Turned by 45 degrees, its corner reaches half the diagonal,
  // about 0.71, and so covers 0.65.
  EXPECT_EQ(Physics2D::OverlapPoint({5, 0.65f}), box);  // the corner turned up
  box->SetSize({4, 4});
  EXPECT_EQ(Physics2D::OverlapPoint({6.5f, 0}), box);
  // Moved under a body: it now rides with it.
  auto* rb = GameObject::Create("carrier")->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  // Changing the parent keeps the world position, so the box starts its ride at x = 5 although the
  // carrier is at the origin.
  box->transform()->SetParent(rb->transform());
  EXPECT_EQ(box->attachedRigidbody(), rb);
  rb->SetVelocity({1, 0});
  StepPhysics(50);
  EXPECT_NEAR(box->transform()->position().x, 6.f, 1e-3f);
  // Before the ride the corner reached about 5 + 2.83 = 7.83, so 7.9 is covered only because the
  // box moved on to 6.
  EXPECT_EQ(Physics2D::OverlapPoint({7.9f, 0}), box);
}

// A trigger that moves while the body inside rests (asleep) still begins and ends the contact,
// and a listener added during a contact hears its stays from then on.
class StayCounter : public engine::Behaviour {
 public:
  int stays = 0, exits = 0;
  void OnTriggerStay2D(Collider2D*) override { ++stays; }
  void OnTriggerExit2D(Collider2D*) override { ++exits; }
};

TEST_F(Physics2DTest, MovingTriggersMeetRestingBodiesAndLateListenersHearStays) {
  BoxCollider2D* ball = Box("ball", {0, 0, 0});
  auto* rb = ball->gameObject()->AddComponent<Rigidbody2D>();
  // Without gravity the ball has nothing to move it, which lets it fall asleep.
  rb->SetGravityScale(0);
  BoxCollider2D* zone = Box("zone", {10, 0, 0});
  zone->SetIsTrigger(true);
  StepPhysics(60);
  // The rest of the test has no meaning unless the body is asleep, so it stops here otherwise.
  ASSERT_TRUE(rb->IsSleeping());
  zone->transform()->SetPosition({0.5f, 0, 0});
  StepPhysics();
  EXPECT_TRUE(zone->IsTouching(ball));
  // Added after the contact began, so this listener has missed the enter and must still be given
  // the stays.
  auto* counter = zone->gameObject()->AddComponent<StayCounter>();
  StepPhysics(3);
  // One stay for each of the three steps.
  EXPECT_EQ(counter->stays, 3);
  zone->transform()->SetPosition({10, 0, 0});
  StepPhysics();
  EXPECT_FALSE(zone->IsTouching(ball));
  EXPECT_EQ(counter->exits, 1);
  // The step that ends the contact adds an exit but no further stay.
  EXPECT_EQ(counter->stays, 3);
}

// Collision callbacks carry the contact points, the normal towards the receiver, and on exit the
// points of the last step they touched.
class CollisionRecorder : public engine::Behaviour {
 public:
  // Keeps copies, so the contact points can be checked after the callback has returned.
  std::vector<engine::Collision2D> enters, exits;
  void OnCollisionEnter2D(const engine::Collision2D& c) override { enters.push_back(c); }
  void OnCollisionExit2D(const engine::Collision2D& c) override { exits.push_back(c); }
};

TEST_F(Physics2DTest, CollisionsCarryContactsAndNormalsTowardsTheReceiver) {
  BoxCollider2D* ground = Box("ground", {0, -0.5f, 0}, {10, 1});
  // The crate starts with its bottom at 0.1, a short drop above the ground.
  BoxCollider2D* crate = Box("crate", {0, 0.6f, 0});
  auto* rb = crate->gameObject()->AddComponent<Rigidbody2D>();
  auto* onGround = ground->gameObject()->AddComponent<CollisionRecorder>();
  auto* onCrate = crate->gameObject()->AddComponent<CollisionRecorder>();
  StepPhysics(30);
  ASSERT_EQ(onGround->enters.size(), 1u);
  ASSERT_EQ(onCrate->enters.size(), 1u);
  // A reference into the vector, which another enter could invalidate as the vector grows, so it
  // is read before the world steps again.
  const engine::Collision2D& g = onGround->enters[0];
  EXPECT_EQ(g.collider, crate);
  // Seen from the receiver, collider is the other side and otherCollider is its own.
  EXPECT_EQ(g.otherCollider, ground);
  EXPECT_EQ(g.rigidbody, rb);
  // A box lying flat on another touches at the two ends of the shared edge.
  ASSERT_EQ(g.contactCount(), 2);
  EXPECT_NEAR(g.GetContact(0).normal.y, -1.f, 1e-4f);  // from the crate down into the ground
  // The same contact with the normal turned round: for the crate it points up, out of the ground.
  EXPECT_NEAR(onCrate->enters[0].GetContact(0).normal.y, 1.f, 1e-4f);
  // A negative scale reverses gravity, so the crate leaves the ground without being moved by hand.
  rb->SetGravityScale(-1);  // lift off
  StepPhysics(30);
  ASSERT_EQ(onCrate->exits.size(), 1u);
  EXPECT_EQ(onCrate->exits[0].collider, ground);
  EXPECT_EQ(onCrate->exits[0].contactCount(), 2);
  // The ground's top is at y = 0. The points belong to the last touch, so they lie there and not
  // at the height the crate has since reached.
  EXPECT_NEAR(onCrate->exits[0].GetContact(0).point.y, 0.f, 0.05f);
}

}  // namespace

namespace {

// A listener that removes what it touched, at once, from inside the callback.
class Remover : public engine::Behaviour {
 public:
  int enters = 0;
  void OnTriggerEnter2D(Collider2D* other) override {
    ++enters;
    // The other object is gone before this call returns, so the simulation must not use it in any
    // callback still to come.
    engine::Object::DestroyImmediate(other->gameObject());
  }
};

TEST_F(Physics2DTest, ACallbackMayDestroyWhatItTouches) {
  BoxCollider2D* zone = Box("zone", {0, 0, 0});
  zone->SetIsTrigger(true);
  auto* remover = zone->gameObject()->AddComponent<Remover>();
  // The balls span -0.4 to -0.2 and 0.2 to 0.4: both are inside the zone and apart from each
  // other. Removing one must not lose the enter of the other.
  for (float x : {-0.3f, 0.3f}) {
    BoxCollider2D* ball = Box("ball", {x, 0, 0}, {0.2f, 0.2f});
    ball->gameObject()->AddComponent<Rigidbody2D>()->SetGravityScale(0);
  }
  StepPhysics(3);
  EXPECT_EQ(remover->enters, 2);
  EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}), (std::vector<Collider2D*>{zone}));
}

TEST_F(Physics2DTest, BodiesUnderAnIdentityParentMoveExactlyAsRootBodies) {
  // The write-back reads a root's pose directly and remembers rotations it found in line with the
  // body; a child goes through the general world-pose conversion. With a parent at the origin both
  // must give the same poses, step for step, through tumbling, resting, and a teleport.
  auto run = [this](bool parented) {
    // Clears the world, so the second run starts from the same state as the first and does not
    // meet its leftovers.
    engine::Runtime::ResetAll();
    // The slope of 8 degrees gives the boxes a reason to slide and turn after landing.
    Box("ground", {0, -0.5f, 0}, {20, 1})->transform()->SetEulerAngles({0, 0, 8});
    std::vector<engine::Transform*> boxes;
    for (int i = 0; i < 6; ++i) {
      GameObject* go = GameObject::Create("box");
      // The holder is left at its default pose, so local and world poses of the child are equal in
      // value and only the path that computes them differs.
      if (parented) go->transform()->SetParent(GameObject::Create("holder")->transform());
      go->transform()->SetPosition(
          {-3.f + 1.3f * static_cast<float>(i), 1.f + 0.7f * static_cast<float>(i), 0});
      // Boxes 0, 2 and 4 start upright; 1, 3 and 5 start at 20, 60 and 100 degrees.
      go->transform()->SetEulerAngles({0, 0, i % 2 == 0 ? 0.f : 20.f * static_cast<float>(i)});
      go->AddComponent<BoxCollider2D>();
      go->AddComponent<Rigidbody2D>()->SetAngularVelocity(i == 3 ? 90.f : 0.f);
      boxes.push_back(go->transform());
    }
    std::vector<float> poses;
    for (int step = 0; step < 240; ++step) {
      // Halfway through, box 1 is lifted and turned by hand, so a pose remembered from earlier
      // steps no longer fits.
      if (step == 120) {
        boxes[1]->SetPosition({1, 4, 0});
        boxes[1]->SetEulerAngles({0, 0, 45});
      }
      StepPhysics();
      for (engine::Transform* t : boxes) {
        Vector3 p = t->position();
        engine::Quaternion q = t->rotation();
        // Seven floats per box and six boxes make 42 values per step; the failure message below
        // relies on this layout.
        poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
      }
    }
    return poses;
  };
  const std::vector<float> root = run(false);
  const std::vector<float> child = run(true);
  ASSERT_EQ(root.size(), child.size());
  // Compares exactly and stops at the first difference, as later ones would only follow from it.
  // Index 100, for example, is step 2, box 2 (100 % 42 = 16, 16 / 7 = 2) and component 2, the z
  // position.
  for (size_t i = 0; i < root.size(); ++i)
    ASSERT_EQ(root[i], child[i]) << "step " << i / 42 << " box " << i % 42 / 7 << " component " << i % 7;
}

}  // namespace
