/*
 * Sends spawns and despawns to the service registered under IPoolService, or to PoolManager when
 * there is none. The service is looked up at each call, so a replacement takes effect from the
 * next one.
 */
#include "framework/scenes/pooled_objects.h"

#include "engine/log/log.h"
#include "framework/pooling/pool_manager.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service_locator.h"

namespace framework {

namespace {
void ReportMissingService() { engine::Log::Error("No IPoolService registered: using the scene's pools"); }
}  // namespace

engine::GameObject* SpawnPooled(engine::GameObject* prefab) {
  if (IPoolService* pool = ServiceLocator::GetService<IPoolService>()) return pool->Spawn(prefab);
  ReportMissingService();
  return PoolManager::SpawnObject(prefab);
}

void DespawnPooled(engine::GameObject* go) {
  // Null is dropped before the lookup, so it reaches no pool and logs no missing service.
  if (go == nullptr) return;
  if (IPoolService* pool = ServiceLocator::GetService<IPoolService>()) return pool->Despawn(go);
  ReportMissingService();
  PoolManager::ReleaseObject(go);
}

}  // namespace framework
