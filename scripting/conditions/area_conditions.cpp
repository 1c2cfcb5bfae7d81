/*
 * Conditions that put a question to an area each time Check is called, keeping no result between
 * calls. The inside and outside conditions share TargetInside, so they always apply the same test.
 */
#include "scripting/conditions/area_conditions.h"

#include "engine/core/type_registry.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(IsAreaIntersect).Base<VisualCondition>().Fields(ENGINE_FIELDS(area1, area2));
ENGINE_REGISTER(IsPointInsideArea).Base<VisualCondition>().Fields(ENGINE_FIELDS(targetArea, target));
ENGINE_REGISTER(IsPointOutsideArea)
    .Base<VisualCondition>()
    .Fields(ENGINE_FIELDS(targetArea, target))
    .Method("SetTarget", &IsPointOutsideArea::SetTarget);

namespace {

// Drops the target's depth and compares in the world plane. Missing references are left to
// Require, so this function has no false result of its own for them.
bool TargetInside(const engine::Ref<BaseArea>& area, const engine::Ref<engine::Transform>& target,
                  const engine::Object& owner) {
  BaseArea& a = Require(area, owner);
  const engine::Vector3 p = Require(target, owner).position();
  return a.ContainsWorldSpace(engine::Vector2(p.x, p.y));
}

}  // namespace

bool IsAreaIntersect::Check() {
  BaseArea& first = Require(area1, *this);
  // The order matters for composites: as area1 a composite tries its members in turn, while as
  // area2 it is usually seen through Collider(), which gives its first member's collider.
  return first.Intersect(&Require(area2, *this));
}

bool IsPointInsideArea::Check() { return TargetInside(targetArea, target, *this); }

// Strict opposite of the inside test, so a target on a box's edge is not outside.
bool IsPointOutsideArea::Check() { return !TargetInside(targetArea, target, *this); }

void IsPointOutsideArea::SetTarget(engine::Transform* newTarget) { target = newTarget; }

}  // namespace scripting
