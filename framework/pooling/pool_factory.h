#pragma once

#include <functional>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/routine.h"
#include "framework/pooling/pool_manager.h"

namespace framework {

// Shortcuts over the PoolManager.
class PoolFactory {
 public:
  using GameObject = engine::GameObject;
  using Transform = engine::Transform;
  using Vector3 = engine::Vector3;
  using Quaternion = engine::Quaternion;

  static void WarmPool(GameObject* prefab, int size) { PoolManager::WarmPool(prefab, size); }
  static void WarmPool(GameObject* prefab, int size, PoolManager::WarmFunc warmFunc) {
    PoolManager::WarmPool(prefab, size, std::move(warmFunc));
  }
  static void ResetPool() { PoolManager::ResetPool(); }

  static GameObject* Spawn(GameObject* prefab) { return PoolManager::SpawnObject(prefab); }
  static GameObject* Spawn(GameObject* prefab, const Vector3& position, const Quaternion& rotation) {
    return PoolManager::SpawnObject(prefab, position, rotation);
  }
  static GameObject* Spawn(GameObject* prefab, Transform* parent, const Vector3& position,
                           const Quaternion& rotation) {
    return PoolManager::SpawnObject(prefab, parent, position, rotation);
  }
  // Under the parent object's transform at a world position, unrotated.
  static GameObject* Spawn(GameObject* prefab, GameObject* parent, const Vector3& position);
  // Under the parent at a local position and rotation.
  static GameObject* SpawnLocal(GameObject* prefab, Transform* parent, const Vector3& localPosition,
                                const Quaternion& rotation);
  // Spawned, then placed at the parent's origin.
  static GameObject* Spawn(GameObject* prefab, Transform* parent);

  template <typename T>
  static T* Spawn(GameObject* prefab) {
    return ComponentOf<T>(Spawn(prefab));
  }
  template <typename T>
  static T* Spawn(GameObject* prefab, const Vector3& position, const Quaternion& rotation) {
    return ComponentOf<T>(Spawn(prefab, position, rotation));
  }
  template <typename T>
  static T* Spawn(GameObject* prefab, Transform* parent, const Vector3& localPosition,
                  const Quaternion& rotation) {
    return ComponentOf<T>(SpawnLocal(prefab, parent, localPosition, rotation));
  }
  template <typename T>
  static T* Spawn(GameObject* prefab, Transform* parent, const Quaternion& rotation) {
    return ComponentOf<T>(PoolManager::SpawnObject(prefab, parent, Vector3::zero(), rotation));
  }
  template <typename T>
  static T* Spawn(GameObject* prefab, GameObject* parent, const Quaternion& rotation,
                  bool worldPositionStays) {
    return ComponentOf<T>(SpawnUnder(prefab, parent, rotation, worldPositionStays));
  }

  static void Despawn(GameObject* go);
  static void Despawn(Transform* transform);
  // Despawns after `delay` seconds of scaled time, unless the object is gone by then.
  static engine::CoroutineHandle Despawn(GameObject* go, float delay);
  static engine::CoroutineHandle Despawn(Transform* transform, float delay);
  // Last child first.
  static void DespawnAllChildren(Transform* transform);
  static void DespawnMovingAway(GameObject* go, const Vector3& position);

  // Spawns one object now and then one every `period` seconds, `amount` in all; calls
  // spawnedCallback(object, index) after each and endCallback after the last.
  static engine::CoroutineHandle ContinuousSpawn(GameObject* prefab, const Vector3& position,
                                                 const Quaternion& rotation, int amount, float period,
                                                 std::function<void(GameObject*, int)> spawnedCallback,
                                                 std::function<void()> endCallback);

  // Pools are not exposed through the shortcuts.
  static const PoolManager::Pool* GetPool(GameObject* prefab) {
    (void)prefab;
    return nullptr;
  }

 private:
  template <typename T>
  static T* ComponentOf(GameObject* go) {
    return go == nullptr ? nullptr : go->GetComponent<T>();
  }
  static GameObject* SpawnUnder(GameObject* prefab, GameObject* parent, const Quaternion& rotation,
                                bool worldPositionStays);
};

}  // namespace framework
