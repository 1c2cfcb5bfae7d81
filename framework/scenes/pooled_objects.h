#pragma once

#include "engine/scene/game_object.h"

namespace framework {

// Spawning and despawning through the locator's pool service; without one (a set-up fault) the
// scene's pools are used directly, after an error line.
engine::GameObject* SpawnPooled(engine::GameObject* prefab);
void DespawnPooled(engine::GameObject* go);

}  // namespace framework
