/*
 * Conditions on touch and contact. IsSelect reads the selection at the moment of Check, whereas
 * the other two gather state between checks, one from the frame update and one from physics
 * callbacks. Both of those log a missing reference once and then stay idle.
 */
#include "scripting/conditions/touch_conditions.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/physics/physics2d.h"
#include "engine/runtime/time.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(IsSelect)
    .Base<VisualCondition>()
    .Fields(ENGINE_FIELDS(selectable, targetStatus))
    .Method("SetSelectable", &IsSelect::SetSelectable);
ENGINE_REGISTER(IsTouched).Base<VisualCondition>().Fields(ENGINE_FIELDS(selectable));
ENGINE_REGISTER(IsCollisionStay).Base<VisualCondition>().Fields(ENGINE_FIELDS(targetObject));

// With targetStatus false this holds while the object is not selected.
bool IsSelect::Check() { return Require(selectable, *this).isSelected() == targetStatus; }

void IsSelect::SetSelectable(engine::SelectableObject* newSelectable) { selectable = newSelectable; }

void IsTouched::Update() {
  engine::SelectableObject* target = selectable.get();
  if (target == nullptr) {
    // Once, not every frame: the condition then simply never latches.
    if (!reportedMissing_) engine::Log::Error(MissingReference(*this, "selectable").what());
    reportedMissing_ = true;
    return;
  }
  // Only ever set here, never cleared, so a short touch still counts after the selection ends.
  if (target->isSelected()) isTouched = true;
}

// Adds a frame's time for each matching stay callback. The sum is not reset here when contact
// breaks, so separate contacts add up.
void IsCollisionStay::OnTriggerStay2D(engine::Collider2D* other) {
  engine::GameObject* target = targetObject.get();
  if (target == nullptr) {
    // The error object is built only for its text and is not thrown, so the callback returns
    // normally.
    if (!reportedMissing_) engine::Log::Error(MissingReference(*this, "targetObject").what());
    reportedMissing_ = true;
    return;
  }
  // By name, so any object of that name counts.
  if (other != nullptr && other->gameObject()->name() == target->name())
    collisionTime += engine::Time::deltaTime();
}

}  // namespace scripting
