#pragma once

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/scene/transform.h"

namespace engine {

// The transform of interface objects: a rectangle placed by anchors in its parent's rectangle.
// The anchored position is the pivot's offset from the anchor reference point; it is kept in
// the local position, so moving either moves both.
class RectTransform : public Transform {
 public:
  const Vector2& anchorMin() const { return anchorMin_; }
  void SetAnchorMin(const Vector2& v);
  const Vector2& anchorMax() const { return anchorMax_; }
  void SetAnchorMax(const Vector2& v);
  const Vector2& pivot() const { return pivot_; }
  void SetPivot(const Vector2& v);
  const Vector2& sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vector2& v);

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(const Vector2& v);
  Vector3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(const Vector3& v);

  Vector2 offsetMin() const;
  void SetOffsetMin(const Vector2& v);
  Vector2 offsetMax() const;
  void SetOffsetMax(const Vector2& v);

  // The rectangle in local space, relative to the pivot.
  Rect rect() const;
  // Sets the size along one axis (0 = horizontal, 1 = vertical), keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Corners in world space: bottom left, top left, top right, bottom right.
  void GetWorldCorners(Vector3 corners[4]) const;

 protected:
  void CopyPoseFrom(const Transform& other) override;

 private:
  // Changes this rectangle while every descendant keeps its anchored position (a child anchored to
  // a corner follows the corner when the parent grows).
  template <typename F>
  void ChangeRect(F&& change);
  Vector2 ParentSize() const;
  Vector2 AnchorReference() const;
  void SetOffsetMinNow(const Vector2& v);
  void SetOffsetMaxNow(const Vector2& v);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.f, 100.f};
};

}  // namespace engine
