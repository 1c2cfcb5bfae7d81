#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/core/ref.h"

namespace scripting {

// A level-script object variable: holds one scene object, preset in content or written at run
// time (by an area step, say), and read by the steps named "...FromGameObjectData". Nothing clears
// it; reading it does not consume it.
class GameObjectData : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _gameObject;

  void SetGameObject(engine::GameObject* go) { _gameObject = go; }
  engine::GameObject* GetGameObject() const { return _gameObject.get(); }
};

class VisualAction;

// The object held by `data`; throws UnassignedReferenceException naming the owner and field when
// the variable is unassigned or holds nothing.
engine::GameObject& RequireHeld(const engine::Ref<GameObjectData>& data, const engine::Object& owner);
}  // namespace scripting
