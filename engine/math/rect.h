#pragma once

#include "engine/math/mathf.h"
#include "engine/math/vector2.h"

namespace engine {

// Axis-aligned 2D rectangle from a corner (x, y) and a size. Contains includes the min edges and excludes
// the max edges, so tiled rects never both claim a point.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_)
      : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(const Vector2& position, const Vector2& size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}

  static constexpr Rect zero() { return {}; }
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  // Setting one edge keeps the opposite edge where it is.
  void SetXMin(float v) {
    float old = xMax();
    x = v;
    width = old - x;
  }
  void SetYMin(float v) {
    float old = yMax();
    y = v;
    height = old - y;
  }
  void SetXMax(float v) { width = v - x; }
  void SetYMax(float v) { height = v - y; }

  Vector2 position() const { return {x, y}; }
  void SetPosition(const Vector2& p) { x = p.x, y = p.y; }
  Vector2 size() const { return {width, height}; }
  void SetSize(const Vector2& s) { width = s.x, height = s.y; }
  Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
  void SetCenter(const Vector2& c) { x = c.x - width / 2.0f, y = c.y - height / 2.0f; }
  Vector2 min() const { return {xMin(), yMin()}; }
  Vector2 max() const { return {xMax(), yMax()}; }

  bool Contains(const Vector2& p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
  }
  // Edges touching do not overlap.
  bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  // With allowInverse, negative widths and heights are treated as their mirrored rects.
  bool Overlaps(const Rect& o, bool allowInverse) const {
    if (!allowInverse) return Overlaps(o);
    return Normalized(*this).Overlaps(Normalized(o));
  }

  // (0,0) is the min corner, (1,1) the max corner.
  static Vector2 NormalizedToPoint(const Rect& r, const Vector2& n) {
    return {Mathf::Lerp(r.x, r.xMax(), n.x), Mathf::Lerp(r.y, r.yMax(), n.y)};
  }
  static Vector2 PointToNormalized(const Rect& r, const Vector2& p) {
    return {Mathf::InverseLerp(r.x, r.xMax(), p.x), Mathf::InverseLerp(r.y, r.yMax(), p.y)};
  }

  friend bool operator==(const Rect& a, const Rect& b) = default;

 private:
  static Rect Normalized(Rect r) {
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    return r;
  }
};

}  // namespace engine
