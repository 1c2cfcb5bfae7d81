/*
 * Keeps one Box2D world per scene and carries poses between its bodies and the engine's
 * transforms. Components register in the shared state S(); a collider puts its fixtures on the
 * nearest live rigidbody at or above it, or on a static body of its own. A step runs in a fixed
 * order: Sync pushes changed transforms into Box2D, the worlds advance, frozen axes are restored,
 * WriteBack copies moved bodies to their transforms, and contacts are updated last. Setters mostly
 * mark things dirty and leave the work to the next Sync. Reset clears the pointers into Box2D
 * before the worlds are freed.
 */
#include "engine/physics/physics2d_world.h"

#include <algorithm>
#include <cstring>

#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace physics2d {

State& S() {
  // Built on first use, so it is ready even for kHooks, which takes the address of a member during
  // static initialisation.
  static State state;
  return state;
}

float PlaneAngle(const Quaternion& q) {
  // Turns the x axis by q and measures its direction in the xy plane, from -pi to pi. A quarter
  // turn about z gives (0, 1, 0), thus pi / 2; tilt out of the plane is ignored.
  Vector3 r = q * Vector3::right();
  return std::atan2(r.y, r.x);
}

namespace {

template <typename T>
bool SameBits(const T& a, const T& b) {
  // Compares bytes, so 0 and -0 count as different; for the caches using it a false mismatch costs
  // a recomputation, not a wrong result.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SamePose(const Vector3& p, const Quaternion& q, const Vector3& wp, const Quaternion& wq) {
  return p.x == wp.x && p.y == wp.y && p.z == wp.z && q.x == wq.x && q.y == wq.y && q.z == wq.z &&
         q.w == wq.w;
}

}  // namespace

}  // namespace physics2d

using physics2d::B;
using physics2d::PlaneAngle;
using physics2d::S;
using physics2d::V;

b2World* Physics2DAccess::WorldFor(GameObject* go) {
  Scene* scene = go->scene();
  // A world is made the first time a body in its scene needs one.
  for (auto& w : S().worlds)
    if (w->scene == scene) return w->world.get();
  auto entry = std::make_unique<physics2d::WorldEntry>();
  entry->scene = scene;
  entry->world = std::make_unique<b2World>(B(S().gravity));
  entry->world->SetContactListener(&S().contacts);
  // Taken before the entry is moved into the list; the world itself stays at the same address.
  b2World* world = entry->world.get();
  S().worlds.push_back(std::move(entry));
  return world;
}

Rigidbody2D* Physics2DAccess::LiveRigidbody(const Collider2D* c) {
  // The search starts at the collider's own object and the nearest match wins. Rigidbodies that
  // are disabled or have no body are passed over, so a collider can attach to one further up.
  for (GameObject* g = c->gameObject(); g != nullptr; g = g->Parent())
    for (auto& comp : g->components())
      if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->live_ && rb->body_) return rb;
  return nullptr;
}

// --- registration ---

void Physics2DAccess::Register(Rigidbody2D* rb) {
  rb->live_ = true;
  // Guards against a second entry, which would sync and write back the same body twice.
  if (std::find(S().bodies.begin(), S().bodies.end(), rb) == S().bodies.end()) S().bodies.push_back(rb);
  CreateBody(rb);
  // Colliders below it move onto it at the next sync.
  S().dirty = true;
  S().active = true;
}

void Physics2DAccess::Unregister(Rigidbody2D* rb) {
  // Cleared first, so LiveRigidbody stops returning it and the next sync finds its colliders
  // another host.
  rb->live_ = false;
  DestroyBody(rb);
  std::erase(S().bodies, rb);
  S().dirty = true;
}

void Physics2DAccess::Register(Collider2D* c) {
  if (!c->registered_) S().colliders.push_back(c);
  c->registered_ = true;
  // Fixtures are built at the next sync, not here, when the collider's host can be looked up.
  c->dirty_ = true;
  S().dirty = true;
  S().active = true;
  S().contacts.ReceiversChanged(c);
}

void Physics2DAccess::Unregister(Collider2D* c) {
  // Goes first because it needs hostBody_ and the fixture list to take the collider out of Box2D.
  DestroyFixtures(c);
  S().contacts.FixturesGone(c, true);
  S().contacts.Forget(c);
  std::erase(S().colliders, c);
  c->registered_ = false;
  c->dirty_ = true;
}

// --- rigidbodies ---

void Physics2DAccess::CreateBody(Rigidbody2D* rb) {
  // Register and Sync both call this; an existing body is kept.
  if (rb->body_) return;
  Transform* t = rb->transform();
  b2BodyDef def;
  def.type = rb->bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
             : rb->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                           : b2_staticBody;
  Vector3 p = t->position();
  def.position = {p.x, p.y};
  def.angle = PlaneAngle(t->rotation());
  def.linearDamping = rb->drag_;
  def.angularDamping = rb->angularDrag_;
  def.gravityScale = rb->gravityScale_;
  def.fixedRotation = rb->freezeRotation();
  def.enabled = rb->simulated_;
  def.linearVelocity = B(rb->pendingVelocity_);
  def.angularVelocity = rb->pendingAngularVelocity_ * Mathf::Deg2Rad;
  def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
  rb->body_ = WorldFor(rb->gameObject())->CreateBody(&def);
  // Two records with separate uses: the written pose is the transform's, and Sync compares it to
  // notice moves made by the game; the body pose is Box2D's, and WriteBack compares it to notice
  // motion from the step.
  rb->writtenPosition_ = p;
  rb->writtenRotation_ = t->rotation();
  rb->bodyPosition_ = V(rb->body_->GetPosition());
  rb->bodyAngle_ = rb->body_->GetAngle();
  ApplyMass(rb);
}

void Physics2DAccess::DestroyBody(Rigidbody2D* rb) {
  if (!rb->body_) return;
  // Saved while the body still exists, so that the next CreateBody can resume with the same
  // motion.
  rb->pendingVelocity_ = V(rb->body_->GetLinearVelocity());
  rb->pendingAngularVelocity_ = rb->body_->GetAngularVelocity() * Mathf::Rad2Deg;
  // Box2D frees the fixtures with the body; the colliders on it find a new home at the next sync.
  for (Collider2D* c : rb->hosted_) {
    S().contacts.FixturesGone(c, false);
    S().contacts.CountTrigger(c, false);
    S().contacts.ReceiversChanged(c);
    // The list is emptied without destroying the fixtures one by one, since DestroyBody below
    // frees them. Keeping the pointers would make a later DestroyFixtures free them again.
    c->fixtures_.clear();
    c->hostBody_ = nullptr;
    c->hostRb_ = nullptr;
    c->dirty_ = true;
  }
  rb->hosted_.clear();
  S().dirty = true;
  rb->body_->GetWorld()->DestroyBody(rb->body_);
  rb->body_ = nullptr;
}

// Mass is the body's setting; the fixtures (density 1) only give its centre and inertia shape.
void Physics2DAccess::ApplyMass(Rigidbody2D* rb) {
  b2Body* b = rb->body_;
  if (!b || b->GetType() != b2_dynamicBody) return;
  // Starts from what the fixtures give, then scales the inertia along with the mass: fixtures
  // weighing 2 under a mass_ of 6 get three times their inertia.
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  float mass = rb->mass_ > 1e-4f ? rb->mass_ : 1e-4f;
  if (md.mass > 0.f) {
    md.I *= mass / md.mass;
  } else {
    // With no mass from fixtures, the centre is the body's origin and the inertia a tenth of the
    // mass, so 5 gives 0.5 and torque can still turn the body.
    md.center = {0.f, 0.f};
    md.I = mass * 0.1f;
  }
  md.mass = mass;
  b->SetMassData(&md);
}

// --- colliders ---

void Physics2DAccess::DestroyFixtures(Collider2D* c) {
  // Must run while the contacts exist, because destroying the fixtures removes the list it walks.
  WakeTouching(c);
  if (!c->fixtures_.empty() || c->ownBody_) S().contacts.FixturesGone(c, false);
  S().contacts.CountTrigger(c, false);
  if (c->hostBody_)
    for (b2Fixture* f : c->fixtures_) c->hostBody_->DestroyFixture(f);
  c->fixtures_.clear();
  if (c->ownBody_) c->ownBody_->GetWorld()->DestroyBody(c->ownBody_);
  c->ownBody_ = nullptr;
  c->hostBody_ = nullptr;
  if (c->hostRb_) {
    // Taken off the host's list, so that a later DestroyBody does not treat it as still attached.
    std::erase(c->hostRb_->hosted_, c);
    S().contacts.ReceiversChanged(c);
  }
  c->hostRb_ = nullptr;
}

// Bodies resting on a collider that moves or goes away must not sleep on through it.
void Physics2DAccess::WakeTouching(Collider2D* c) {
  if (!c->hostBody_) return;
  // Walks the contacts of the whole host body, so on a rigidbody with several colliders the
  // neighbours of the others wake too.
  for (b2ContactEdge* e = c->hostBody_->GetContactList(); e; e = e->next)
    if (e->other->GetType() != b2_staticBody) e->other->SetAwake(true);
}

void Physics2DAccess::Build(Collider2D* c, Rigidbody2D* rb) {
  // Has to come before the new host is set, since it clears the host pointers and the entry in
  // hosted_.
  DestroyFixtures(c);
  c->dirty_ = false;
  Transform* t = c->transform();
  b2Body* host;
  Vector2 bodyPos;
  float bodyAngle;
  if (rb) {
    host = rb->body_;
    bodyPos = V(host->GetPosition());
    bodyAngle = host->GetAngle();
    c->hostRb_ = rb;
    rb->hosted_.push_back(c);
    S().contacts.ReceiversChanged(c);
    // The collider's pose as seen from its body, kept for SyncCollider to detect a child that
    // moved on its own.
    c->cachedRelative_ = rb->transform()->worldToLocalMatrix() * t->localToWorldMatrix();
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    Vector3 p = t->position();
    def.position = {p.x, p.y};
    def.angle = PlaneAngle(t->rotation());
    c->ownBody_ = WorldFor(c->gameObject())->CreateBody(&def);
    host = c->ownBody_;
    bodyPos = {p.x, p.y};
    bodyAngle = def.angle;
  }
  c->hostBody_ = host;
  c->cachedPosition_ = t->position();
  c->cachedRotation_ = t->rotation();
  c->cachedScale_ = t->lossyScale();

  std::vector<Collider2D::Shape> shapes;
  c->WorldShapes(shapes);
  // The inverse of the body's rotation, to bring world points into its frame. With a body at (2,
  // 0) turned by 90 degrees, the world point (2, 3) becomes (3, 0).
  float cs = std::cos(-bodyAngle), sn = std::sin(-bodyAngle);
  auto toBody = [&](const Vector2& w) {
    Vector2 d = w - bodyPos;
    return b2Vec2(cs * d.x - sn * d.y, sn * d.x + cs * d.y);
  };
  b2FixtureDef fd;
  fd.density = 1.f;
  fd.friction = c->friction_;
  fd.restitution = c->bounciness_;
  fd.isSensor = c->isTrigger_;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
  for (auto& s : shapes) {
    if (s.circle) {
      b2CircleShape circle;
      circle.m_p = toBody(s.center);
      circle.m_radius = s.radius;
      fd.shape = &circle;
      // Box2D copies the shape, so the local circle, like the polygon below, may go out of scope
      // afterwards.
      c->fixtures_.push_back(host->CreateFixture(&fd));
    } else {
      // WorldShapes must deliver polygons of at most b2_maxPolygonVertices points, the size of
      // this array.
      b2Vec2 pts[b2_maxPolygonVertices];
      int n = 0;
      for (auto& p : s.points) pts[n++] = toBody(p);
      b2PolygonShape poly;
      poly.Set(pts, n);
      fd.shape = &poly;
      c->fixtures_.push_back(host->CreateFixture(&fd));
    }
  }
  // Adding a fixture with density resets the body's mass, so the configured mass is put back once
  // the last one is in place.
  if (rb) ApplyMass(rb);
  WakeTouching(c);
  S().contacts.CountTrigger(c, true);
  S().contacts.Moved(c);
}

void Physics2DAccess::SyncCollider(Collider2D* c) {
  Rigidbody2D* rb = LiveRigidbody(c);
  Transform* t = c->transform();
  // Rebuild when the collider was marked, when its rigidbody changed, when that rigidbody has a
  // new body, or when a collider without one has no static body yet.
  bool rebuild = c->dirty_ || rb != c->hostRb_ || (rb && c->hostBody_ != rb->body_) || (!rb && !c->ownBody_);
  if (!rebuild && !rb) {
    Vector3 p = t->position(), s = t->lossyScale();
    Quaternion q = t->rotation();
    const Quaternion& cq = c->cachedRotation_;
    bool sameRotation = q.x == cq.x && q.y == cq.y && q.z == cq.z && q.w == cq.w;
    bool sameScale = s.x == c->cachedScale_.x && s.y == c->cachedScale_.y;
    // Turning or scaling means new shapes, while a plain shift moves the static body and keeps its
    // fixtures: x from 1 to 4 is a SetTransform, scale from 1 to 2 a rebuild.
    if (!sameRotation || !sameScale) {
      rebuild = true;
    } else if (p.x != c->cachedPosition_.x || p.y != c->cachedPosition_.y) {
      WakeTouching(c);
      c->ownBody_->SetTransform({p.x, p.y}, c->ownBody_->GetAngle());
      c->cachedPosition_ = p;
      WakeTouching(c);
      S().contacts.Moved(c);
    }
  } else if (!rebuild && rb) {
    Vector3 s = t->lossyScale();
    if (s.x != c->cachedScale_.x || s.y != c->cachedScale_.y) {
      rebuild = true;
    } else if (c->gameObject() != rb->gameObject()) {
      // A child collider: rebuild when it moved relative to its body.
      Matrix4x4 rel = rb->transform()->worldToLocalMatrix() * t->localToWorldMatrix();
      // The relative matrix is recomputed from world matrices and picks up rounding as the body
      // moves; an exact comparison could rebuild the fixtures of a resting child again and again.
      for (int i = 0; i < 16 && !rebuild; ++i)
        rebuild = std::fabs(rel.m[i] - c->cachedRelative_.m[i]) > 1e-5f;
    }
  }
  if (rebuild) Build(c, rb);
}

void Physics2DAccess::Sync() {
  auto& s = S();
  // Nothing moved and nothing changed since the last sync: Box2D is up to date.
  if (!s.dirty && s.syncedPoses == Transform::poseChanges()) return;
  // Bodies come before colliders, because Build places shapes relative to the body's current
  // position and angle.
  for (Rigidbody2D* rb : s.bodies) {
    if (!rb->body_) CreateBody(rb);
    Transform* t = rb->transform();
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    // The comparison is with the pose last written, so the results of WriteBack are not mistaken
    // for a move by the game.
    if (!physics2d::SamePose(p, q, rb->writtenPosition_, rb->writtenRotation_)) {
      rb->body_->SetTransform({p.x, p.y}, PlaneAngle(q));
      rb->body_->SetAwake(true);
      rb->writtenPosition_ = p;
      rb->writtenRotation_ = q;
      // Recorded here so that WriteBack does not take this placement for motion from the step.
      rb->bodyPosition_ = V(rb->body_->GetPosition());
      rb->bodyAngle_ = rb->body_->GetAngle();
      s.contacts.MovedAll(rb);
    }
  }
  for (Collider2D* c : s.colliders) SyncCollider(c);
  s.dirty = false;
  s.syncedPoses = Transform::poseChanges();
}

void Physics2DAccess::WriteBack() {
  auto& s = S();
  for (Rigidbody2D* rb : s.bodies) {
    b2Body* b = rb->body_;
    if (!b || b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
    b2Vec2 bp = b->GetPosition();
    float angle = b->GetAngle();
    // A body that did not move (asleep, or at rest) leaves its transform as it is.
    if (bp.x == rb->bodyPosition_.x && bp.y == rb->bodyPosition_.y && angle == rb->bodyAngle_) continue;
    rb->bodyPosition_ = V(bp);
    rb->bodyAngle_ = angle;
    s.contacts.MovedAll(rb);
    Transform* t = rb->transform();
    // A root's world pose is its local one, read without the general conversion.
    const bool root = t->parent() == nullptr;
    Vector3 p = root ? t->localPosition() : t->position();
    const bool moved = bp.x != p.x || bp.y != p.y;
    if (moved) {
      // Box2D knows x and y alone, so the transform keeps its own z.
      p = {bp.x, bp.y, p.z};
      t->SetPosition(p);
      // Below a parent, the world position read back can differ in the last bits from the one set.
      // Storing the value that was set would make the next sync see a move and reposition the
      // body.
      if (!root) p = t->position();
    }
    Quaternion q = root ? t->localRotation() : t->rotation();
    // The test depends on the rotation and the angle alone: the same pair agrees again.
    if (!physics2d::SameBits(q, rb->agreedRotation_) || !physics2d::SameBits(angle, rb->agreedAngle_)) {
      // DeltaAngle compares modulo a full turn, so a body at 370 degrees agrees with a transform
      // at 10.
      if (std::fabs(Mathf::DeltaAngle(PlaneAngle(q) * Mathf::Rad2Deg, angle * Mathf::Rad2Deg)) > 1e-4f) {
        // A turn about z alone reads back as (0, 0, z) exactly: skip the conversion for it.
        Vector3 e = q.x == 0.f && q.y == 0.f ? Vector3::zero() : t->eulerAngles();
        // Replaces the turn about z and keeps the tilt about x and y.
        q = Quaternion::Euler(e.x, e.y, angle * Mathf::Rad2Deg);
        t->SetRotation(q);
        if (!root) q = t->rotation();
      } else {
        rb->agreedRotation_ = q;
        rb->agreedAngle_ = angle;
      }
    }
    rb->writtenPosition_ = p;
    rb->writtenRotation_ = q;
  }
}

void Physics2DAccess::Simulate(float step) {
  auto& s = S();
  // Must precede the step, so that the worlds start from the poses the game has set.
  Sync();
  // Frozen axes: no motion along them, whatever the solver does.
  s.frozen.clear();
  for (Rigidbody2D* rb : s.bodies) {
    // Bodies without a frozen position axis are left out and keep whatever the solver gives them.
    if (!rb->body_ || (rb->constraints_ & RigidbodyConstraints2D::FreezePosition) == 0) continue;
    b2Vec2 v = rb->body_->GetLinearVelocity();
    if (rb->constraints_ & RigidbodyConstraints2D::FreezePositionX) v.x = 0.f;
    if (rb->constraints_ & RigidbodyConstraints2D::FreezePositionY) v.y = 0.f;
    rb->body_->SetLinearVelocity(v);
    // The position is noted before the step because contacts can still push the body. Frozen in x
    // at 2 and pushed to 2.3, it goes back to 2 afterwards while y keeps its motion.
    s.frozen.emplace_back(rb, rb->body_->GetPosition());
  }
  for (auto& w : s.worlds) {
    w->world->SetGravity(B(s.gravity));
    // 8 velocity iterations and 3 position iterations per step.
    w->world->Step(step, 8, 3);
  }
  for (auto& [rb, pos] : s.frozen) {
    b2Body* b = rb->body_;
    b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
    if (rb->constraints_ & RigidbodyConstraints2D::FreezePositionX) p.x = pos.x, v.x = 0.f;
    if (rb->constraints_ & RigidbodyConstraints2D::FreezePositionY) p.y = pos.y, v.y = 0.f;
    b->SetTransform(p, b->GetAngle());
    b->SetLinearVelocity(v);
  }
  // Follows the restoring of frozen axes, so transforms do not pick up the drift that was undone.
  WriteBack();
  // The write-back is what the bodies say: no resync is needed for it.
  s.syncedPoses = Transform::poseChanges();
  DropEmptyWorlds();
  // Runs after the write-back, when the transforms already hold the new poses.
  s.contacts.Update();
  // The fixed hook is registered with this flag; the Register functions raise it again when a
  // component appears.
  s.active = !(s.bodies.empty() && s.colliders.empty() && s.worlds.empty() && s.contacts.Idle());
}

void Physics2DAccess::DropEmptyWorlds() {
  auto& worlds = S().worlds;
  bool anyEmpty =
      std::any_of(worlds.begin(), worlds.end(), [](auto& w) { return w->world->GetBodyCount() == 0; });
  // Spares fetching the list of loaded scenes on the usual step with no empty world.
  if (!anyEmpty) return;
  auto loaded = SceneManager::LoadedScenes();
  std::erase_if(worlds, [&](const std::unique_ptr<physics2d::WorldEntry>& w) {
    // An empty world is kept while its scene is loaded, ready for the next body there.
    return w->world->GetBodyCount() == 0 && std::find(loaded.begin(), loaded.end(), w->scene) == loaded.end();
  });
}

void Physics2DAccess::Reset() {
  for (Collider2D* c : S().colliders) {
    // Pointers are cleared without freeing anything, since the worlds take their bodies and
    // fixtures with them. A collider that outlives the reset then holds no dangling pointer.
    c->fixtures_.clear();
    c->ownBody_ = nullptr;
    c->hostBody_ = nullptr;
    c->hostRb_ = nullptr;
    c->registered_ = false;
    c->dirty_ = true;
    c->moved_ = false;
    c->countedTrigger_ = false;
    c->receivers_.clear();
    c->receiversAt_ = ~0ull;
  }
  for (Rigidbody2D* rb : S().bodies) rb->body_ = nullptr, rb->hosted_.clear();
  // The worlds go before the table they report to.
  S().worlds.clear();
  // Gravity and autoSimulation return to their defaults too. Assigning in place keeps the address
  // of S().active, which the fixed hook holds.
  S() = physics2d::State{};
}

namespace {

const bool kHooks = [] {
  Runtime::AddFixedHook(
      FixedPhase::Physics,
      [] {
        // Read at each tick, so switching autoSimulation off takes effect without removing the
        // hook.
        if (S().autoSimulation) Physics2DAccess::Simulate(Time::fixedDeltaTime());
      },
      &S().active);
  // Before the scenes are dropped: their colliders must not reach freed Box2D objects.
  Runtime::AddReset(engine::ResetStage::Services, [] { Physics2D::Reset(); });
  return true;
}();

}  // namespace

// --- Physics2D: settings and stepping ---

Vector2 Physics2D::gravity() { return S().gravity; }
// Simulate passes the value to the worlds before it steps them, so no world needs updating here.
void Physics2D::SetGravity(const Vector2& gravity) { S().gravity = gravity; }
bool Physics2D::autoSimulation() { return S().autoSimulation; }
void Physics2D::SetAutoSimulation(bool on) { S().autoSimulation = on; }
void Physics2D::Simulate(float step) {
  // Zero, negative and NaN steps are ignored. autoSimulation is not consulted, so game code can
  // step by hand in either mode.
  if (step > 0.f) Physics2DAccess::Simulate(step);
}
void Physics2D::SyncTransforms() { Physics2DAccess::Sync(); }
bool Physics2D::IsTouching(const Collider2D* a, const Collider2D* b) { return S().contacts.IsTouching(a, b); }

void Physics2D::Reset() {
  (void)kHooks;
  Physics2DAccess::Reset();
}

// Does no work when called: the hooks are installed by the static initialiser of kHooks.
void Physics2DAccess::EnsureHooks() { (void)kHooks; }

}  // namespace engine
