/*
 * Keeps a rectangle as four edges stored exactly as given: nothing sorts them, so a low edge above
 * its high edge gives a negative Width or Height and a rectangle that contains no point.
 */
#pragma once

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace framework {

// An axis-aligned rectangle set in content (spawn areas, clamps).
class Bound2D {
 public:
  Bound2D() = default;
  Bound2D(float xLow, float xHigh, float yLow, float yHigh)
      : XLow(xLow), XHigh(xHigh), YLow(yLow), YHigh(yHigh) {}

  static const Bound2D zero;

  float Width() const { return XHigh - XLow; }
  float Height() const { return YHigh - YLow; }
  // Edges 2 to 6 in x and 0 to 10 in y give (4, 5).
  engine::Vector2 Center() const { return {(XLow + XHigh) * 0.5f, (YLow + YHigh) * 0.5f}; }
  float CenterX() const { return (XLow + XHigh) * 0.5f; }

  void Set(float xLow, float xHigh, float yLow, float yHigh) {
    XLow = xLow;
    XHigh = xHigh;
    YLow = yLow;
    YHigh = yHigh;
  }
  // Edges included; z is ignored.
  bool Contains(const engine::Vector3& position) const {
    return XLow <= position.x && position.x <= XHigh && YLow <= position.y && position.y <= YHigh;
  }
  // Goes through the overload above so that both share one edge rule.
  bool Contains(const engine::Vector2& position) const {
    return Contains(engine::Vector3(position.x, position.y, 0));
  }
  void Copy(const Bound2D& bounds) { Set(bounds.XLow, bounds.XHigh, bounds.YLow, bounds.YHigh); }

  float XLow = 0.0f;
  float XHigh = 0.0f;
  float YLow = 0.0f;
  float YHigh = 0.0f;
};

}  // namespace framework
