/*
 * Keeps one pool per warmed template and a map from each copy in use to the pool it came from. The
 * static calls find the scene's manager and forward to its instance methods; without one they
 * instantiate and destroy directly. A spawn takes an idle copy, places it, switches it on and
 * records it in the map; a release finds it there, announces it, switches it off and gives it
 * back. The static spawns never warm a template, so WarmPool has to run before the first spawn
 * that should be pooled.
 */
#include "framework/pooling/pool_manager.h"

#include <string>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"

namespace framework {

ENGINE_REGISTER(PoolManager).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(root));

namespace {
// Limits the error about a missing manager to one report until ResetStatics clears it.
bool missingReported = false;

// Exists for its side effect: the initialiser registers the reset with the runtime during static
// initialisation, so no other code has to call it.
[[maybe_unused]] const bool kResetHooked = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { PoolManager::ResetStatics(); });
  return true;
}();

// Without a manager in the scene nothing can be pooled; spawns and despawns still work, plainly.
PoolManager* Manager() {
  PoolManager* manager = PoolManager::Instance();
  if (manager == nullptr && !missingReported) {
    missingReported = true;
    engine::Log::Error("No PoolManager in the scene: objects are instantiated and destroyed without pools");
  }
  return manager;
}

engine::GameObject* InstantiateFresh(engine::GameObject* prefab, engine::Transform* parent,
                                     const engine::Vector3& position, const engine::Quaternion& rotation) {
  engine::GameObject* go = engine::Object::Instantiate(prefab, position, rotation, parent);
  // Set explicitly, so the result does not depend on the template's own active state, which
  // warming changes.
  go->SetActive(true);
  // Fresh objects are announced like pooled ones but get no instanceLookup entry, which is why
  // releasing them destroys them.
  PoolManager::OnSpawnEvent.Invoke(go);
  return go;
}

bool RejectNull(const engine::Object* o, const char* what) {
  if (o != nullptr) return false;
  engine::Log::Error(std::string("PoolManager: ") + what + " needs an object, got null");
  return true;
}
}  // namespace

// The events and the flag are static and outlive any one manager, so they need a reset of their
// own.
void PoolManager::ResetStatics() {
  OnWarmingEvent.Clear();
  OnSpawnEvent.Clear();
  OnDespawnEvent.Clear();
  missingReported = false;
}

void PoolManager::Awake() {
  SingletonMonoBehaviour::Awake();
  prefabLookup.clear();
  instanceLookup.clear();
}

// ---- statics

void PoolManager::WarmPool(engine::GameObject* prefab, int size) {
  if (auto* m = Manager()) m->warmPool(prefab, size);
}

void PoolManager::WarmPool(engine::GameObject* prefab, int size, WarmFunc warmFunc) {
  if (auto* m = Manager()) m->warmPool(prefab, size, std::move(warmFunc));
}

engine::GameObject* PoolManager::SpawnObject(engine::GameObject* prefab) {
  return SpawnObject(prefab, nullptr, engine::Vector3::zero(), engine::Quaternion::identity());
}

engine::GameObject* PoolManager::SpawnObject(engine::GameObject* prefab, const engine::Vector3& position,
                                             const engine::Quaternion& rotation) {
  return SpawnObject(prefab, nullptr, position, rotation);
}

engine::GameObject* PoolManager::SpawnObject(engine::GameObject* prefab, engine::Transform* parent,
                                             const engine::Vector3& position,
                                             const engine::Quaternion& rotation) {
  if (RejectNull(prefab, "SpawnObject")) return nullptr;
  // With autoWarmPool false the warm amount of 5 is not used.
  if (auto* m = Manager()) return m->spawnObject(prefab, parent, position, rotation, false, 5);
  return InstantiateFresh(prefab, parent, position, rotation);
}

void PoolManager::ReleaseObject(engine::GameObject* clone) {
  if (RejectNull(clone, "ReleaseObject")) return;
  if (auto* m = Manager()) return m->releaseObject(clone);
  engine::Object::Destroy(clone);
}

void PoolManager::AbandonObject(engine::GameObject* clone) {
  if (RejectNull(clone, "AbandonObject")) return;
  if (auto* m = Manager()) return m->abandonObject(clone);
  engine::Object::Destroy(clone);
}

void PoolManager::ResetPool() {
  if (auto* m = Manager()) m->Reset();
}

// ---- instance

void PoolManager::warmPool(engine::GameObject* prefab, int size) {
  if (RejectNull(prefab, "WarmPool")) return;
  // The first warming wins: a later call for the same template changes nothing, even with another
  // size.
  if (prefabLookup.count(prefab) != 0) return;
  Item shared = std::static_pointer_cast<engine::GameObject>(prefab->SharedFromThis());
  prefab->SetActive(false);
  AddPool(
      prefab, [this, shared] { return MakePoolCopy(shared); }, size);
}

void PoolManager::warmPool(engine::GameObject* prefab, int size, WarmFunc warmFunc) {
  if (RejectNull(prefab, "WarmPool")) return;
  // An empty function falls back to copying the template.
  if (!warmFunc) return warmPool(prefab, size);
  if (prefabLookup.count(prefab) != 0) return;
  prefab->SetActive(false);
  AddPool(
      prefab,
      [warmFunc = std::move(warmFunc)]() -> Item {
        engine::GameObject* go = warmFunc();
        // A null result becomes a null item; TakeFrom then returns null and spawnObject
        // instantiates the template instead.
        return go == nullptr ? nullptr : std::static_pointer_cast<engine::GameObject>(go->SharedFromThis());
      },
      size);
}

void PoolManager::AddPool(engine::GameObject* prefab, std::function<Item()> factory, int size) {
  PoolEntry entry;
  entry.prefab = std::static_pointer_cast<engine::GameObject>(prefab->SharedFromThis());
  // The entry goes in before the copies are made, so a factory that warms again finds it.
  auto& slot = prefabLookup[prefab];
  slot = std::move(entry);
  auto pool = std::make_shared<Pool>(std::move(factory), size);
  // Looked up again because a factory may have changed the map meanwhile. Until this assignment
  // the entry has a null pool, and spawnObject treats such a template as having none.
  prefabLookup[prefab].pool = std::move(pool);
}

PoolManager::Item PoolManager::MakePoolCopy(const Item& prefab) {
  prefab->SetActive(true);
  engine::GameObject* copy = engine::Object::Instantiate(prefab.get());
  // Listeners get the copy before it is moved under the root and switched off.
  OnWarmingEvent.Invoke(copy);
  if (engine::Transform* r = root.get()) copy->transform()->SetParent(r);
  copy->SetActive(false);
  return std::static_pointer_cast<engine::GameObject>(copy->SharedFromThis());
}

engine::GameObject* PoolManager::TakeFrom(Pool& pool, const std::shared_ptr<Pool>& shared,
                                          const engine::Vector3& position,
                                          const engine::Quaternion& rotation) {
  Item item = pool.GetItem();
  // A copy destroyed while the pool still listed it cannot be handed out again: its slot is
  // dropped and the search goes on (a fresh copy is made once no idle one is left).
  for (int guard = pool.Count() + 1; item && item->IsDestroyPending() && guard > 0; --guard) {
    // The guard is set once, before the first retry: with Count() at 3 it allows four, so the loop
    // ends even if GetItem keeps returning destroyed copies.
    pool.Discard(item);
    item = pool.GetItem();
  }
  // The item can still be a destroyed one here if the guard ran out first.
  if (!item || item->IsDestroyPending()) return nullptr;
  engine::GameObject* go = item.get();
  // Placed before it is switched on, so code that runs on activation finds it at the spawn
  // position.
  go->transform()->SetPositionAndRotation(position, rotation);
  go->SetActive(true);
  // Recorded before the event, so a listener may release the copy at once and it still goes back
  // to its pool.
  instanceLookup[go] = shared;
  OnSpawnEvent.Invoke(go);
  return go;
}

engine::GameObject* PoolManager::spawnObject(engine::GameObject* prefab) {
  return spawnObject(prefab, nullptr, engine::Vector3::zero(), engine::Quaternion::identity(), false, 5);
}

engine::GameObject* PoolManager::spawnObject(engine::GameObject* prefab, engine::Transform* parent,
                                             const engine::Vector3& position,
                                             const engine::Quaternion& rotation, bool autoWarmPool,
                                             int warmAmount) {
  if (RejectNull(prefab, "SpawnObject")) return nullptr;
  // A pooled copy keeps its place under the root: the parent applies to fresh objects only.
  auto it = prefabLookup.find(prefab);
  if (it == prefabLookup.end() && autoWarmPool) {
    warmPool(prefab, warmAmount);
    it = prefabLookup.find(prefab);
  }
  if (it != prefabLookup.end() && it->second.pool) {
    // A share of its own keeps the pool alive while activation code and spawn listeners run, since
    // those may call Reset and drop the entry.
    std::shared_ptr<Pool> pool = it->second.pool;
    if (engine::GameObject* go = TakeFrom(*pool, pool, position, rotation)) return go;
  }
  // Reached for a template that was not warmed, one whose pool is still being built, and a pool
  // that gave no usable copy.
  return InstantiateFresh(prefab, parent, position, rotation);
}

void PoolManager::releaseObject(engine::GameObject* clone) {
  if (RejectNull(clone, "ReleaseObject")) return;
  auto it = instanceLookup.find(clone);
  if (it == instanceLookup.end()) {
    // Covers fresh objects, copies spawned before a Reset and copies already released, so
    // releasing a pooled copy twice destroys it.
    engine::Object::Destroy(clone);
    return;
  }
  std::shared_ptr<Pool> pool = it->second;
  // Raised first, so listeners still see the copy active and under its current parent.
  OnDespawnEvent.Invoke(clone);
  clone->SetActive(false);
  clone->transform()->SetParent(root.get());
  pool->ReleaseItem(static_cast<engine::Object*>(clone));
  // Erased by key, not through the iterator, because a listener may have changed the map and
  // invalidated it.
  instanceLookup.erase(clone);
}

void PoolManager::abandonObject(engine::GameObject* clone) {
  if (RejectNull(clone, "AbandonObject")) return;
  auto it = instanceLookup.find(clone);
  if (it != instanceLookup.end()) {
    std::shared_ptr<Pool> pool = it->second;
    // The slot is given back but stays listed; TakeFrom discards it when it comes up with its
    // destroy pending. Unlike a release, this path raises no OnDespawnEvent.
    pool->ReleaseItem(static_cast<engine::Object*>(clone));
    instanceLookup.erase(it);
  }
  engine::Object::Destroy(clone);
}

// Forgets the pools without calling Destroy on any copy. Copies still in use are then unknown to
// releaseObject and get destroyed there, and each template can be warmed afresh.
void PoolManager::Reset() {
  prefabLookup.clear();
  instanceLookup.clear();
}

void PoolManager::PrintStatus() const {
  for (const auto& [prefab, entry] : prefabLookup) {
    if (!entry.pool) continue;
    engine::Log::InfoF("Object Pool for Prefab: {} In Use: {} Total {}", entry.prefab->name(),
                       entry.pool->CountUsedItems(), entry.pool->Count());
  }
}

const PoolManager::Pool* PoolManager::GetPool(const engine::GameObject* prefab) const {
  auto it = prefabLookup.find(prefab);
  return it == prefabLookup.end() ? nullptr : it->second.pool.get();
}

}  // namespace framework
