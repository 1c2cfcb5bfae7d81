#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "scripting/areas/base_area.h"

namespace scripting {

// An area shaped by a 2D polygon collider; its tests are the collider's own overlap tests.
class PolygonArea : public BaseArea {
 public:
  engine::Ref<engine::PolygonCollider2D> polygonCollider;

  // The centre of the collider's bounds.
  engine::Vector3 Center() const override;
  engine::Collider2D* Collider() const override;
  bool Intersect(BaseArea* otherArea) override;
  bool ContainsWorldSpace(engine::Vector2 position) override;
  bool ContainsScreenPosition(engine::Vector2 screenPos, engine::Camera* renderCamera) override;
  // Switches the area off; the position is not used.
  void Occupy(engine::Vector2 position) override;
};

// A union of other areas. World points: any active member. Screen points: every member, active or
// not (true with no members). Members that are empty or destroyed are an error naming the area.
// A member that leads back to the area (the area itself, or a composite holding it at any depth)
// is a content error: it is reported once and holds nothing, so no question recurses for ever.
class CompositeArea : public BaseArea {
 public:
  std::vector<engine::Ref<BaseArea>> areas;

  // The mean of the members' centres; the own position when there are none.
  engine::Vector3 Center() const override;
  // The first member's collider; null when there are no members.
  engine::Collider2D* Collider() const override;
  bool Intersect(BaseArea* otherArea) override;
  bool ContainsWorldSpace(engine::Vector2 position) override;
  bool ContainsScreenPosition(engine::Vector2 screenPos, engine::Camera* renderCamera) override;
  // Occupies every member that contains the point, whatever its activity.
  void Occupy(engine::Vector2 position) override;

 private:
  BaseArea& Member(size_t index) const;
  // True, with the error reported, when the member leads back to this area.
  bool Refused(const BaseArea& member) const;

  mutable bool cycleReported_ = false;
};

}  // namespace scripting
