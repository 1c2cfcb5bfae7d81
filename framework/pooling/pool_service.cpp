/*
 * Forwards each service call to a static of the PoolManager and holds no state of its own, so all
 * instances share the same pools; Preload has to precede the spawns that should reuse copies.
 */
#include "framework/pooling/pool_service.h"

#include "framework/pooling/pool_manager.h"

namespace framework {

void InternalPoolService::Preload(engine::GameObject* prefab, int amount) {
  PoolManager::WarmPool(prefab, amount);
}

engine::GameObject* InternalPoolService::Spawn(engine::GameObject* prefab) {
  return PoolManager::SpawnObject(prefab);
}

engine::GameObject* InternalPoolService::Spawn(engine::GameObject* prefab, const engine::Vector3& position,
                                               const engine::Quaternion& rotation) {
  return PoolManager::SpawnObject(prefab, position, rotation);
}

void InternalPoolService::Despawn(engine::GameObject* go) { PoolManager::ReleaseObject(go); }

void InternalPoolService::Reset() { PoolManager::ResetPool(); }

}  // namespace framework
