/*
 * Rectangular area whose geometry comes from two sources. The point and screen tests calculate
 * from size and the object's position, while Intersect and Collider rely on the physics collider.
 * Awake creates that collider from size if none is assigned, and SetSize keeps the two in step
 * afterwards.
 */
#include "scripting/areas/box_area.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/math/ray.h"
#include "engine/scene/game_object.h"

namespace scripting {

ENGINE_REGISTER(BoxArea)
    .Base<BaseArea>()
    .Fields(ENGINE_FIELDS(size, boxCollider, targetPos))
    .Method("MoveBoxArea", &BoxArea::MoveBoxArea);
namespace {

// Whether the half-line meets the box [center - half, center + half] (edges included). An axis the
// ray runs parallel to must hold the origin.
bool RayMeetsBox(const engine::Ray& ray, const engine::Vector3& center, const engine::Vector3& half) {
  // Starting at zero keeps only what lies ahead of the origin; a box entirely behind it gives a
  // negative tMax and fails.
  float tMin = 0.f;
  float tMax = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    const float origin = ray.origin[axis];
    const float dir = ray.direction[axis];
    const float lo = center[axis] - half[axis];
    const float hi = center[axis] + half[axis];
    // A direction this close to zero would make the divisions below blow up, so the axis is
    // decided by the origin alone.
    if (std::fabs(dir) < 1e-8f) {
      if (origin < lo || origin > hi) return false;
      continue;
    }
    // Distances along the ray at which it crosses the two faces of this axis. With origin 0,
    // direction 1, centre 2 and half 0.5 they are 1.5 and 2.5. A negative direction yields them in
    // reverse, hence the swap.
    float t1 = (lo - origin) / dir;
    float t2 = (hi - origin) / dir;
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    // The ray must be inside all three slabs at once. The comparison is strict because a flat box
    // has equal z crossings: with both at 10 the range shrinks to the single value 10, which must
    // still count as a hit.
    if (tMin > tMax) return false;
  }
  return true;
}

}  // namespace

void BoxArea::Awake() {
  trans = transform();
  if (boxCollider.get() != nullptr) return;  // a content collider is used as it is
  auto* made = gameObject()->AddComponent<engine::BoxCollider2D>();
  // A trigger reports overlaps without pushing other bodies.
  made->SetIsTrigger(true);
  made->SetSize(size);
  boxCollider = made;
}

engine::Vector3 BoxArea::Center() const { return transform()->position(); }

engine::Collider2D* BoxArea::Collider() const { return boxCollider.get(); }

// Asks physics whether the colliders touch, so size plays no direct part. A null area, or a
// missing collider on either side, gives false.
bool BoxArea::Intersect(BaseArea* otherArea) {
  engine::Collider2D* own = boxCollider.get();
  engine::Collider2D* other = otherArea != nullptr ? otherArea->Collider() : nullptr;
  return own != nullptr && other != nullptr && own->IsTouching(other);
}

// The absolute values let a negative size describe the same rectangle. A size of (4, 2) centred on
// (1, 0) holds x from -1 to 3 and y from -1 to 1.
bool BoxArea::ContainsWorldSpace(engine::Vector2 position) {
  const engine::Vector3 c = transform()->position();
  return std::fabs(position.x - c.x) <= std::fabs(size.x) * 0.5f &&
         std::fabs(position.y - c.y) <= std::fabs(size.y) * 0.5f;
}

bool BoxArea::ContainsScreenPosition(engine::Vector2 screenPos, engine::Camera* renderCamera) {
  const engine::Ray ray =
      RequireCamera(renderCamera).ScreenPointToRay(engine::Vector3(screenPos.x, screenPos.y, 0.f));
  const engine::Vector3 half(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, 0.f);
  return RayMeetsBox(ray, transform()->position(), half);
}

void BoxArea::Occupy(engine::Vector2) { SetActive(false); }

void BoxArea::SetSize(engine::Vector2 newSize) {
  size = newSize;
  // Before Awake has made a collider only the field changes, and Awake then builds the collider
  // from it.
  if (engine::BoxCollider2D* box = boxCollider.get()) box->SetSize(newSize);
}

void BoxArea::MoveBoxArea() { transform()->SetPosition(engine::Vector3(targetPos.x, targetPos.y, 0.f)); }

}  // namespace scripting
