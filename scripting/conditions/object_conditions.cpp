#include "scripting/conditions/object_conditions.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_FIELD_JSON_REF(ICorrectArea);
ENGINE_FIELD_JSON_REF(ISwitchState);
ENGINE_FIELD_JSON(TargetState);
ENGINE_REGISTER(IsAllAreaMatch, "IsAllAreaMatch", "scripting::IsAllAreaMatch")
    .Base<VisualCondition>()
    .Field("groups", &IsAllAreaMatch::groups);
ENGINE_REGISTER(IsGameObjectActive, "IsGameObjectActive", "scripting::IsGameObjectActive")
    .Base<VisualCondition>()
    .Field("gameObjects", &IsGameObjectActive::gameObjects);
ENGINE_REGISTER(IsAllDeactive, "IsAllDeactive", "scripting::IsAllDeactive")
    .Base<VisualCondition>()
    .Field("gameObjects", &IsAllDeactive::gameObjects);
ENGINE_REGISTER(IsActionComplete, "IsActionComplete", "scripting::IsActionComplete")
    .Base<VisualCondition>()
    .Field("visualAction", &IsActionComplete::visualAction);
ENGINE_REGISTER(IsAllCorrectSwitchState, "IsAllCorrectSwitchState", "scripting::IsAllCorrectSwitchState")
    .Base<VisualCondition>()
    .Field("switchItems", &IsAllCorrectSwitchState::switchItems)
    .Field("switchAnimItems", &IsAllCorrectSwitchState::switchAnimItems)
    .Field("targetState", &IsAllCorrectSwitchState::targetState);

bool IsAllAreaMatch::Check() {
  for (const auto& group : groups)
    if (!Require(group, *this, "groups").Check()) return false;
  return true;
}

bool IsGameObjectActive::Check() {
  for (const auto& go : gameObjects)
    if (!Require(go, *this, "gameObjects").activeSelf()) return false;
  return true;
}

bool IsAllDeactive::Check() {
  for (const auto& renderer : gameObjects)
    if (Require(renderer, *this, "gameObjects").enabled()) return false;
  return true;
}

bool IsActionComplete::Check() { return Require(visualAction, *this, "visualAction").Completed(); }

bool IsAllCorrectSwitchState::Check() {
  const bool useFirst = !switchItems.empty();
  const auto& items = useFirst ? switchItems : switchAnimItems;
  const char* field = useFirst ? "switchItems" : "switchAnimItems";
  if (items.empty()) return true;
  const bool state = Require(items.front(), *this, field).CurrentState();
  for (const auto& item : items)
    if (Require(item, *this, field).CurrentState() != state) return false;
  switch (targetState) {
    case TargetState::True:
      return state;
    case TargetState::False:
      return !state;
    case TargetState::None:
      return true;
  }
  return true;
}

}  // namespace scripting
