#include "scripting/conditions/area_conditions.h"

#include "engine/core/type_registry.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(IsAreaIntersect, "IsAreaIntersect", "scripting::IsAreaIntersect")
    .Base<VisualCondition>()
    .Field("area1", &IsAreaIntersect::area1)
    .Field("area2", &IsAreaIntersect::area2);
ENGINE_REGISTER(IsPointInsideArea, "IsPointInsideArea", "scripting::IsPointInsideArea")
    .Base<VisualCondition>()
    .Field("targetArea", &IsPointInsideArea::targetArea)
    .Field("target", &IsPointInsideArea::target);
ENGINE_REGISTER(IsPointOutsideArea, "IsPointOutsideArea", "scripting::IsPointOutsideArea")
    .Base<VisualCondition>()
    .Field("targetArea", &IsPointOutsideArea::targetArea)
    .Field("target", &IsPointOutsideArea::target)
    .Method("SetTarget", &IsPointOutsideArea::SetTarget);

namespace {

bool TargetInside(const engine::Ref<BaseArea>& area, const engine::Ref<engine::Transform>& target,
                  const engine::Object& owner) {
  BaseArea& a = Require(area, owner, "targetArea");
  const engine::Vector3 p = Require(target, owner, "target").position();
  return a.ContainsWorldSpace(engine::Vector2(p.x, p.y));
}

}  // namespace

bool IsAreaIntersect::Check() {
  BaseArea& first = Require(area1, *this, "area1");
  return first.Intersect(&Require(area2, *this, "area2"));
}

bool IsPointInsideArea::Check() { return TargetInside(targetArea, target, *this); }

bool IsPointOutsideArea::Check() { return !TargetInside(targetArea, target, *this); }

void IsPointOutsideArea::SetTarget(engine::Transform* newTarget) { target = newTarget; }

}  // namespace scripting
