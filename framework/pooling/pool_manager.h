#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/events/event.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "engine/core/ref.h"
#include "framework/pooling/object_pool.h"
#include "framework/singletons/singleton.h"

namespace framework {

// The scene's pools of ready copies, one per preloaded template. A template that was never
// warmed is instantiated on spawn and its objects are destroyed on despawn.
class PoolManager : public SingletonMonoBehaviour<PoolManager> {
 public:
  using Item = std::shared_ptr<engine::GameObject>;
  using Pool = ObjectPool<Item>;
  using WarmFunc = std::function<engine::GameObject*()>;

  // Content: the parent of idle pooled copies (may be absent).
  engine::Ref<engine::Transform> root;

  // A copy was made for a pool; an object was spawned (pooled or not); a pooled copy is going back.
  static inline engine::Event<engine::GameObject*> OnWarmingEvent;
  static inline engine::Event<engine::GameObject*> OnSpawnEvent;
  static inline engine::Event<engine::GameObject*> OnDespawnEvent;

  static void WarmPool(engine::GameObject* prefab, int size);
  static void WarmPool(engine::GameObject* prefab, int size, WarmFunc warmFunc);
  static engine::GameObject* SpawnObject(engine::GameObject* prefab);
  static engine::GameObject* SpawnObject(engine::GameObject* prefab, const engine::Vector3& position,
                                         const engine::Quaternion& rotation);
  static engine::GameObject* SpawnObject(engine::GameObject* prefab, engine::Transform* parent,
                                         const engine::Vector3& position, const engine::Quaternion& rotation);
  static void ReleaseObject(engine::GameObject* clone);
  static void AbandonObject(engine::GameObject* clone);
  static void ResetPool();

  void warmPool(engine::GameObject* prefab, int size);
  void warmPool(engine::GameObject* prefab, int size, WarmFunc warmFunc);
  engine::GameObject* spawnObject(engine::GameObject* prefab);
  engine::GameObject* spawnObject(engine::GameObject* prefab, engine::Transform* parent,
                                  const engine::Vector3& position, const engine::Quaternion& rotation,
                                  bool autoWarmPool, int warmAmount);
  void releaseObject(engine::GameObject* clone);
  void abandonObject(engine::GameObject* clone);
  void Reset();
  void PrintStatus() const;

  // The pool of a template, or null when it was never warmed.
  const Pool* GetPool(const engine::GameObject* prefab) const;
  bool IsPooled(const engine::GameObject* clone) const { return instanceLookup.count(clone) != 0; }

  void Awake() override;

  static void ResetStatics();

 private:
  struct PoolEntry {
    Item prefab;  // kept alive: the pool's factory copies it
    std::shared_ptr<Pool> pool;
  };

  void AddPool(engine::GameObject* prefab, std::function<Item()> factory, int size);
  Item MakePoolCopy(const Item& prefab);
  engine::GameObject* TakeFrom(Pool& pool, const std::shared_ptr<Pool>& shared,
                               const engine::Vector3& position, const engine::Quaternion& rotation);

  std::unordered_map<const engine::GameObject*, PoolEntry> prefabLookup;
  std::unordered_map<const engine::GameObject*, std::shared_ptr<Pool>> instanceLookup;
};

}  // namespace framework
