// Collider shapes: the world-space convex pieces each collider type gives Box2D, and bounds.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics2d.h"
#include "engine/scene/game_object.h"

namespace engine {

// Rebuilds the world shapes on each call and boxes them, so the result follows the same geometry
// that WorldShapes produces. The box is flat: both corners take the z of the transform.
Bounds Collider2D::bounds() const {
  std::vector<Shape> shapes;
  WorldShapes(shapes);
  float z = transform()->position().z;
  bool any = false;
  Vector2 lo, hi;
  auto add = [&](Vector2 p) {
    // The first point replaces lo and hi outright; otherwise their default (0, 0) would be drawn
    // into a box lying away from the origin.
    lo = any ? Vector2::Min(lo, p) : p;
    hi = any ? Vector2::Max(hi, p) : p;
    any = true;
  };
  for (auto& s : shapes) {
    if (s.circle) {
      // Two opposite corners are enough for a circle: centre (2, 3) with radius 1 adds (1, 2) and
      // (3, 4).
      add(s.center - Vector2(s.radius, s.radius));
      add(s.center + Vector2(s.radius, s.radius));
    } else {
      for (auto& p : s.points) add(p);
    }
  }
  // No shape came out, for example from a zero radius or fewer than three distinct points: return
  // an empty box at the object's position, without the collider's offset.
  if (!any) return Bounds(Vector3(transform()->position()), Vector3::zero());
  Bounds b;
  b.SetMinMax({lo.x, lo.y, z}, {hi.x, hi.y, z});
  return b;
}

namespace {

// Shoelace sum, positive for counter-clockwise outlines. The unit square (0,0), (1,0), (1,1),
// (0,1) sums to 2 and returns 1.
float SignedArea(const std::vector<Vector2>& p) {
  float a = 0.f;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vector2& u = p[i];
    const Vector2& v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

// Twice the signed area of triangle o, a, b: positive for a left turn, negative for a right turn,
// zero when the three are in line.
float Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Box2D refuses slivers: too thin or too short edges.
bool UsableTriangle(const Vector2& a, const Vector2& b, const Vector2& c) {
  const float minEdge = 4.f * b2_linearSlop;
  return std::fabs(Cross(a, b, c)) > 1e-6f && (a - b).magnitude() > minEdge &&
         (b - c).magnitude() > minEdge && (c - a).magnitude() > minEdge;
}

// Expects counter-clockwise order. Each corner must turn strictly left, so an outline with a point
// in the middle of a straight edge fails and goes to ear clipping.
bool Convex(const std::vector<Vector2>& p) {
  for (size_t i = 0, n = p.size(); i < n; ++i)
    if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) <= 0.f) return false;
  return true;
}

// Edges count as inside, so a point lying on the border of a candidate ear also blocks it. The
// triangle must be counter-clockwise.
bool PointInTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
  return Cross(a, b, p) >= 0.f && Cross(b, c, p) >= 0.f && Cross(c, a, p) >= 0.f;
}

// Counter-clockwise outline to convex pieces: the outline itself when it is convex and small enough,
// else triangles by ear clipping.
void ConvexPieces(std::vector<Vector2> pts, std::vector<Collider2D::Shape>& out) {
  // Drop repeated points.
  std::vector<Vector2> clean;
  // Measured from the last point kept, not the previous input point, so a long run of tiny steps
  // still leaves points behind.
  for (auto& p : pts)
    if (clean.empty() || (p - clean.back()).magnitude() > 2.f * b2_linearSlop) clean.push_back(p);
  // The outline is closed, so its last and first points are neighbours and need the same check.
  while (clean.size() > 1 && (clean.front() - clean.back()).magnitude() <= 2.f * b2_linearSlop)
    clean.pop_back();
  if (clean.size() < 3) return;
  // A mirroring scale or clockwise input turns the outline round; the tests below all assume
  // counter-clockwise.
  if (SignedArea(clean) < 0.f) std::reverse(clean.begin(), clean.end());
  if (clean.size() <= static_cast<size_t>(b2_maxPolygonVertices) && Convex(clean)) {
    bool ok = true;
    for (size_t i = 0; i < clean.size() && ok; ++i)
      ok = UsableTriangle(clean[i], clean[(i + 1) % clean.size()], clean[(i + 2) % clean.size()]);
    if (ok) {
      out.push_back({false, {}, 0.f, clean});
      return;
    }
  }
  std::vector<Vector2> poly = clean;
  // Each pass removes one point or leaves the loop, so n - 3 passes suffice; this bound is well
  // above that, 44 for six points.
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
      // A corner that is flat or too thin is still removed below, only without emitting a
      // triangle, so clipping keeps advancing.
      if (turn > 0.f && UsableTriangle(a, b, c)) out.push_back({false, {}, 0.f, {a, b, c}});
      // a, b and c refer into poly, so the triangle has to be copied out before this erase, and
      // the scan restarts because the indexes have shifted.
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
  // The offset is added in local space, so it is rotated and scaled along with the points.
  for (auto& p : local) world.push_back(Vector2(m.MultiplyPoint3x4(Vector3(p + offset))));
  ConvexPieces(std::move(world), out);
}

}  // namespace

void BoxCollider2D::SetSize(const Vector2& size) {
  size_ = size;
  MarkDirty();
}

void BoxCollider2D::WorldShapes(std::vector<Shape>& out) const {
  // Half extents: a size of (2, 1) puts the corners at x = ±1 and y = ±0.5, listed
  // counter-clockwise.
  Vector2 h = size_ * 0.5f;
  TransformedOutline(LocalToWorld(), {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}}, offset_, out);
}

void CircleCollider2D::SetRadius(float radius) {
  radius_ = radius;
  MarkDirty();
}

void CircleCollider2D::WorldShapes(std::vector<Shape>& out) const {
  Vector3 s = transform()->lossyScale();
  // The shape stays round under uneven scale by following the larger axis: radius 0.5 at scale (2,
  // -3) becomes 1.5.
  float r = radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
  // Written as a negated comparison so that a NaN radius is refused along with zero and negative
  // ones.
  if (!(r > 0.f)) return;
  out.push_back({true, Vector2(LocalToWorld().MultiplyPoint3x4(Vector3(offset_))), r, {}});
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  MarkDirty();
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
  // Only one outline is held, so a path index other than 0 is ignored without an error.
  if (index == 0) SetPoints(std::move(points));
}

void PolygonCollider2D::WorldShapes(std::vector<Shape>& out) const {
  TransformedOutline(LocalToWorld(), points_, offset_, out);
}

}  // namespace engine
