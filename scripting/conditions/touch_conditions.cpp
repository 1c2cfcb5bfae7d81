#include "scripting/conditions/touch_conditions.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/physics/physics2d.h"
#include "engine/runtime/time.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_FIELD_JSON_REF(engine::SelectableObject);
ENGINE_REGISTER(IsSelect, "IsSelect", "scripting::IsSelect")
    .Base<VisualCondition>()
    .Field("selectable", &IsSelect::selectable)
    .Field("targetStatus", &IsSelect::targetStatus)
    .Method("SetSelectable", &IsSelect::SetSelectable);
ENGINE_REGISTER(IsTouched, "IsTouched", "scripting::IsTouched")
    .Base<VisualCondition>()
    .Field("selectable", &IsTouched::selectable);
ENGINE_REGISTER(IsCollisionStay, "IsCollisionStay", "scripting::IsCollisionStay")
    .Base<VisualCondition>()
    .Field("targetObject", &IsCollisionStay::targetObject);

bool IsSelect::Check() { return Require(selectable, *this, "selectable").isSelected() == targetStatus; }

void IsSelect::SetSelectable(engine::SelectableObject* newSelectable) { selectable = newSelectable; }

void IsTouched::Update() {
  engine::SelectableObject* target = selectable.get();
  if (target == nullptr) {
    // Once, not every frame: the condition then simply never latches.
    if (!reportedMissing_) engine::Log::Error(MissingReference(*this, "selectable").what());
    reportedMissing_ = true;
    return;
  }
  if (target->isSelected()) isTouched = true;
}

void IsCollisionStay::OnTriggerStay2D(engine::Collider2D* other) {
  engine::GameObject* target = targetObject.get();
  if (target == nullptr) {
    if (!reportedMissing_) engine::Log::Error(MissingReference(*this, "targetObject").what());
    reportedMissing_ = true;
    return;
  }
  // By name, so any object of that name counts.
  if (other != nullptr && other->gameObject()->name() == target->name())
    collisionTime += engine::Time::deltaTime();
}

}  // namespace scripting
