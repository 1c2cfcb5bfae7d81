/*
 * Conditions over lists of objects, plus one on a single action's completion. The list checks stop
 * at the first entry that fails, so later entries are not even resolved, and an empty list passes.
 */
#include "scripting/conditions/object_conditions.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(IsAllAreaMatch).Base<VisualCondition>().Fields(ENGINE_FIELDS(groups));
ENGINE_REGISTER(IsGameObjectActive).Base<VisualCondition>().Fields(ENGINE_FIELDS(gameObjects));
ENGINE_REGISTER(IsAllDeactive).Base<VisualCondition>().Fields(ENGINE_FIELDS(gameObjects));
ENGINE_REGISTER(IsActionComplete).Base<VisualCondition>().Fields(ENGINE_FIELDS(visualAction));
ENGINE_REGISTER(IsAllCorrectSwitchState)
    .Base<VisualCondition>()
    .Fields(ENGINE_FIELDS(switchItems, switchAnimItems, targetState));

bool IsAllAreaMatch::Check() {
  for (const auto& group : groups)
    if (!Require(group, *this).Check()) return false;
  return true;
}

bool IsGameObjectActive::Check() {
  for (const auto& go : gameObjects)
    if (!Require(go, *this).activeSelf()) return false;
  return true;
}

// Despite the field's name the entries are renderers, and it is their enabled flag that counts. A
// renderer still enabled on an inactive object makes this false.
bool IsAllDeactive::Check() {
  for (const auto& renderer : gameObjects)
    if (Require(renderer, *this).enabled()) return false;
  return true;
}

bool IsActionComplete::Check() { return Require(visualAction, *this).Completed(); }

bool IsAllCorrectSwitchState::Check() {
  const bool useFirst = !switchItems.empty();
  // The lists are never merged: with one item in switchItems, switchAnimItems is ignored entirely.
  const auto& items = useFirst ? switchItems : switchAnimItems;
  if (items.empty()) return true;
  // The first item sets the state the others must match. On, on, off fails for every targetState,
  // None included, while off, off passes for False and None.
  const bool state = Require(items.front(), *this).CurrentState();
  for (const auto& item : items)
    if (Require(item, *this).CurrentState() != state) return false;
  switch (targetState) {
    case TargetState::True:
      return state;
    case TargetState::False:
      return !state;
    case TargetState::None:
      return true;
  }
  // Reached only when targetState holds a value outside the enumerators; agreement alone is then
  // enough.
  return true;
}

}  // namespace scripting
