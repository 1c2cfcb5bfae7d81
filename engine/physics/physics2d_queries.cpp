// Queries over the colliders of every loaded scene: ray casts, point and shape overlaps. Each
// brings Box2D up to date first, which costs nothing when nothing moved since the last step.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/layer_mask.h"
#include "engine/physics/physics2d_world.h"
#include "engine/scene/game_object.h"

namespace engine {

using physics2d::B;
using physics2d::ColliderOf;
using physics2d::S;
using physics2d::V;

namespace {

// Caps an infinite distance, which would otherwise put the ray's end at infinity or NaN.
constexpr float kMaxRayLength = 1e6f;

// Activity and layer are read at query time, so changing a layer needs no fixture rebuild.
bool Usable(const Collider2D* c, int layerMask) {
  return c != nullptr && c->isActiveAndEnabled() && LayerMask(layerMask).Contains(c->gameObject()->layer());
}

float Depth(const Collider2D* c) { return c->transform()->position().z; }

void SortByDepth(std::vector<Collider2D*>& list) {
  // The sort is stable, so colliders at equal depth keep the order in which the query found them.
  std::stable_sort(list.begin(), list.end(),
                   [](Collider2D* a, Collider2D* b) { return Depth(a) < Depth(b); });
}

// Visits the fixtures of enabled bodies whose boxes overlap `box`, world by world.
template <typename F>
void ForEachFixtureIn(const b2AABB& box, F&& visit) {
  // The tree stores enlarged boxes, so a reported fixture is a mere candidate and the visitor must
  // still run an exact test. Returning true keeps the query going.
  struct Query : b2QueryCallback {
    F* visit;
    bool ReportFixture(b2Fixture* f) override {
      if (f->GetBody()->IsEnabled()) (*visit)(f);
      return true;
    }
  } q;
  q.visit = &visit;
  for (auto& w : S().worlds) w->world->QueryAABB(&q, box);
}

b2AABB PointBox(const Vector2& point) {
  b2AABB box;
  // Gives the point a small extent for the tree search; (2, 3) searches x from 1.9999 to 2.0001.
  // TestPoint then decides with the exact point.
  box.lowerBound = {point.x - 1e-4f, point.y - 1e-4f};
  box.upperBound = {point.x + 1e-4f, point.y + 1e-4f};
  return box;
}

// Among the colliders a query finds, the one with the lowest depth; the first found among equals.
struct Nearest {
  Collider2D* best = nullptr;
  float depth = 0.f;
  void Offer(Collider2D* c) {
    // A collider made of several fixtures can be offered repeatedly; its depth is the same each
    // time.
    if (c == best) return;
    float z = Depth(c);
    // The strict comparison keeps the earlier of two equals: depths 5, 2, 2 leave the second
    // collider as best.
    if (best == nullptr || z < depth) best = c, depth = z;
  }
};

bool ShapeTouches(const b2Shape& shape, const b2Transform& xf, b2Fixture* f) {
  // The query shape is tested through its child 0, which suits the boxes and circles passed in
  // here; the fixture's children are walked one by one.
  for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
    if (b2TestOverlap(&shape, 0, f->GetShape(), child, xf, f->GetBody()->GetTransform())) return true;
  return false;
}

std::vector<Collider2D*> PointAll(const Vector2& point, int layerMask) {
  // Must come before the search: a sync can move bodies and replace fixtures.
  Physics2DAccess::Sync();
  std::vector<Collider2D*> out;
  ForEachFixtureIn(PointBox(point), [&](b2Fixture* f) {
    Collider2D* c = ColliderOf(f);
    // Keeps one entry per collider even when several of its fixtures contain the point, and skips
    // the exact test for those already listed.
    if (!Usable(c, layerMask) || std::find(out.begin(), out.end(), c) != out.end()) return;
    if (f->TestPoint(B(point))) out.push_back(c);
  });
  SortByDepth(out);
  return out;
}

// Gives the collider that PointAll would put first, without building or sorting a list: Nearest
// applies the same rule of lowest depth, then first found.
Collider2D* PointFirst(const Vector2& point, int layerMask) {
  Physics2DAccess::Sync();
  Nearest nearest;
  ForEachFixtureIn(PointBox(point), [&](b2Fixture* f) {
    Collider2D* c = ColliderOf(f);
    if (Usable(c, layerMask) && f->TestPoint(B(point))) nearest.Offer(c);
  });
  return nearest.best;
}

std::vector<Collider2D*> ShapeAll(const b2Shape& shape, const b2Transform& xf, int layerMask) {
  Physics2DAccess::Sync();
  std::vector<Collider2D*> out;
  b2AABB box;
  // The box encloses the shape as placed by xf, so a turned query box searches a larger area than
  // it covers; ShapeTouches removes the surplus.
  shape.ComputeAABB(&box, xf, 0);
  ForEachFixtureIn(box, [&](b2Fixture* f) {
    Collider2D* c = ColliderOf(f);
    if (!Usable(c, layerMask) || std::find(out.begin(), out.end(), c) != out.end()) return;
    if (ShapeTouches(shape, xf, f)) out.push_back(c);
  });
  SortByDepth(out);
  return out;
}

// Stands to ShapeAll as PointFirst does to PointAll: the same candidates and exact test, with the
// winner kept in Nearest.
Collider2D* ShapeFirst(const b2Shape& shape, const b2Transform& xf, int layerMask) {
  Physics2DAccess::Sync();
  Nearest nearest;
  b2AABB box;
  shape.ComputeAABB(&box, xf, 0);
  ForEachFixtureIn(box, [&](b2Fixture* f) {
    Collider2D* c = ColliderOf(f);
    if (Usable(c, layerMask) && ShapeTouches(shape, xf, f)) nearest.Offer(c);
  });
  return nearest.best;
}

// The hit a ray starting inside a collider reports: at its origin, distance 0.
RaycastHit2D InsideHit(Collider2D* c, const Vector2& origin, const Vector2& normal) {
  RaycastHit2D h;
  h.collider = c;
  h.point = origin;
  h.normal = normal;
  return h;
}

// The limit is on the squared length, so a direction shorter than 1e-6 counts as zero. A NaN
// distance would pass as a real ray here, which is why the callers turn it away first.
bool IsPointCast(const Vector2& direction, float distance) {
  // Box2D asserts on a zero-length ray; such a cast asks what lies at its origin.
  return direction.sqrMagnitude() < 1e-12f || distance <= 0.f;
}

// Works in two passes, because a Box2D ray does not report a polygon or circle it starts inside:
// first a point query at the origin, then the cast through each world. PointAll also does the sync
// that the cast relies on.
std::vector<RaycastHit2D> RayAll(const Vector2& origin, const Vector2& direction, float distance,
                                 int layerMask) {
  std::vector<RaycastHit2D> hits;
  if (std::isnan(distance) || std::isnan(origin.x) || std::isnan(origin.y)) return hits;
  bool point = IsPointCast(direction, distance);
  for (Collider2D* c : PointAll(origin, layerMask))
    hits.push_back(InsideHit(c, origin, point ? Vector2{} : -direction.normalized()));
  if (point) return hits;
  // The direction's length does not matter: from (1, 1) along (0, 2) with distance 5 the ray ends
  // at (1, 6).
  Vector2 dir = direction / direction.magnitude();
  float length = std::min(distance, kMaxRayLength);
  b2Vec2 p1 = B(origin), p2 = B(origin + dir * length);
  struct Cast : b2RayCastCallback {
    int mask;
    std::vector<RaycastHit2D>* hits;
    float length;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
      Collider2D* c = ColliderOf(f);
      // -1 tells Box2D to ignore this fixture and carry on. The returns of 1 below leave the ray
      // at full length, so hits behind this one are reported as well.
      if (!f->GetBody()->IsEnabled() || !Usable(c, mask)) return -1.f;
      for (auto& h : *hits)
        if (h.collider == c) {
          // Fixtures arrive in tree order, not in order along the ray, so a later one of the same
          // collider may be nearer and takes over the hit. A hit from inside, at fraction 0,
          // cannot be beaten.
          if (fraction < h.fraction)
            h.point = V(p), h.normal = V(n), h.fraction = fraction, h.distance = fraction * length;
          return 1.f;
        }
      RaycastHit2D h;
      h.collider = c;
      h.point = V(p);
      h.normal = V(n);
      h.fraction = fraction;
      // The fraction refers to the capped length: 0.25 of a ray of length 8 is a distance of 2.
      h.distance = fraction * length;
      hits->push_back(h);
      return 1.f;
    }
  } cast;
  cast.mask = layerMask;
  cast.hits = &hits;
  cast.length = length;
  for (auto& w : S().worlds) w->world->RayCast(&cast, p1, p2);
  // Colliders the ray starts in were pushed first, and the stable sort keeps them ahead of one
  // entered at the origin at the same depth.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return Depth(a.collider) < Depth(b.collider);
  });
  return hits;
}

// The first of RayAll's hits without collecting them: one walk of each world's tree that tests
// both whether the origin lies inside a fixture and where the ray enters it, and shortens the
// ray to the best hit so far. Among equal distances the lowest depth wins, and a collider the
// ray starts in wins over one it enters at the origin.
struct FirstHit {
  // Set anew for each world, while the best hit below carries over from one world to the next.
  const b2BroadPhase* broadPhase = nullptr;
  int mask = 0;
  b2Vec2 origin;
  b2Vec2 end;
  float length = 0.f;
  Vector2 insideNormal;
  RaycastHit2D best;
  bool bestInside = false;
  float bestDepth = 0.f;

  void Offer(Collider2D* c, bool inside, float distance, const RaycastHit2D& hit) {
    if (best.collider != nullptr) {
      if (distance > best.distance) return;
      // With the best at distance 3 and depth 1, an offer at distance 3 wins at depth 0 and loses
      // at depth 2. At depth 1 it wins only if the ray starts inside it and not inside the best.
      if (distance == best.distance) {
        if (c == best.collider) return;
        float z = Depth(c);
        if (z > bestDepth || (z == bestDepth && (bestInside || !inside))) return;
        best = hit, bestInside = inside, bestDepth = z;
        return;
      }
    }
    best = hit, bestInside = inside, bestDepth = Depth(c);
  }

  // b2BroadPhase calls this by name, so name and signature must stay. Working on proxies shows
  // fixtures around the origin, which b2World::RayCast would pass over. The returned value becomes
  // the new length limit of the walk, as a fraction of the ray.
  float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
    auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
    b2Fixture* f = proxy->fixture;
    Collider2D* c = ColliderOf(f);
    if (f->GetBody()->IsEnabled() && Usable(c, mask)) {
      // Has to be asked before the ray test, which fails for a fixture that contains the origin.
      if (f->TestPoint(origin)) {
        Offer(c, true, 0.f, InsideHit(c, V(origin), insideNormal));
      } else {
        b2RayCastOutput out;
        if (f->RayCast(&out, input, proxy->childIndex)) {
          RaycastHit2D h;
          h.collider = c;
          // The fraction counts along the whole ray from origin to end, even after the walk has
          // been shortened: 0.25 between x = 0 and x = 8 is x = 2.
          h.point = V((1.f - out.fraction) * origin + out.fraction * end);
          h.normal = V(out.normal);
          h.fraction = out.fraction;
          h.distance = out.fraction * length;
          Offer(c, false, h.distance, h);
        }
      }
    }
    // Nothing found yet, so the limit stays as it was.
    if (best.collider == nullptr) return input.maxFraction;
    // Zero would end the walk; colliders the origin lies in must still be seen.
    return std::max(best.fraction, std::numeric_limits<float>::min());
  }
};

RaycastHit2D RayFirst(const Vector2& origin, const Vector2& direction, float distance, int layerMask) {
  // A miss is a default hit, recognised by its null collider.
  if (std::isnan(distance) || std::isnan(origin.x) || std::isnan(origin.y)) return {};
  if (IsPointCast(direction, distance)) {
    Collider2D* c = PointFirst(origin, layerMask);
    return c ? InsideHit(c, origin, Vector2{}) : RaycastHit2D{};
  }
  Physics2DAccess::Sync();
  Vector2 dir = direction / direction.magnitude();
  FirstHit cast;
  cast.mask = layerMask;
  cast.length = std::min(distance, kMaxRayLength);
  cast.origin = B(origin);
  cast.end = B(origin + dir * cast.length);
  cast.insideNormal = -direction.normalized();
  for (auto& w : S().worlds) {
    cast.broadPhase = &w->world->GetContactManager().m_broadPhase;
    b2RayCastInput input;
    input.p1 = cast.origin;
    input.p2 = cast.end;
    // A later world starts with the ray already cut: after a hit at fraction 0.25 it searches the
    // first quarter. The tiny lower bound keeps the walk alive after a hit at the origin.
    input.maxFraction =
        cast.best.collider ? std::max(cast.best.fraction, std::numeric_limits<float>::min()) : 1.f;
    cast.broadPhase->RayCast(&cast, input);
  }
  return cast.best;
}

}  // namespace

std::vector<RaycastHit2D> Physics2D::RaycastAll(const Vector2& origin, const Vector2& direction,
                                                float distance, int layerMask) {
  return RayAll(origin, direction, distance, layerMask);
}

RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance,
                                int layerMask) {
  return RayFirst(origin, direction, distance, layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const Vector2& point, int layerMask) {
  return PointAll(point, layerMask);
}

Collider2D* Physics2D::OverlapPoint(const Vector2& point, int layerMask) {
  return PointFirst(point, layerMask);
}

namespace {

// A flat box is still a valid query: give it the thinnest thickness Box2D accepts.
b2PolygonShape QueryBox(const Vector2& size) {
  // SetAsBox takes half extents, so a size of (4, 2) becomes 2 and 1. A negative size counts by
  // its absolute value.
  Vector2 h(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f);
  h.x = std::max(h.x, b2_linearSlop);
  h.y = std::max(h.y, b2_linearSlop);
  b2PolygonShape box;
  box.SetAsBox(h.x, h.y);
  return box;
}

b2CircleShape QueryCircle(float radius) {
  b2CircleShape circle;
  // A radius of 0 is raised to the slop, so it works as a very small circle.
  circle.m_radius = std::max(radius, b2_linearSlop);
  return circle;
}

}  // namespace

std::vector<Collider2D*> Physics2D::OverlapBoxAll(const Vector2& point, const Vector2& size, float angle,
                                                  int layerMask) {
  // The angle comes in degrees and b2Rot wants radians.
  return ShapeAll(QueryBox(size), b2Transform(B(point), b2Rot(angle * Mathf::Deg2Rad)), layerMask);
}

Collider2D* Physics2D::OverlapBox(const Vector2& point, const Vector2& size, float angle, int layerMask) {
  return ShapeFirst(QueryBox(size), b2Transform(B(point), b2Rot(angle * Mathf::Deg2Rad)), layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapAreaAll(const Vector2& pointA, const Vector2& pointB,
                                                   int layerMask) {
  // The corners may come in either order: (3, 1) and (1, 5) give lo (1, 1) and hi (3, 5), thus a
  // box centred at (2, 3) with size (2, 4).
  Vector2 lo = Vector2::Min(pointA, pointB), hi = Vector2::Max(pointA, pointB);
  return OverlapBoxAll((lo + hi) * 0.5f, hi - lo, 0.f, layerMask);
}

Collider2D* Physics2D::OverlapArea(const Vector2& pointA, const Vector2& pointB, int layerMask) {
  Vector2 lo = Vector2::Min(pointA, pointB), hi = Vector2::Max(pointA, pointB);
  return OverlapBox((lo + hi) * 0.5f, hi - lo, 0.f, layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(const Vector2& point, float radius, int layerMask) {
  // Written as a negation so that NaN is refused along with negative radii.
  if (!(radius >= 0.f)) return {};
  return ShapeAll(QueryCircle(radius), b2Transform(B(point), b2Rot(0.f)), layerMask);
}

Collider2D* Physics2D::OverlapCircle(const Vector2& point, float radius, int layerMask) {
  if (!(radius >= 0.f)) return nullptr;
  return ShapeFirst(QueryCircle(radius), b2Transform(B(point), b2Rot(0.f)), layerMask);
}

bool Collider2D::OverlapPoint(const Vector2& point) const {
  if (!isActiveAndEnabled()) return false;
  // The fixture list must be fetched after the sync, since a rebuild destroys the old fixtures.
  // With a single collider to test, the tree search is skipped.
  Physics2DAccess::Sync();
  for (b2Fixture* f : Physics2DAccess::Fixtures(this))
    if (f->GetBody()->IsEnabled() && f->TestPoint(B(point))) return true;
  return false;
}

}  // namespace engine
