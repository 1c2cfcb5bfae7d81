#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "framework/services/service.h"

namespace framework {

// Spawning and despawning of scene objects by template. Copies of a preloaded template are
// deactivated on despawn and re-used; any other object is instantiated on spawn and destroyed
// on despawn.
class IPoolService : public IService {
 public:
  virtual void Preload(engine::GameObject* prefab, int amount) = 0;
  virtual engine::GameObject* Spawn(engine::GameObject* prefab) = 0;
  virtual engine::GameObject* Spawn(engine::GameObject* prefab, const engine::Vector3& position,
                                    const engine::Quaternion& rotation) = 0;
  // The component T on the spawned object itself (null when it has none).
  template <typename T>
  T* Spawn(engine::GameObject* prefab) {
    engine::GameObject* go = Spawn(prefab);
    return go == nullptr ? nullptr : go->GetComponent<T>();
  }
  template <typename T>
  T* Spawn(engine::GameObject* prefab, const engine::Vector3& position, const engine::Quaternion& rotation) {
    engine::GameObject* go = Spawn(prefab, position, rotation);
    return go == nullptr ? nullptr : go->GetComponent<T>();
  }
  virtual void Despawn(engine::GameObject* go) = 0;
  virtual void Reset() = 0;
};

// The pool service over the scene's PoolManager.
class InternalPoolService : public IPoolService {
 public:
  using IPoolService::Spawn;
  void Preload(engine::GameObject* prefab, int amount) override;
  engine::GameObject* Spawn(engine::GameObject* prefab) override;
  engine::GameObject* Spawn(engine::GameObject* prefab, const engine::Vector3& position,
                            const engine::Quaternion& rotation) override;
  void Despawn(engine::GameObject* go) override;
  void Reset() override;
};

}  // namespace framework
