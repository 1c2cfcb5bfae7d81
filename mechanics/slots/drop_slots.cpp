/*
 * Holds the slot state and the ray helpers that the drag steps share. A drag step casts from the
 * dragged object, turns the hit into a TargetArea and writes the claim into its fields. From then
 * on the slot's own Update watches the object and frees the slot once it lies outside the box. A
 * drop position of (0, 0) stands for no drop target.
 */
#include "mechanics/slots/drop_slots.h"

#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "scripting/core/step_errors.h"

namespace mechanics {

ENGINE_REGISTER(TargetArea)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(isEmpty, areaGroup, objectLabel, containedObject, size))
    .Method("SetAreaGroup", &TargetArea::SetAreaGroup);
ENGINE_REGISTER(DropArea).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(containedObject));
ENGINE_REGISTER(DragTarget)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(label))
    .Method("SnapPosition", &DragTarget::SnapPosition);

// Compares distances from the centre with half the size: a 1 by 1 slot at (2, 3) contains (2.5, 3)
// but not (2.6, 3).
bool TargetArea::ContainWorldPosition(const engine::Vector2& position) const {
  const engine::Vector3 c = transform()->position();
  return std::fabs(position.x - c.x) <= size.x * 0.5f && std::fabs(position.y - c.y) <= size.y * 0.5f &&
         c.z == 0.f;
}

void TargetArea::Update() {
  engine::Transform* object = containedObject.get();
  if (object == nullptr) return;
  const engine::Vector3 p = object->position();
  if (ContainWorldPosition({p.x, p.y})) return;
  isEmpty = true;
  objectLabel.clear();
}

void DragTarget::SnapPosition() {
  engine::Vector3 p = transform()->position();
  p.z = 0.f;
  transform()->SetPosition(p);
}

engine::RaycastHit2D CastAlongForward(const engine::Component& step, const engine::Vector2& origin,
                                      float length, engine::LayerMask mask) {
  const engine::Vector3 forward = step.transform()->forward();
  return engine::Physics2D::Raycast(origin, {forward.x, forward.y}, length, mask);
}

TargetArea* SlotOf(const engine::RaycastHit2D& hit) {
  if (!hit) return nullptr;
  return hit.collider->gameObject()->GetComponent<TargetArea>();
}

// The slot is taken even when its group differs from the label; only dropPos tells the two cases
// apart. With label "red", a "red" slot at (3, 2) gives (3, 2) and a "blue" one gives (0, 0).
void ClaimSlotUnder(const engine::Component& step, engine::Transform& object, float length,
                    engine::LayerMask mask, engine::Ref<TargetArea>& currentArea, engine::Vector2& dropPos) {
  const engine::Vector3 p = object.position();
  const engine::Vector2 at{p.x, p.y};
  TargetArea* slot = SlotOf(CastAlongForward(step, at, length, mask));
  if (slot == nullptr) return;
  if (slot->isEmpty) {
    // Fetched before the first write, so a missing DragTarget throws with the slot still
    // unclaimed.
    const std::string& label = RequireDragTarget(object, step).label;
    currentArea = slot;
    slot->isEmpty = false;
    slot->containedObject = &object;
    slot->objectLabel = label;
    const engine::Vector3 centre = slot->transform()->position();
    dropPos = slot->areaGroup == label ? engine::Vector2{centre.x, centre.y} : engine::Vector2();
    return;
  }
  // Reached when the slot hit is already taken, which includes the one this object claimed
  // earlier: dropPos survives as long as the object stays inside that box.
  if (TargetArea* current = currentArea.get(); current != nullptr && !current->ContainWorldPosition(at))
    dropPos = engine::Vector2();
}

DragTarget& RequireDragTarget(const engine::Transform& object, const engine::Object& owner) {
  if (DragTarget* target = object.gameObject()->GetComponent<DragTarget>()) return *target;
  throw scripting::MissingReference(owner, "the DragTarget of \"" + object.gameObject()->name() + "\"");
}

}  // namespace mechanics
