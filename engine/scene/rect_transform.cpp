/*
 * Lays out a rectangle relative to its parent's from anchors, pivot and size delta. The stored
 * position is the local one, and the anchored position is worked out from it on each read. A
 * change of rectangle therefore shifts what the descendants' local positions mean, so the setters
 * that alter it go through ChangeRect, which reads the anchored positions first and writes them
 * back afterwards. Sizes are not cached: rect() asks the parent's rect(), and so on up the chain.
 */
#include "engine/scene/rect_transform.h"

#include <utility>
#include <vector>

#include "engine/scene/game_object.h"

namespace engine {

namespace {
// Recursion also passes through plain transforms, so rectangles below them are saved too.
void SaveAnchored(const Transform* t, std::vector<std::pair<RectTransform*, Vector2>>& out) {
  for (auto& child : t->children()) {
    if (auto* rt = dynamic_cast<RectTransform*>(child->transform())) out.emplace_back(rt, rt->anchoredPosition());
    SaveAnchored(child->transform(), out);
  }
}
}  // namespace

// Saves the descendants only; keeping this object's own anchored position is up to the change
// passed in.
template <typename F>
void RectTransform::ChangeRect(F&& change) {
  std::vector<std::pair<RectTransform*, Vector2>> saved;
  SaveAnchored(this, saved);
  change();
  // Parents come before their children, so each child is placed in its parent's new rectangle.
  for (auto& [rt, ap] : saved) rt->SetAnchoredPosition(ap);
}

void RectTransform::SetSizeDelta(const Vector2& v) {
  ChangeRect([&] { sizeDelta_ = v; });
}

Vector2 RectTransform::ParentSize() const {
  // Under a plain transform or no parent the size is zero, so anchors add nothing and sizeDelta_
  // alone is the size.
  if (auto* p = dynamic_cast<const RectTransform*>(parent_)) return p->rect().size();
  return Vector2(0.f, 0.f);
}

// The point of the parent's rectangle, in the parent's local space, that the anchored
// position is measured from.
Vector2 RectTransform::AnchorReference() const {
  auto* p = dynamic_cast<const RectTransform*>(parent_);
  if (p == nullptr) return Vector2(0.f, 0.f);
  Rect pr = p->rect();
  // The pivot picks a point between the anchors. With a parent 200 wide and pivoted at 0.5,
  // anchors 0 to 0.5 and pivot 0.5 give a.x = 0.25, so the reference is -100 + 200 * 0.25 = -50.
  Vector2 a(anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
            anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y);
  return Vector2(pr.x + pr.width * a.x, pr.y + pr.height * a.y);
}

void RectTransform::SetAnchorMin(const Vector2& v) {
  ChangeRect([&] {
    // Read before the anchor changes, because the reference point it is measured from moves with
    // the anchor.
    Vector2 ap = anchoredPosition();
    anchorMin_ = v;
    SetAnchoredPosition(ap);
  });
}
void RectTransform::SetAnchorMax(const Vector2& v) {
  ChangeRect([&] {
    Vector2 ap = anchoredPosition();
    anchorMax_ = v;
    SetAnchoredPosition(ap);
  });
}
void RectTransform::SetPivot(const Vector2& v) {
  ChangeRect([&] {
    Vector2 ap = anchoredPosition();
    pivot_ = v;
    SetAnchoredPosition(ap);
  });
}

Vector2 RectTransform::anchoredPosition() const {
  Vector2 ref = AnchorReference();
  return Vector2(localPosition_.x - ref.x, localPosition_.y - ref.y);
}
void RectTransform::SetAnchoredPosition(const Vector2& v) {
  Vector2 ref = AnchorReference();
  localPosition_.x = ref.x + v.x;
  localPosition_.y = ref.y + v.y;
  Moved();
}
Vector3 RectTransform::anchoredPosition3D() const {
  Vector2 a = anchoredPosition();
  return Vector3(a.x, a.y, localPosition_.z);
}
void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
  SetAnchoredPosition(Vector2(v.x, v.y));
  localPosition_.z = v.z;
  // SetAnchoredPosition has already reported the move, but before z was written.
  Moved();
}

Rect RectTransform::rect() const {
  Vector2 ps = ParentSize();
  float w = ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  float h = ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  // The local origin is the pivot. Parent width 200, anchors 0 to 1, size delta -20 and pivot 0.5
  // give w = 180 and x = -90.
  return Rect(-pivot_.x * w, -pivot_.y * h, w, h);
}

Vector2 RectTransform::offsetMin() const {
  Vector2 ap = anchoredPosition();
  return Vector2(ap.x - sizeDelta_.x * pivot_.x, ap.y - sizeDelta_.y * pivot_.y);
}
Vector2 RectTransform::offsetMax() const {
  Vector2 ap = anchoredPosition();
  return Vector2(ap.x + sizeDelta_.x * (1.f - pivot_.x), ap.y + sizeDelta_.y * (1.f - pivot_.y));
}
void RectTransform::SetOffsetMin(const Vector2& v) {
  ChangeRect([&] { SetOffsetMinNow(v); });
}
void RectTransform::SetOffsetMax(const Vector2& v) {
  ChangeRect([&] { SetOffsetMaxNow(v); });
}
void RectTransform::SetOffsetMinNow(const Vector2& v) {
  // Keeps offsetMax fixed while the minimum corner moves. From size 100, pivot 0.5 and anchored
  // position 0, moving the minimum from -50 to -30 gives delta 20, size 80 and position 10, so the
  // maximum stays at 50. The delta must be taken before sizeDelta_ changes, as offsetMin() depends
  // on it.
  Vector2 delta(v.x - offsetMin().x, v.y - offsetMin().y);
  sizeDelta_ = Vector2(sizeDelta_.x - delta.x, sizeDelta_.y - delta.y);
  Vector2 ap = anchoredPosition();
  SetAnchoredPosition(Vector2(ap.x + delta.x * (1.f - pivot_.x), ap.y + delta.y * (1.f - pivot_.y)));
}
void RectTransform::SetOffsetMaxNow(const Vector2& v) {
  Vector2 delta(v.x - offsetMax().x, v.y - offsetMax().y);
  sizeDelta_ = Vector2(sizeDelta_.x + delta.x, sizeDelta_.y + delta.y);
  Vector2 ap = anchoredPosition();
  SetAnchoredPosition(Vector2(ap.x + delta.x * pivot_.x, ap.y + delta.y * pivot_.y));
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Vector2 ps = ParentSize();
  Vector2 d = sizeDelta_;
  if (axis == 0) {
    // Solves the width formula of rect() for the delta: size 150 in a parent 200 wide with anchors
    // 0.5 apart needs 50. Any axis other than 0 means height.
    d.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
  } else {
    d.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
  }
  SetSizeDelta(d);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  Rect r = rect();
  Matrix4x4 m = localToWorldMatrix();
  corners[0] = m.MultiplyPoint3x4(Vector3(r.xMin(), r.yMin(), 0.f));
  corners[1] = m.MultiplyPoint3x4(Vector3(r.xMin(), r.yMax(), 0.f));
  corners[2] = m.MultiplyPoint3x4(Vector3(r.xMax(), r.yMax(), 0.f));
  corners[3] = m.MultiplyPoint3x4(Vector3(r.xMax(), r.yMin(), 0.f));
}

void RectTransform::CopyPoseFrom(const Transform& other) {
  Transform::CopyPoseFrom(other);
  if (auto* r = dynamic_cast<const RectTransform*>(&other)) {
    // Assigned without ChangeRect: CloneDetached calls this before the copy has a parent or
    // children, so no anchored positions need keeping.
    anchorMin_ = r->anchorMin_;
    anchorMax_ = r->anchorMax_;
    pivot_ = r->pivot_;
    sizeDelta_ = r->sizeDelta_;
  }
}

}  // namespace engine
