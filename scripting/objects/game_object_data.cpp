#include "scripting/objects/game_object_data.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(GameObjectData, "GameObjectData", "scripting::GameObjectData")
    .Base<engine::Component>()
    .Field("_gameObject", &GameObjectData::_gameObject)
    .Method("SetGameObject", &GameObjectData::SetGameObject);
ENGINE_FIELD_JSON_REF(GameObjectData);

engine::GameObject& RequireHeld(const engine::Ref<GameObjectData>& data, const engine::Object& owner,
                                const char* field) {
  GameObjectData& variable = Require(data, owner, field);
  engine::GameObject* held = variable.GetGameObject();
  if (held == nullptr)
    throw UnassignedReferenceException(owner.GetType().name() + " on \"" + owner.name() + "\": " + field +
                                       " holds no object");
  return *held;
}

}  // namespace scripting
