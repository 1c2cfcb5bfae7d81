/*
 * Registers the script variable that holds one scene object, and gives steps a lookup that returns
 * that object or throws.
 */
#include "scripting/objects/game_object_data.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(GameObjectData)
    .Base<engine::Component>()
    .Fields(ENGINE_FIELDS(_gameObject))
    .Method("SetGameObject", &GameObjectData::SetGameObject);

engine::GameObject& RequireHeld(const engine::Ref<GameObjectData>& data, const engine::Object& owner) {
  GameObjectData& variable = Require(data, owner);
  engine::GameObject* held = variable.GetGameObject();
  // The field is identified by the address of `data`, so callers must pass the owner's own member,
  // not a copy of the Ref.
  const std::string field = engine::FieldNameOf(owner, &data);
  if (held == nullptr)
    throw UnassignedReferenceException(owner.GetType().name() + " on \"" + owner.name() + "\": " + field +
                                       " holds no object");
  return *held;
}

}  // namespace scripting
