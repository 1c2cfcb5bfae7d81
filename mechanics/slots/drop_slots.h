#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/math/layer_mask.h"
#include "engine/math/vector2.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace mechanics {

// A labelled drop slot: the drag steps that fill it write its fields directly. It frees itself
// (isEmpty, no objectLabel) every frame its contained object lies outside it; the object stays
// recorded, and coming back on its own does not take the slot again.
class TargetArea : public engine::Behaviour {
 public:
  bool isEmpty = false;
  std::string areaGroup;
  std::string objectLabel;
  engine::Ref<engine::Transform> containedObject;
  engine::Vector2 size{1.f, 1.f};

  // The box centred on the slot with no depth, borders included, against the point at depth 0:
  // a slot off depth 0 contains nothing.
  bool ContainWorldPosition(const engine::Vector2& position) const;
  void SetAreaGroup(const std::string& group) { areaGroup = group; }

  void Update() override;
};

// A bare holder of one object for the sorting rows that use it.
class DropArea : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> containedObject;
};

// The label of a draggable object, compared with a slot's group.
class DragTarget : public engine::Behaviour {
 public:
  std::string label;

  // Depth 0, x and y kept.
  void SnapPosition();
};

// The drop ray of the slot steps: from `origin` along the x, y part of `step`'s forward direction
// (zero for an unrotated step, which makes it a point query). The first hit, or none.
engine::RaycastHit2D CastAlongForward(const engine::Component& step, const engine::Vector2& origin,
                                      float length, engine::LayerMask mask);
// The slot on the hit collider's object; null for no hit or a collider that is no slot.
TargetArea* SlotOf(const engine::RaycastHit2D& hit);
// The DragTarget of a dragged object, a required part of `owner`'s content: a clear error without it.
DragTarget& RequireDragTarget(const engine::Transform& object, const engine::Object& owner);
// The claim of a held object over a row of slots, at each drag update: the slot the cast of
// `length` from the object's (x, y) hits, when empty, is taken by the object (its label recorded)
// and becomes `currentArea`; `dropPos` is that slot's (x, y) when its group is the object's label,
// else (0, 0). Over a taken slot, leaving the box of `currentArea` clears `dropPos`. No hit, or a
// collider that is no slot, changes nothing.
void ClaimSlotUnder(const engine::Component& step, engine::Transform& object, float length,
                    engine::LayerMask mask, engine::Ref<TargetArea>& currentArea, engine::Vector2& dropPos);
// Below this squared length a drop position means "none".
inline bool IsNoDropPosition(const engine::Vector2& p) { return p.sqrMagnitude() < 1e-10f; }

}  // namespace mechanics
