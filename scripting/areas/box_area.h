#pragma once

#include "engine/core/ref.h"
#include "engine/scene/transform.h"
#include "scripting/areas/base_area.h"

namespace scripting {

// An axis-aligned rectangle of `size` world units around the object's position. Scale, rotation
// and depth do not enter the world test; the screen test is a true ray test against a flat box at
// the object's depth. `size` and `boxCollider` agree only through SetSize.
class BoxArea : public BaseArea {
 public:
  engine::Vector2 size{1.f, 1.f};
  // Made as a trigger of `size` at creation when content leaves it empty.
  engine::Ref<engine::BoxCollider2D> boxCollider;
  // Taken at creation.
  engine::Ref<engine::Transform> trans;
  // Where MoveBoxArea puts the area (depth 0).
  engine::Vector2 targetPos;

  void Awake() override;

  engine::Vector3 Center() const override;
  engine::Collider2D* Collider() const override;
  bool Intersect(BaseArea* otherArea) override;
  bool ContainsWorldSpace(engine::Vector2 position) override;
  bool ContainsScreenPosition(engine::Vector2 screenPos, engine::Camera* renderCamera) override;
  // Switches the area off; the position is not used.
  void Occupy(engine::Vector2 position) override;

  void SetSize(engine::Vector2 size);
  // Bound to scene events in content.
  void MoveBoxArea();
};

}  // namespace scripting
