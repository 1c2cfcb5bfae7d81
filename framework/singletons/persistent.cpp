/*
 * Hands the owning game object to the engine's DontDestroyOnLoad as soon as the component awakes.
 */
#include "framework/singletons/persistent.h"

#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"

namespace framework {

ENGINE_REGISTER(Persistent).Base<engine::Behaviour>();

void Persistent::Awake() { engine::Object::DontDestroyOnLoad(gameObject()); }

}  // namespace framework
