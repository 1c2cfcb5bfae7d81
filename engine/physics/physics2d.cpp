/*
 * Runs 2D physics for scene objects on Box2D, with one b2World per scene and one shared State that
 * lists the enabled rigidbodies and colliders. Enabling a component puts it in those lists, and
 * Sync then brings Box2D in line with the transforms, bodies before colliders, because fixtures
 * are placed relative to their body. Simulate syncs, steps each world, writes the poses back to
 * the transforms, and compares the touching pairs with those of the step before to raise enter,
 * stay and exit callbacks. Point, shape and ray queries sync first as well, so they see transforms
 * changed since the last step, while IsTouching only reads the pairs the last step stored.
 */
#include "engine/physics/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/content/field_json.h"
#include "engine/content/type_registry.h"
#include "engine/math/layer_mask.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// The scene pointer is only a key for WorldFor and DropEmptyWorlds; the entry owns the world but
// not the scene.
struct WorldEntry {
  Scene* scene = nullptr;
  std::unique_ptr<b2World> world;
};

// What touched at the last step, by the pair's instance ids (smaller first).
struct Pair {
  // Refs rather than raw pointers: get() gives null once a collider is destroyed, while
  // GetEvenIfDestroyed still tells which side it was when the exit is raised.
  Ref<Collider2D> a, b;
  bool trigger = false;
  std::vector<ContactPoint2D> contacts;  // normal from a to b
};
using PairKey = std::pair<int, int>;

// The bodies and colliders are not owned. OnEnable adds them and OnDisable takes them out, which
// the destructors also see to, so a listed pointer refers to a live component.
struct State {
  std::vector<std::unique_ptr<WorldEntry>> worlds;
  std::vector<Rigidbody2D*> bodies;
  std::vector<Collider2D*> colliders;
  // Result of the last Simulate, replaced as a whole each step. It is ordered by instance id, so
  // callbacks come in the same order for the same set of pairs.
  std::map<PairKey, Pair> pairs;
  Vector2 gravity{0.f, -9.81f};
  bool autoSimulation = true;
};

// A function-local static is built on first use, so code that runs during static initialisation
// can reach it whatever the order of the source files.
State& S() {
  static State state;
  return state;
}

// Caps ray casts so that an infinite distance still gives Box2D a finite end point.
constexpr float kMaxRayLength = 1e6f;

b2Vec2 B(const Vector2& v) { return {v.x, v.y}; }
Vector2 V(const b2Vec2& v) { return {v.x, v.y}; }

// The z angle of a rotation, in radians (the direction its x axis points to in the plane).
float PlaneAngle(const Quaternion& q) {
  // Turning the x axis and measuring where it lands ignores how the rotation was composed. A
  // quarter turn about z takes (1, 0) to (0, 1), and atan2(1, 0) is pi/2.
  Vector3 r = q * Vector3::right();
  return std::atan2(r.y, r.x);
}

// Reads back the pointer that Build stores in each fixture's user data.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// The filter shared by the queries. Triggers pass it, so callers find them as well as solid
// colliders.
bool Usable(const Collider2D* c, int layerMask) {
  return c != nullptr && c->isActiveAndEnabled() && LayerMask(layerMask).Contains(c->gameObject()->layer());
}

// Lowest z first; the sort is stable, so colliders at equal depth keep the order in which they
// were found.
void SortByDepth(std::vector<Collider2D*>& list) {
  std::stable_sort(list.begin(), list.end(), [](Collider2D* a, Collider2D* b) {
    return a->transform()->position().z < b->transform()->position().z;
  });
}

}  // namespace

// The private parts the simulation works on.
struct Physics2DAccess {
  // Finds the scene's world or makes it on first need. Gravity given here is only the starting
  // value, since Simulate sets it again before each step.
  static b2World* WorldFor(GameObject* go) {
    Scene* scene = go->scene();
    for (auto& w : S().worlds)
      if (w->scene == scene) return w->world.get();
    auto entry = std::make_unique<WorldEntry>();
    entry->scene = scene;
    entry->world = std::make_unique<b2World>(B(S().gravity));
    b2World* world = entry->world.get();
    S().worlds.push_back(std::move(entry));
    return world;
  }

  // Walks from the collider's own object up through its parents and takes the first rigidbody that
  // is enabled and has a Box2D body. A disabled one is passed over, so its colliders attach to a
  // body further up or, when there is none, become static.
  static Rigidbody2D* LiveRigidbody(const Collider2D* c) {
    for (GameObject* g = c->gameObject(); g != nullptr; g = g->Parent())
      for (auto& comp : g->components())
        if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->live_ && rb->body_) return rb;
    return nullptr;
  }

  static void RegisterTypes() {
    TypeRegistry::Register<Rigidbody2D>("Rigidbody2D", "engine::Rigidbody2D")
        .Base<Behaviour>()
        .Field("bodyType", &Rigidbody2D::bodyType_)
        .Field("gravityScale", &Rigidbody2D::gravityScale_)
        .Field("mass", &Rigidbody2D::mass_)
        .Field("drag", &Rigidbody2D::drag_)
        .Field("angularDrag", &Rigidbody2D::angularDrag_)
        .Field("constraints", &Rigidbody2D::constraints_)
        .Field("simulated", &Rigidbody2D::simulated_);
    TypeRegistry::Register<Collider2D>("Collider2D", "engine::Collider2D")
        .Base<Behaviour>()
        .Field("isTrigger", &Collider2D::isTrigger_)
        .Field("offset", &Collider2D::offset_)
        .Field("friction", &Collider2D::friction_)
        .Field("bounciness", &Collider2D::bounciness_);
    TypeRegistry::Register<BoxCollider2D>("BoxCollider2D", "engine::BoxCollider2D")
        .Base<Collider2D>()
        .Field("size", &BoxCollider2D::size_);
    TypeRegistry::Register<CircleCollider2D>("CircleCollider2D", "engine::CircleCollider2D")
        .Base<Collider2D>()
        .Field("radius", &CircleCollider2D::radius_);
    TypeRegistry::Register<PolygonCollider2D>("PolygonCollider2D", "engine::PolygonCollider2D")
        .Base<Collider2D>()
        .Field("points", &PolygonCollider2D::points_);
  }

  // --- rigidbodies ---

  static void CreateBody(Rigidbody2D* rb) {
    // Both OnEnable and Sync call this, so an existing body must be left as it is.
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
    // Velocities set while there was no body, or saved by DestroyBody, take effect here. The
    // angular one is kept in degrees per second and Box2D wants radians.
    def.linearVelocity = B(rb->pendingVelocity_);
    def.angularVelocity = rb->pendingAngularVelocity_ * Mathf::Deg2Rad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->body_ = WorldFor(rb->gameObject())->CreateBody(&def);
    // Records the pose the body was made from, so the next Sync does not take it for a transform
    // moved by hand and place and wake the body again.
    rb->writtenPosition_ = p;
    rb->writtenRotation_ = t->rotation();
    ApplyMass(rb);
  }

  // Velocities are saved first, so a rigidbody that is disabled and enabled again goes on at the
  // same speed.
  static void DestroyBody(Rigidbody2D* rb) {
    if (!rb->body_) return;
    rb->pendingVelocity_ = V(rb->body_->GetLinearVelocity());
    rb->pendingAngularVelocity_ = rb->body_->GetAngularVelocity() * Mathf::Rad2Deg;
    // Box2D frees the fixtures with the body; the colliders on it find a new home at the next sync.
    for (Collider2D* c : S().colliders)
      if (c->hostBody_ == rb->body_) {
        // These pointers must be cleared before the body is destroyed below, or a later
        // DestroyFixtures would hand freed fixtures back to Box2D. The dirty flag makes
        // SyncCollider build the collider anew.
        c->fixtures_.clear();
        c->hostBody_ = nullptr;
        c->hostRb_ = nullptr;
        c->dirty_ = true;
      }
    rb->body_->GetWorld()->DestroyBody(rb->body_);
    rb->body_ = nullptr;
  }

  // Mass is the body's setting; the fixtures (density 1) only give its centre and inertia shape.
  static void ApplyMass(Rigidbody2D* rb) {
    // Has to run again after anything that makes Box2D recompute mass from the fixtures: adding
    // fixtures, changing the body type or fixing the rotation. Bodies that are not dynamic have no
    // mass to set.
    b2Body* b = rb->body_;
    if (!b || b->GetType() != b2_dynamicBody) return;
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    // Keeps the mass above zero; a zero, negative or NaN setting ends up as 0.0001.
    float mass = rb->mass_ > 1e-4f ? rb->mass_ : 1e-4f;
    if (md.mass > 0.f) {
      // Inertia grows in proportion to mass. Fixtures worth 2 at density 1 on a body whose mass is
      // set to 6 get three times the inertia, with the centre unchanged.
      md.I *= mass / md.mass;
    } else {
      // With no mass from fixtures there is no shape to go by, so the centre is the body's origin
      // and the inertia a tenth of the mass: 0.5 for a mass of 5.
      md.center = {0.f, 0.f};
      md.I = mass * 0.1f;
    }
    md.mass = mass;
    b->SetMassData(&md);
  }

  // --- colliders ---

  static void DestroyFixtures(Collider2D* c) {
    // Neighbours are woken first, because the contact list used to find them goes away with the
    // fixtures.
    WakeTouching(c);
    if (c->hostBody_)
      for (b2Fixture* f : c->fixtures_) c->hostBody_->DestroyFixture(f);
    c->fixtures_.clear();
    // Only a collider without a rigidbody has a body of its own. On a rigidbody's body only this
    // collider's fixtures are removed; the body and the fixtures of other colliders stay.
    if (c->ownBody_) c->ownBody_->GetWorld()->DestroyBody(c->ownBody_);
    c->ownBody_ = nullptr;
    c->hostBody_ = nullptr;
    c->hostRb_ = nullptr;
  }

  // Bodies resting on a collider that moves or goes away must not sleep on through it.
  static void WakeTouching(Collider2D* c) {
    // Box2D lists a contact as soon as two bounding boxes overlap, so bodies that are merely close
    // are woken too. The list belongs to the whole body, so on a shared body the neighbours of its
    // other colliders wake as well.
    if (!c->hostBody_) return;
    for (b2ContactEdge* e = c->hostBody_->GetContactList(); e; e = e->next)
      if (e->other->GetType() != b2_staticBody) e->other->SetAwake(true);
  }

  // Replaces the collider's fixtures. Shapes are taken in world space, with scale and rotation
  // applied, and then moved into the frame of the host body: the rigidbody's when rb is given,
  // else a static body made for this collider. Since scale is baked into the fixtures, a change of
  // scale needs another Build.
  static void Build(Collider2D* c, Rigidbody2D* rb) {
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
      // Where the collider sits relative to its body. SyncCollider compares against it to notice a
      // child that moved on its own rather than with the body.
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
    // The pose and scale these fixtures stand for; SyncCollider compares the transform with them
    // to choose between moving and rebuilding.
    c->cachedPosition_ = t->position();
    c->cachedRotation_ = t->rotation();
    c->cachedScale_ = t->lossyScale();

    std::vector<Collider2D::Shape> shapes;
    c->WorldShapes(shapes);
    // The inverse of the body's pose: subtract the position, then turn back by the angle. For a
    // body at (1, 0) turned 90 degrees, the world point (1, 2) gives d = (0, 2) and ends up at (2,
    // 0).
    float cs = std::cos(-bodyAngle), sn = std::sin(-bodyAngle);
    auto toBody = [&](const Vector2& w) {
      Vector2 d = w - bodyPos;
      return b2Vec2(cs * d.x - sn * d.y, sn * d.x + cs * d.y);
    };
    b2FixtureDef fd;
    // The same density for each fixture, triggers included; ApplyMass then scales the total to the
    // rigidbody's mass.
    fd.density = 1.f;
    fd.friction = c->friction_;
    fd.restitution = c->bounciness_;
    fd.isSensor = c->isTrigger_;
    // ColliderOf relies on this to get from any fixture to its collider.
    fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
    for (auto& s : shapes) {
      if (s.circle) {
        b2CircleShape circle;
        circle.m_p = toBody(s.center);
        circle.m_radius = s.radius;
        fd.shape = &circle;
        c->fixtures_.push_back(host->CreateFixture(&fd));
      } else {
        // The fixed array is large enough because ConvexPieces emits either an outline of at most
        // b2_maxPolygonVertices points or triangles.
        b2Vec2 pts[b2_maxPolygonVertices];
        int n = 0;
        for (auto& p : s.points) pts[n++] = toBody(p);
        b2PolygonShape poly;
        poly.Set(pts, n);
        fd.shape = &poly;
        c->fixtures_.push_back(host->CreateFixture(&fd));
      }
    }
    // Creating fixtures made Box2D recompute the mass from density, so the rigidbody's own mass is
    // put back.
    if (rb) ApplyMass(rb);
    WakeTouching(c);
  }

  // Picks the cheapest way to bring one collider up to date: nothing, a shift of its static body,
  // or a full Build. Expects the rigidbodies to have been synced already, as Sync does.
  static void SyncCollider(Collider2D* c) {
    Rigidbody2D* rb = LiveRigidbody(c);
    Transform* t = c->transform();
    // A different rigidbody covers one enabled, disabled or reparented since the last build. The
    // body comparison covers the same rigidbody whose Box2D body was made anew.
    bool rebuild =
        c->dirty_ || rb != c->hostRb_ || (rb && c->hostBody_ != rb->body_) || (!rb && !c->ownBody_);
    if (!rebuild && !rb) {
      Vector3 p = t->position(), s = t->lossyScale();
      Quaternion q = t->rotation();
      const Quaternion& cq = c->cachedRotation_;
      // Compared exactly, so any turn at all rebuilds a static collider. A pure shift in x or y
      // only moves the body and keeps its fixtures, and a change in z alone does nothing.
      bool sameRotation = q.x == cq.x && q.y == cq.y && q.z == cq.z && q.w == cq.w;
      bool sameScale = s.x == c->cachedScale_.x && s.y == c->cachedScale_.y;
      if (!sameRotation || !sameScale) {
        rebuild = true;
      } else if (p.x != c->cachedPosition_.x || p.y != c->cachedPosition_.y) {
        WakeTouching(c);
        c->ownBody_->SetTransform({p.x, p.y}, c->ownBody_->GetAngle());
        c->cachedPosition_ = p;
        WakeTouching(c);
      }
    } else if (!rebuild && rb) {
      // The body carries its fixtures along, so movement shared with the rigidbody needs no work
      // here; only a new scale or a shift relative to the body does.
      Vector3 s = t->lossyScale();
      if (s.x != c->cachedScale_.x || s.y != c->cachedScale_.y) {
        rebuild = true;
      } else if (c->gameObject() != rb->gameObject()) {
        // A child collider: rebuild when it moved relative to its body.
        Matrix4x4 rel = rb->transform()->worldToLocalMatrix() * t->localToWorldMatrix();
        // The tolerance absorbs rounding in the matrix product, which varies slightly as the body
        // moves; an exact comparison would rebuild child colliders over and over.
        for (int i = 0; i < 16 && !rebuild; ++i)
          rebuild = std::fabs(rel.m[i] - c->cachedRelative_.m[i]) > 1e-5f;
      }
    }
    if (rebuild) Build(c, rb);
  }

  // Pushes transform changes into Box2D. Bodies go first because SyncCollider may build fixtures
  // from a body's current pose.
  static void Sync() {
    for (Rigidbody2D* rb : S().bodies) {
      if (!rb->body_) CreateBody(rb);
      Transform* t = rb->transform();
      Vector3 p = t->position();
      Quaternion q = t->rotation();
      // The written pose is the one both sides last agreed on, so a difference means the transform
      // was set from outside since then. The body is then placed there and woken, and keeps its
      // velocity.
      if (!(p.x == rb->writtenPosition_.x && p.y == rb->writtenPosition_.y &&
            p.z == rb->writtenPosition_.z) ||
          !(q.x == rb->writtenRotation_.x && q.y == rb->writtenRotation_.y && q.z == rb->writtenRotation_.z &&
            q.w == rb->writtenRotation_.w)) {
        rb->body_->SetTransform({p.x, p.y}, PlaneAngle(q));
        rb->body_->SetAwake(true);
        rb->writtenPosition_ = p;
        rb->writtenRotation_ = q;
      }
    }
    for (Collider2D* c : S().colliders) SyncCollider(c);
  }

  // The opposite direction of Sync, run after the step. Static and disabled bodies are skipped
  // because the step does not move them.
  static void WriteBack() {
    for (Rigidbody2D* rb : S().bodies) {
      b2Body* b = rb->body_;
      if (!b || b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
      Transform* t = rb->transform();
      Vector3 p = t->position();
      b2Vec2 bp = b->GetPosition();
      // Box2D knows nothing of depth, so the transform's own z is kept.
      if (bp.x != p.x || bp.y != p.y) t->SetPosition({bp.x, bp.y, p.z});
      float angle = PlaneAngle(t->rotation());
      // Box2D angles keep growing past a full turn, so they are compared as the shortest
      // difference: a body at 370 degrees matches a transform at 10 and nothing is written.
      if (std::fabs(Mathf::DeltaAngle(angle * Mathf::Rad2Deg, b->GetAngle() * Mathf::Rad2Deg)) > 1e-4f) {
        Vector3 e = t->eulerAngles();
        t->SetEulerAngles({e.x, e.y, b->GetAngle() * Mathf::Rad2Deg});
      }
      // Read back from the transform instead of the body, because a value may change slightly on
      // its way through setter and getter. Sync compares exactly and would otherwise see a move
      // after each step.
      rb->writtenPosition_ = t->position();
      rb->writtenRotation_ = t->rotation();
    }
  }

  // Two colliders without a rigidbody do not count as sharing one, hence the null check.
  static bool SameBody(const Collider2D* a, const Collider2D* b) {
    return a->hostRb_ != nullptr && a->hostRb_ == b->hostRb_;
  }

  // Builds the whole set of touching pairs from scratch and changes no stored state; Simulate
  // finds enters and exits by comparing it with the set before.
  static std::map<PairKey, Pair> CurrentPairs() {
    std::map<PairKey, Pair> now;
    // Smaller id first, so 7 with 3 and 3 with 7 both give the key (3, 7) and a pair is stored
    // once.
    auto key = [](Collider2D* a, Collider2D* b) {
      return a->GetInstanceID() < b->GetInstanceID() ? PairKey{a->GetInstanceID(), b->GetInstanceID()}
                                                     : PairKey{b->GetInstanceID(), a->GetInstanceID()};
    };
    // Solid contacts, as Box2D keeps them (a dynamic body on one side at least).
    for (auto& w : S().worlds)
      for (b2Contact* ct = w->world->GetContactList(); ct; ct = ct->GetNext()) {
        b2Fixture* fa = ct->GetFixtureA();
        b2Fixture* fb = ct->GetFixtureB();
        // Box2D's list also holds contacts whose bounding boxes overlap without the shapes
        // touching; those are left out. Sensors are handled by the trigger pass below.
        if (!ct->IsTouching() || !ct->IsEnabled() || fa->IsSensor() || fb->IsSensor()) continue;
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (a == b) continue;
        PairKey k = key(a, b);
        // A collider may consist of several fixtures, such as the triangles of a concave polygon.
        // Their contacts are gathered in one entry, and the sides are set only by the first.
        auto [it, fresh] = now.try_emplace(k);
        Pair& p = it->second;
        if (fresh) {
          p.a = a->GetInstanceID() == k.first ? a : b;
          p.b = a->GetInstanceID() == k.first ? b : a;
        }
        b2WorldManifold wm;
        ct->GetWorldManifold(&wm);
        Vector2 n = V(wm.normal);  // from fixture A to fixture B
        // Box2D's choice of fixture A is unrelated to the ids. If A belongs to the collider with
        // the larger id, the normal is flipped so that stored normals point from a to b.
        if (p.a.get() != a) n = -n;
        for (int i = 0; i < ct->GetManifold()->pointCount; ++i)
          p.contacts.push_back({V(wm.points[i]), n, wm.separations[i]});
      }
    // Trigger overlaps, found here rather than from Box2D so that kinematic bodies meet static
    // triggers too. A rigidbody on one side is still needed, and a body does not trigger itself.
    for (Collider2D* t : S().colliders) {
      if (!t->isTrigger_ || t->fixtures_.empty()) continue;
      for (b2Fixture* f : t->fixtures_) {
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
          struct Query : b2QueryCallback {
            std::vector<b2Fixture*> found;
            bool ReportFixture(b2Fixture* g) override {
              found.push_back(g);
              return true;
            }
          } q;
          // The query goes by bounding boxes, which may be larger than the shapes, so it yields
          // only candidates; b2TestOverlap below decides on the real shapes.
          f->GetBody()->GetWorld()->QueryAABB(&q, f->GetAABB(child));
          for (b2Fixture* g : q.found) {
            Collider2D* o = ColliderOf(g);
            if (o == t || (!t->hostRb_ && !o->hostRb_) || SameBody(t, o)) continue;
            if (!f->GetBody()->IsEnabled() || !g->GetBody()->IsEnabled()) continue;
            bool overlap = false;
            for (int gc = 0; gc < g->GetShape()->GetChildCount() && !overlap; ++gc)
              overlap = b2TestOverlap(f->GetShape(), child, g->GetShape(), gc, f->GetBody()->GetTransform(),
                                      g->GetBody()->GetTransform());
            if (!overlap) continue;
            PairKey k = key(t, o);
            // Two triggers that overlap are found once from each side, and a collider with several
            // fixtures is found several times; all of these land in the same entry.
            auto [it, fresh] = now.try_emplace(k);
            if (fresh) {
              it->second.a = t->GetInstanceID() == k.first ? t : o;
              it->second.b = t->GetInstanceID() == k.first ? o : t;
            }
            it->second.trigger = true;
            it->second.contacts.clear();
          }
        }
      }
    }
    return now;
  }

  // The behaviours that hear about a collider's contacts: its object's, and its body's object's.
  static std::vector<Ref<Behaviour>> Receivers(Collider2D* c) {
    // The list is complete before any callback runs, so a handler that adds or removes components
    // does not disturb the loop in Notify. The collider's own object comes first, then the body's.
    std::vector<Ref<Behaviour>> out;
    auto add = [&](GameObject* g) {
      for (auto& comp : g->components())
        if (auto* b = dynamic_cast<Behaviour*>(comp.get())) out.emplace_back(b);
    };
    add(c->gameObject());
    if (Rigidbody2D* rb = c->hostRb_; rb && rb->gameObject() != c->gameObject()) add(rb->gameObject());
    return out;
  }

  enum class Kind { Enter, Stay, Exit };

  // Describes the contact as self sees it: collider and rigidbody are the other side, while
  // otherCollider and otherRigidbody are the receiver's own.
  static Collision2D MakeCollision(Collider2D* self, Collider2D* other, const Pair& p) {
    Collision2D c;
    c.collider = other;
    c.otherCollider = self;
    c.rigidbody = other ? other->hostRb_ : nullptr;
    c.otherRigidbody = self->hostRb_;
    bool selfIsA = p.a.GetEvenIfDestroyed() == self;
    for (auto cp : p.contacts) {
      // Stored from a to b; the receiver's normal points from the other collider towards it.
      if (selfIsA) cp.normal = -cp.normal;
      c.contacts.push_back(cp);
    }
    Vector2 vo = c.rigidbody && c.rigidbody->body_ ? V(c.rigidbody->body_->GetLinearVelocity()) : Vector2{};
    Vector2 vs = c.otherRigidbody && c.otherRigidbody->body_ ? V(c.otherRigidbody->body_->GetLinearVelocity())
                                                             : Vector2{};
    // The other body's velocity as seen from self, read after the step. If self falls at (0, -5)
    // onto something at rest, it is (0, 5).
    c.relativeVelocity = vo - vs;
    return c;
  }

  // Tells one side only; Simulate calls it twice per pair with the sides swapped. A destroyed self
  // arrives as null and hears nothing.
  static void Notify(Collider2D* self, Collider2D* other, const Pair& p, Kind kind) {
    if (self == nullptr || other == nullptr) return;
    Collision2D collision;
    if (!p.trigger) collision = MakeCollision(self, other, p);
    for (auto& ref : Receivers(self)) {
      Behaviour* b = ref.get();
      // A handler called earlier in this loop may have destroyed this behaviour.
      if (b == nullptr) continue;
      if (p.trigger) {
        if (kind == Kind::Enter)
          b->OnTriggerEnter2D(other);
        else if (kind == Kind::Stay)
          b->OnTriggerStay2D(other);
        else
          b->OnTriggerExit2D(other);
      } else {
        if (kind == Kind::Enter)
          b->OnCollisionEnter2D(collision);
        else if (kind == Kind::Stay)
          b->OnCollisionStay2D(collision);
        else
          b->OnCollisionExit2D(collision);
      }
    }
  }

  // One whole step. Poses are written back before any callback, so handlers read transforms that
  // match the contacts they are told about.
  static void Simulate(float step) {
    Sync();
    // Frozen axes: no motion along them, whatever the solver does.
    struct Frozen {
      Rigidbody2D* rb;
      b2Vec2 pos;
    };
    std::vector<Frozen> frozen;
    for (Rigidbody2D* rb : S().bodies) {
      if (!rb->body_ || (rb->constraints_ & RigidbodyConstraints2D::FreezePosition) == 0) continue;
      b2Vec2 v = rb->body_->GetLinearVelocity();
      if (rb->constraints_ & RigidbodyConstraints2D::FreezePositionX) v.x = 0.f;
      if (rb->constraints_ & RigidbodyConstraints2D::FreezePositionY) v.y = 0.f;
      // Taking the velocity out before the step keeps a frozen axis from building up motion, and
      // the remembered position undoes whatever the solver still adds.
      rb->body_->SetLinearVelocity(v);
      frozen.push_back({rb, rb->body_->GetPosition()});
    }
    for (auto& w : S().worlds) {
      w->world->SetGravity(B(S().gravity));
      // 8 velocity and 3 position iterations per step.
      w->world->Step(step, 8, 3);
    }
    for (auto& f : frozen) {
      b2Body* b = f.rb->body_;
      b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
      // With x frozen at 2, a body pushed to 2.1 goes back to 2 and loses its x velocity, while y
      // keeps the solver's result.
      if (f.rb->constraints_ & RigidbodyConstraints2D::FreezePositionX) p.x = f.pos.x, v.x = 0.f;
      if (f.rb->constraints_ & RigidbodyConstraints2D::FreezePositionY) p.y = f.pos.y, v.y = 0.f;
      b->SetTransform(p, b->GetAngle());
      b->SetLinearVelocity(v);
    }
    WriteBack();
    DropEmptyWorlds();

    std::map<PairKey, Pair> now = CurrentPairs();
    // The new pairs are stored before the callbacks, so IsTouching called in a handler answers for
    // this step. The loops walk local maps, which stay intact even if a handler starts another
    // step or a reset.
    std::map<PairKey, Pair> before = std::move(S().pairs);
    S().pairs = now;
    // Enters, then stays, then exits; every listener of both sides hears each one.
    for (auto& [k, p] : now)
      if (!before.count(k))
        Notify(p.a.get(), p.b.get(), p, Kind::Enter), Notify(p.b.get(), p.a.get(), p, Kind::Enter);
    for (auto& [k, p] : now)
      if (before.count(k))
        Notify(p.a.get(), p.b.get(), p, Kind::Stay), Notify(p.b.get(), p.a.get(), p, Kind::Stay);
    for (auto& [k, p] : before)
      if (!now.count(k)) {
        // A collider that was destroyed still tells the survivor it has gone.
        Collider2D* a = p.a.GetEvenIfDestroyed();
        // Only the side that is notified must still exist. The other side may be destroyed and
        // serves to say who left, so it is fetched with GetEvenIfDestroyed.
        Collider2D* b = p.b.GetEvenIfDestroyed();
        Notify(p.a.get(), b, p, Kind::Exit);
        Notify(p.b.get(), a, p, Kind::Exit);
      }
  }

  // Both conditions are needed: a loaded scene keeps its world even while empty, and the world of
  // an unloaded scene stays until its last body is gone, because components still point into it.
  static void DropEmptyWorlds() {
    auto loaded = SceneManager::LoadedScenes();
    std::erase_if(S().worlds, [&](const std::unique_ptr<WorldEntry>& w) {
      return w->world->GetBodyCount() == 0 &&
             std::find(loaded.begin(), loaded.end(), w->scene) == loaded.end();
    });
  }

  // Clears each pointer into Box2D before the worlds are freed by the assignment at the end.
  // Components may outlive the reset, and their OnDisable or destructor then finds nothing left to
  // destroy. Gravity and autoSimulation go back to their defaults as well.
  static void Reset() {
    for (Collider2D* c : S().colliders) {
      c->fixtures_.clear();
      c->ownBody_ = nullptr;
      c->hostBody_ = nullptr;
      c->hostRb_ = nullptr;
      c->registered_ = false;
      c->dirty_ = true;
    }
    for (Rigidbody2D* rb : S().bodies) rb->body_ = nullptr;
    S() = State{};
  }

  // --- queries ---

  template <typename F>
  static void ForEachFixtureIn(const b2AABB& box, F&& visit) {
    // Fixtures are collected first and visited after the query has finished. All worlds are
    // searched, so results span scenes, and a collider with several fixtures is visited once for
    // each of them.
    struct Query : b2QueryCallback {
      std::vector<b2Fixture*> found;
      bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
      }
    } q;
    for (auto& w : S().worlds) {
      q.found.clear();
      w->world->QueryAABB(&q, box);
      for (b2Fixture* f : q.found)
        if (f->GetBody()->IsEnabled()) visit(f);
    }
  }

  static std::vector<Collider2D*> PointAll(const Vector2& point, int layerMask) {
    Sync();
    std::vector<Collider2D*> out;
    b2AABB box;
    // A tiny box is enough to find candidates; TestPoint then tests the exact point.
    box.lowerBound = {point.x - 1e-4f, point.y - 1e-4f};
    box.upperBound = {point.x + 1e-4f, point.y + 1e-4f};
    ForEachFixtureIn(box, [&](b2Fixture* f) {
      Collider2D* c = ColliderOf(f);
      // Checks for an earlier fixture of the same collider, so each collider is listed once.
      if (!Usable(c, layerMask) || std::find(out.begin(), out.end(), c) != out.end()) return;
      if (f->TestPoint(B(point))) out.push_back(c);
    });
    SortByDepth(out);
    return out;
  }

  // Only child 0 of the given shape is tested, so it must be a shape with a single child, as the
  // boxes and circles passed here are.
  static std::vector<Collider2D*> ShapeAll(const b2Shape& shape, const b2Transform& xf, int layerMask) {
    Sync();
    std::vector<Collider2D*> out;
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    ForEachFixtureIn(box, [&](b2Fixture* f) {
      Collider2D* c = ColliderOf(f);
      if (!Usable(c, layerMask) || std::find(out.begin(), out.end(), c) != out.end()) return;
      for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
        if (b2TestOverlap(&shape, 0, f->GetShape(), child, xf, f->GetBody()->GetTransform())) {
          out.push_back(c);
          return;
        }
    });
    SortByDepth(out);
    return out;
  }

  // Joins two sources: colliders that contain the origin, which Box2D's ray cast does not report
  // since it misses shapes the ray starts inside, and those the ray enters on its way. The result
  // holds one hit per collider, nearest first.
  static std::vector<RaycastHit2D> RayAll(const Vector2& origin, const Vector2& direction, float distance,
                                          int layerMask) {
    std::vector<RaycastHit2D> hits;
    if (std::isnan(distance) || std::isnan(origin.x) || std::isnan(origin.y)) return hits;
    // Box2D asserts on a zero-length ray; such a cast asks what lies at its origin.
    bool point = direction.sqrMagnitude() < 1e-12f || distance <= 0.f;
    for (Collider2D* c : PointAll(origin, layerMask)) {
      RaycastHit2D h;
      h.collider = c;
      h.point = origin;
      // There is no surface to take a normal from at the origin, so it points back along the ray,
      // or is zero for a point cast.
      h.normal = point ? Vector2{} : -direction.normalized();
      hits.push_back(h);
    }
    if (point) return hits;
    Vector2 dir = direction / direction.magnitude();
    float length = std::min(distance, kMaxRayLength);
    b2Vec2 p1 = B(origin), p2 = B(origin + dir * length);
    struct Cast : b2RayCastCallback {
      int mask;
      std::vector<RaycastHit2D>* hits;
      float length;
      float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
        Collider2D* c = ColliderOf(f);
        // Returning -1 makes Box2D ignore this fixture and go on. Returning 1 below keeps the ray
        // at full length so that farther hits are reported too; returning the fraction would cut
        // it short.
        if (!f->GetBody()->IsEnabled() || !Usable(c, mask)) return -1.f;
        for (auto& h : *hits)
          if (h.collider == c) {
            // Box2D reports fixtures in no set order, so a later one of the same collider replaces
            // the stored hit only if it is nearer.
            if (fraction < h.fraction)
              h.point = V(p), h.normal = V(n), h.fraction = fraction, h.distance = fraction * length;
            return 1.f;
          }
        RaycastHit2D h;
        h.collider = c;
        h.point = V(p);
        h.normal = V(n);
        h.fraction = fraction;
        // The fraction is relative to the capped length: 0.25 of a ray of length 20 is a distance
        // of 5.
        h.distance = fraction * length;
        hits->push_back(h);
        return 1.f;
      }
    } cast;
    cast.mask = layerMask;
    cast.hits = &hits;
    cast.length = length;
    for (auto& w : S().worlds) w->world->RayCast(&cast, p1, p2);
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
      // Hits at equal distance, such as several colliders under the origin, are ordered by depth,
      // lowest z first.
      if (a.distance != b.distance) return a.distance < b.distance;
      return a.collider->transform()->position().z < b.collider->transform()->position().z;
    });
    return hits;
  }
};

namespace {

// The initialiser runs at program start and hooks the simulation into the fixed update. With
// autoSimulation off the hook does nothing, and stepping is left to calls of Physics2D::Simulate.
const bool kHooks = [] {
  Runtime::AddFixedHook(FixedPhase::Physics, [] {
    if (S().autoSimulation) Physics2DAccess::Simulate(Time::fixedDeltaTime());
  });
  // Before the scenes are dropped: their colliders must not reach freed Box2D objects.
  Runtime::AddReset([] { Physics2D::Reset(); }, 150);
  return true;
}();

}  // namespace

ENGINE_FIELD_JSON(RigidbodyType2D);

[[maybe_unused]] static const bool kRegistered = [] {
  Physics2DAccess::RegisterTypes();
  return true;
}();

// --- Rigidbody2D ---

Rigidbody2D::~Rigidbody2D() {
  // Covers a rigidbody destroyed without having been disabled, which would otherwise leave a
  // dangling pointer in the shared list.
  if (live_ || body_) OnDisable();
}

// The body is made at once instead of at the next sync, so forces and velocities set right after
// enabling act on it.
void Rigidbody2D::OnEnable() {
  (void)kHooks;
  live_ = true;
  if (std::find(S().bodies.begin(), S().bodies.end(), this) == S().bodies.end()) S().bodies.push_back(this);
  Physics2DAccess::CreateBody(this);
}

void Rigidbody2D::OnDisable() {
  // Cleared first, so LiveRigidbody no longer returns this one. Its colliders attach elsewhere at
  // the next sync.
  live_ = false;
  Physics2DAccess::DestroyBody(this);
  std::erase(S().bodies, this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  bodyType_ = type;
  if (!body_) return;
  body_->SetType(type == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                 : type == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                      : b2_staticBody);
  // Box2D recomputes the mass when the type changes, so the set mass has to be applied again.
  Physics2DAccess::ApplyMass(this);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  // A sleeping body would not notice its new gravity, so it is woken.
  if (body_) body_->SetGravityScale(scale), body_->SetAwake(true);
}

void Rigidbody2D::SetMass(float mass) {
  mass_ = mass;
  Physics2DAccess::ApplyMass(this);
}

void Rigidbody2D::SetDrag(float drag) {
  drag_ = drag;
  if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetConstraints(int constraints) {
  // Bits outside FreezeAll are dropped. Only the rotation bit is handed to Box2D; the position
  // bits are enforced by Simulate around each step.
  constraints_ = constraints & RigidbodyConstraints2D::FreezeAll;
  if (body_) {
    body_->SetFixedRotation(freezeRotation());
    Physics2DAccess::ApplyMass(this);
  }
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  // Changes the rotation bit alone and leaves frozen axes as they are.
  SetConstraints(freeze ? constraints_ | RigidbodyConstraints2D::FreezeRotation
                        : constraints_ & ~RigidbodyConstraints2D::FreezeRotation);
}

void Rigidbody2D::SetSimulated(bool simulated) {
  simulated_ = simulated;
  // A disabled body stays in its world with its velocity, but the step, the queries and WriteBack
  // pass it by.
  if (body_) body_->SetEnabled(simulated);
}

Vector2 Rigidbody2D::velocity() const { return body_ ? V(body_->GetLinearVelocity()) : pendingVelocity_; }

void Rigidbody2D::SetVelocity(const Vector2& v) {
  // Kept even when there is a body; DestroyBody later overwrites it with the velocity the body
  // really has.
  pendingVelocity_ = v;
  if (body_) body_->SetLinearVelocity(B(v));
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  pendingAngularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::position() const {
  // While a body exists its position is the answer, so a transform moved since the last sync does
  // not show here yet.
  return body_ ? V(body_->GetPosition()) : Vector2(transform()->position());
}

float Rigidbody2D::rotation() const {
  // The body's angle is not wrapped, so two full turns read as 720; without a body the result lies
  // between -180 and 180.
  return body_ ? body_->GetAngle() * Mathf::Rad2Deg : PlaneAngle(transform()->rotation()) * Mathf::Rad2Deg;
}

void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
  // Without a dynamic body the call is dropped and not saved for later. An impulse changes the
  // velocity at once, while a force adds up until the next step.
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulseToCenter(B(force), true);
  else
    body_->ApplyForceToCenter(B(force), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Impulse)
    body_->ApplyAngularImpulse(torque, true);
  else
    body_->ApplyTorque(torque, true);
}

// Having no body counts as sleeping.
bool Rigidbody2D::IsSleeping() const { return body_ ? !body_->IsAwake() : true; }
void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}
void Rigidbody2D::Sleep() {
  if (body_) body_->SetAwake(false);
}

bool Rigidbody2D::IsTouching(const Collider2D* collider) const {
  if (collider == nullptr) return false;
  // True when any collider attached to this body is in a stored pair with the given one, trigger
  // overlaps included.
  for (Collider2D* c : S().colliders)
    if (c->attachedRigidbody() == this && Physics2D::IsTouching(c, collider)) return true;
  return false;
}

// --- Collider2D ---

Collider2D::~Collider2D() {
  if (registered_) OnDisable();
}

void Collider2D::OnEnable() {
  (void)kHooks;
  if (!registered_) S().colliders.push_back(this);
  registered_ = true;
  // No fixtures are made yet. The next sync builds them, so it does not matter whether the
  // rigidbody on this object or a parent is enabled before or after the collider.
  dirty_ = true;
}

// The stored pairs are left alone; the next step no longer finds this collider and raises the
// exits then.
void Collider2D::OnDisable() {
  Physics2DAccess::DestroyFixtures(this);
  std::erase(S().colliders, this);
  registered_ = false;
  dirty_ = true;
}

void Collider2D::SetIsTrigger(bool trigger) {
  // An unchanged value is ignored, so the fixtures are not rebuilt for nothing.
  if (isTrigger_ != trigger) isTrigger_ = trigger, MarkDirty();
}
void Collider2D::SetOffset(const Vector2& offset) {
  offset_ = offset;
  MarkDirty();
}
void Collider2D::SetFriction(float friction) {
  friction_ = friction;
  // Build copies friction into the fixtures, so a new value reaches Box2D only through a rebuild.
  MarkDirty();
}
void Collider2D::SetBounciness(float bounciness) {
  bounciness_ = bounciness;
  MarkDirty();
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return Physics2DAccess::LiveRigidbody(this); }

Matrix4x4 Collider2D::LocalToWorld() const { return transform()->localToWorldMatrix(); }

// Computed from the transform rather than the fixtures, so it needs no sync and also works on a
// disabled collider. The box is flat, at the object's z.
Bounds Collider2D::bounds() const {
  std::vector<Shape> shapes;
  WorldShapes(shapes);
  float z = transform()->position().z;
  bool any = false;
  Vector2 lo, hi;
  auto add = [&](Vector2 p) {
    lo = any ? Vector2::Min(lo, p) : p;
    hi = any ? Vector2::Max(hi, p) : p;
    any = true;
  };
  for (auto& s : shapes) {
    if (s.circle) {
      add(s.center - Vector2(s.radius, s.radius));
      add(s.center + Vector2(s.radius, s.radius));
    } else {
      for (auto& p : s.points) add(p);
    }
  }
  // A collider can have no shape at all, for instance with a radius of zero; its bounds are then a
  // point at the object's position.
  if (!any) return Bounds(Vector3(transform()->position()), Vector3::zero());
  Bounds b;
  b.SetMinMax({lo.x, lo.y, z}, {hi.x, hi.y, z});
  return b;
}

bool Collider2D::OverlapPoint(const Vector2& point) const {
  if (!isActiveAndEnabled()) return false;
  // The sync may rebuild this collider's fixtures, so it has to come before the loop over them.
  Physics2DAccess::Sync();
  for (b2Fixture* f : fixtures_)
    if (f->GetBody()->IsEnabled() && f->TestPoint(B(point))) return true;
  return false;
}

bool Collider2D::IsTouching(const Collider2D* other) const { return Physics2D::IsTouching(this, other); }

// --- shapes ---

namespace {

// Positive for a counter-clockwise outline, negative for a clockwise one. The unit square from (0,
// 0) by way of (1, 0) sums to 2 and gives 1.
float SignedArea(const std::vector<Vector2>& p) {
  float a = 0.f;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vector2& u = p[i];
    const Vector2& v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

// Twice the signed area of the triangle o, a, b: positive when the path turns left at a, zero when
// the points lie on one line. For (0, 0), (1, 0), (1, 1) it is 1.
float Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Box2D refuses slivers: too thin or too short edges.
bool UsableTriangle(const Vector2& a, const Vector2& b, const Vector2& c) {
  const float minEdge = 4.f * b2_linearSlop;
  return std::fabs(Cross(a, b, c)) > 1e-6f && (a - b).magnitude() > minEdge &&
         (b - c).magnitude() > minEdge && (c - a).magnitude() > minEdge;
}

// Expects a counter-clockwise outline. Three points on one line fail the test too, so a square
// with an extra point in the middle of an edge goes on to ear clipping.
bool Convex(const std::vector<Vector2>& p) {
  for (size_t i = 0, n = p.size(); i < n; ++i)
    if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) <= 0.f) return false;
  return true;
}

bool PointInTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
  // Expects a counter-clockwise triangle. Points on an edge count as inside, so a vertex that only
  // touches a candidate ear still blocks it.
  return Cross(a, b, p) >= 0.f && Cross(b, c, p) >= 0.f && Cross(c, a, p) >= 0.f;
}

// Counter-clockwise outline to convex pieces: the outline itself when it is convex and small enough,
// else triangles by ear clipping.
void ConvexPieces(std::vector<Vector2> pts, std::vector<Collider2D::Shape>& out) {
  // Drop repeated points.
  std::vector<Vector2> clean;
  for (auto& p : pts)
    if (clean.empty() || (p - clean.back()).magnitude() > 2.f * b2_linearSlop) clean.push_back(p);
  // An outline may repeat its first point at the end; the copies are removed here, since the loop
  // above compares only neighbours in the list.
  while (clean.size() > 1 && (clean.front() - clean.back()).magnitude() <= 2.f * b2_linearSlop)
    clean.pop_back();
  if (clean.size() < 3) return;
  // The tests below assume counter-clockwise order. A scale that mirrors the object turns the
  // outline round, and this puts it right.
  if (SignedArea(clean) < 0.f) std::reverse(clean.begin(), clean.end());
  if (clean.size() <= static_cast<size_t>(b2_maxPolygonVertices) && Convex(clean)) {
    bool ok = true;
    // One edge or corner too small for Box2D rejects the whole outline as a single piece; ear
    // clipping then drops only the triangles that are too thin.
    for (size_t i = 0; i < clean.size() && ok; ++i)
      ok = UsableTriangle(clean[i], clean[(i + 1) % clean.size()], clean[(i + 2) % clean.size()]);
    if (ok) {
      out.push_back({false, {}, 0.f, clean});
      return;
    }
  }
  // Cuts off one corner at a time. With (0, 0), (4, 0), (1, 1), (0, 4) the corner at (0, 0) is no
  // ear because (1, 1) lies inside it. The corner at (4, 0) is, giving the triangle (0, 0), (4,
  // 0), (1, 1) and leaving (0, 0), (1, 1), (0, 4) as the last one.
  std::vector<Vector2> poly = clean;
  int guard = static_cast<int>(poly.size() * poly.size()) + 8;
  while (poly.size() > 3 && guard-- > 0) {
    size_t n = poly.size();
    bool clipped = false;
    for (size_t i = 0; i < n; ++i) {
      const Vector2& a = poly[(i + n - 1) % n];
      const Vector2& b = poly[i];
      const Vector2& c = poly[(i + 1) % n];
      float turn = Cross(a, b, c);
      if (turn < 0.f) continue;  // a reflex corner is no ear
      bool empty = true;
      for (size_t j = 0; j < n && empty; ++j) {
        if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
        empty = !PointInTriangle(poly[j], a, b, c);
      }
      if (!empty) continue;
      // A corner on a straight line, or one too thin for Box2D, is removed without a triangle so
      // that clipping can go on. The piece must be copied out before the erase, because a, b and c
      // refer into poly.
      if (turn > 0.f && UsableTriangle(a, b, c)) out.push_back({false, {}, 0.f, {a, b, c}});
      poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // a self-crossing outline: keep what was found
  }
  if (poly.size() == 3 && Cross(poly[0], poly[1], poly[2]) > 0.f && UsableTriangle(poly[0], poly[1], poly[2]))
    out.push_back({false, {}, 0.f, poly});
}

void TransformedOutline(const Matrix4x4& m, const std::vector<Vector2>& local, const Vector2& offset,
                        std::vector<Collider2D::Shape>& out) {
  std::vector<Vector2> world;
  world.reserve(local.size());
  // The offset is added in local space, so it scales and turns with the object. Dropping z
  // projects the outline onto the plane: an object tilted about y gets narrower, and seen edge-on
  // it leaves no usable shape.
  for (auto& p : local) world.push_back(Vector2(m.MultiplyPoint3x4(Vector3(p + offset))));
  ConvexPieces(std::move(world), out);
}

}  // namespace

void BoxCollider2D::SetSize(const Vector2& size) {
  size_ = size;
  MarkDirty();
}

void BoxCollider2D::WorldShapes(std::vector<Shape>& out) const {
  // The corners run counter-clockwise around the offset; a size of (2, 1) gives corners at 1 and
  // 0.5 either way.
  Vector2 h = size_ * 0.5f;
  TransformedOutline(LocalToWorld(), {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}}, offset_, out);
}

void CircleCollider2D::SetRadius(float radius) {
  radius_ = radius;
  MarkDirty();
}

void CircleCollider2D::WorldShapes(std::vector<Shape>& out) const {
  Vector3 s = transform()->lossyScale();
  // A circle cannot be stretched, so the larger of the two scales counts, without its sign: radius
  // 0.5 at scale (2, -3) becomes 1.5.
  float r = radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
  // Written this way round so that NaN is turned away together with zero and negative radii.
  if (!(r > 0.f)) return;
  out.push_back({true, Vector2(LocalToWorld().MultiplyPoint3x4(Vector3(offset_))), r, {}});
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  MarkDirty();
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
  // The collider holds a single outline, so any other index is ignored.
  if (index == 0) SetPoints(std::move(points));
}

void PolygonCollider2D::WorldShapes(std::vector<Shape>& out) const {
  TransformedOutline(LocalToWorld(), points_, offset_, out);
}

// --- results ---

GameObject* Collision2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* Collision2D::transform() const { return collider ? collider->transform() : nullptr; }
Transform* RaycastHit2D::transform() const { return collider ? collider->transform() : nullptr; }

// --- Physics2D ---

Vector2 Physics2D::gravity() { return S().gravity; }
// Reaches the worlds at the next Simulate, which copies it into each one before stepping.
void Physics2D::SetGravity(const Vector2& gravity) { S().gravity = gravity; }
bool Physics2D::autoSimulation() { return S().autoSimulation; }
void Physics2D::SetAutoSimulation(bool on) { S().autoSimulation = on; }
void Physics2D::Simulate(float step) {
  // A zero, negative or NaN step is ignored. Works whether or not autoSimulation is on.
  if (step > 0.f) Physics2DAccess::Simulate(step);
}
void Physics2D::SyncTransforms() { Physics2DAccess::Sync(); }

std::vector<RaycastHit2D> Physics2D::RaycastAll(const Vector2& origin, const Vector2& direction,
                                                float distance, int layerMask) {
  return Physics2DAccess::RayAll(origin, direction, distance, layerMask);
}

RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance,
                                int layerMask) {
  auto hits = RaycastAll(origin, direction, distance, layerMask);
  // A miss is a default hit whose collider is null.
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const Vector2& point, int layerMask) {
  return Physics2DAccess::PointAll(point, layerMask);
}

Collider2D* Physics2D::OverlapPoint(const Vector2& point, int layerMask) {
  auto all = OverlapPointAll(point, layerMask);
  // The list is sorted by depth, so this is the collider with the lowest z.
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(const Vector2& point, const Vector2& size, float angle,
                                                  int layerMask) {
  // Negative sizes count as their absolute value. The angle is in degrees, about the centre of the
  // box.
  Vector2 h(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f);
  // A flat box is still a valid query: give it the thinnest thickness Box2D accepts.
  h.x = std::max(h.x, b2_linearSlop);
  h.y = std::max(h.y, b2_linearSlop);
  b2PolygonShape box;
  box.SetAsBox(h.x, h.y);
  b2Transform xf(B(point), b2Rot(angle * Mathf::Deg2Rad));
  return Physics2DAccess::ShapeAll(box, xf, layerMask);
}

Collider2D* Physics2D::OverlapBox(const Vector2& point, const Vector2& size, float angle, int layerMask) {
  auto all = OverlapBoxAll(point, size, angle, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapAreaAll(const Vector2& pointA, const Vector2& pointB,
                                                   int layerMask) {
  // Any two opposite corners will do: (3, 1) and (1, 5) give lo (1, 1) and hi (3, 5), which is a
  // box of size (2, 4) centred on (2, 3).
  Vector2 lo = Vector2::Min(pointA, pointB), hi = Vector2::Max(pointA, pointB);
  return OverlapBoxAll((lo + hi) * 0.5f, hi - lo, 0.f, layerMask);
}

Collider2D* Physics2D::OverlapArea(const Vector2& pointA, const Vector2& pointB, int layerMask) {
  auto all = OverlapAreaAll(pointA, pointB, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(const Vector2& point, float radius, int layerMask) {
  // Negative and NaN radii find nothing, while zero is raised to the smallest size used here and
  // acts as a point query.
  if (!(radius >= 0.f)) return {};
  b2CircleShape circle;
  circle.m_radius = std::max(radius, b2_linearSlop);
  b2Transform xf(B(point), b2Rot(0.f));
  return Physics2DAccess::ShapeAll(circle, xf, layerMask);
}

Collider2D* Physics2D::OverlapCircle(const Vector2& point, float radius, int layerMask) {
  auto all = OverlapCircleAll(point, radius, layerMask);
  return all.empty() ? nullptr : all.front();
}

// Answers for the last step without syncing, in either argument order. The Refs are checked
// because a destroyed collider stays in the pairs until the next step.
bool Physics2D::IsTouching(const Collider2D* a, const Collider2D* b) {
  if (a == nullptr || b == nullptr || a == b) return false;
  int ia = a->GetInstanceID(), ib = b->GetInstanceID();
  auto it = S().pairs.find(ia < ib ? PairKey{ia, ib} : PairKey{ib, ia});
  return it != S().pairs.end() && it->second.a.get() && it->second.b.get();
}

void Physics2D::Reset() {
  (void)kHooks;
  Physics2DAccess::Reset();
}

}  // namespace engine
