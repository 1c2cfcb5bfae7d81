/*
 * Puts convenience calls in front of PoolManager for placing pooled objects and giving them back.
 * The spawning methods differ in how they set parent and position, while the despawning ones
 * ignore null and end in PoolManager::ReleaseObject. Delayed despawns and spawn series run as
 * routines on engine::Timing, and the caller gets their handles. Those routines hold objects
 * through engine::Ref and look again after a wait, because an object may be gone by then.
 */
#include "framework/pooling/pool_factory.h"

#include "engine/log/log.h"

namespace framework {

namespace {
using engine::GameObject;

engine::Routine DelayedDespawn(engine::Ref<GameObject> target, float delay) {
  co_yield engine::WaitForSeconds{delay};
  // An object destroyed during the delay, or about to be, is left alone.
  if (GameObject* go = target.get(); go != nullptr && !go->IsDestroyPending()) PoolManager::ReleaseObject(go);
}

// With an amount of 3 and a period of 0.5, the spawns follow total waits of 0, 0.5 and 1 second;
// no wait follows the last. An amount of zero or less spawns nothing but still calls ended, and so
// does a series cut short by a lost template. Parameters are taken by value because the routine
// outlives the call that started it.
engine::Routine SpawnSeries(engine::Ref<GameObject> prefab, engine::Vector3 position,
                            engine::Quaternion rotation, int amount, float period,
                            std::function<void(GameObject*, int)> spawned, std::function<void()> ended) {
  for (int i = 0; i < amount; ++i) {
    if (i > 0) co_yield engine::WaitForSeconds{period};
    GameObject* source = prefab.get();
    if (source == nullptr) {
      engine::Log::Error("PoolFactory.ContinuousSpawn: the template is gone, the series stops");
      break;
    }
    GameObject* go = PoolManager::SpawnObject(source, position, rotation);
    if (spawned) spawned(go, i);
  }
  if (ended) ended();
}
}  // namespace

GameObject* PoolFactory::Spawn(GameObject* prefab, GameObject* parent, const Vector3& position) {
  return PoolManager::SpawnObject(prefab, parent == nullptr ? nullptr : parent->transform(), position,
                                  Quaternion::identity());
}

GameObject* PoolFactory::SpawnLocal(GameObject* prefab, Transform* parent, const Vector3& localPosition,
                                    const Quaternion& rotation) {
  // The zero position is a placeholder; the local position set below decides where the object ends
  // up.
  GameObject* go = PoolManager::SpawnObject(prefab, parent, Vector3::zero(), rotation);
  if (go == nullptr) return nullptr;
  go->transform()->SetLocalPosition(localPosition);
  go->transform()->SetLocalRotation(rotation);
  return go;
}

GameObject* PoolFactory::Spawn(GameObject* prefab, Transform* parent) {
  GameObject* go = PoolManager::SpawnObject(prefab);
  if (go == nullptr) return nullptr;
  // The parent is set first, so the local values below are relative to it.
  go->transform()->SetParent(parent);
  go->transform()->SetLocalPosition(Vector3::zero());
  go->transform()->SetLocalRotation(Quaternion::identity());
  return go;
}

GameObject* PoolFactory::SpawnUnder(GameObject* prefab, GameObject* parent, const Quaternion& rotation,
                                    bool worldPositionStays) {
  GameObject* go = PoolManager::SpawnObject(prefab, nullptr, Vector3::zero(), rotation);
  if (go == nullptr) return nullptr;
  go->transform()->SetParent(parent == nullptr ? nullptr : parent->transform(), worldPositionStays);
  go->transform()->SetLocalPosition(Vector3::zero());
  go->transform()->SetLocalRotation(Quaternion::identity());
  return go;
}

void PoolFactory::Despawn(GameObject* go) {
  if (!engine::IsNull(go)) PoolManager::ReleaseObject(go);
}

void PoolFactory::Despawn(Transform* transform) {
  if (!engine::IsNull(transform)) PoolManager::ReleaseObject(transform->gameObject());
}

engine::CoroutineHandle PoolFactory::Despawn(GameObject* go, float delay) {
  // A null object gives back an empty handle and starts no routine.
  if (engine::IsNull(go)) return {};
  return engine::Timing::RunCoroutine(DelayedDespawn(go, delay));
}

engine::CoroutineHandle PoolFactory::Despawn(Transform* transform, float delay) {
  if (engine::IsNull(transform)) return {};
  return Despawn(transform->gameObject(), delay);
}

void PoolFactory::DespawnAllChildren(Transform* transform) {
  if (engine::IsNull(transform)) return;
  // Counting down keeps the remaining indexes valid if a release takes the child out: of three
  // children, removing 2 leaves 0 and 1 in place.
  for (int i = transform->childCount() - 1; i >= 0; --i) Despawn(transform->GetChild(i));
}

void PoolFactory::DespawnMovingAway(GameObject* go, const Vector3& position) {
  if (engine::IsNull(go)) return;
  // Moved before the release, so the object already stands there when the pool takes it back.
  go->transform()->SetPosition(position);
  Despawn(go);
}

engine::CoroutineHandle PoolFactory::ContinuousSpawn(GameObject* prefab, const Vector3& position,
                                                     const Quaternion& rotation, int amount, float period,
                                                     std::function<void(GameObject*, int)> spawnedCallback,
                                                     std::function<void()> endCallback) {
  // A null template is logged and ends here, so neither callback runs.
  if (engine::IsNull(prefab)) {
    engine::Log::Error("PoolFactory.ContinuousSpawn: the template is null");
    return {};
  }
  return engine::Timing::RunCoroutine(SpawnSeries(prefab, position, rotation, amount, period,
                                                  std::move(spawnedCallback), std::move(endCallback)));
}

}  // namespace framework
