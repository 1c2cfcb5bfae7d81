/*
 * Two behaviours that end an object's life on a timer. The first follows the PoolManager's spawn
 * and despawn events: a copy going back starts a wait, a respawn cancels it, and a wait that runs
 * out destroys the copy. The second adds up frame time in Update and, once the duration is
 * reached, despawns its object through the registered pool service, or through the PoolManager
 * when there is none.
 */
#include "framework/pooling/pool_helpers.h"

#include <algorithm>

#include "engine/animation/particle_system.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "framework/pooling/pool_manager.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service_locator.h"

namespace framework {

ENGINE_REGISTER(AutoDestroyPool).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(liveTime));

ENGINE_REGISTER(ParticleAutoDestruct)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(_duration, _unscaledTime))
    .Method("CalculateDuration", &ParticleAutoDestruct::CalculateDuration);

// ---- AutoDestroyPool

void AutoDestroyPool::Awake() {
  // Both events are shared by all objects, so each handler first compares the argument with its
  // own object.
  untilDestroyed().Listen(PoolManager::OnSpawnEvent, this, &AutoDestroyPool::OnSpawned);
  untilDestroyed().Listen(PoolManager::OnDespawnEvent, this, &AutoDestroyPool::OnDespawned);
}

void AutoDestroyPool::OnDestroy() { KillTimer(); }

void AutoDestroyPool::OnSpawned(engine::GameObject* go) {
  if (go == gameObject()) KillTimer();
}

void AutoDestroyPool::OnDespawned(engine::GameObject* go) {
  if (go != gameObject()) return;
  KillTimer();
  timerCor = engine::Timing::RunCoroutine(IdleTimer());
}

engine::Routine AutoDestroyPool::IdleTimer() {
  engine::Ref<engine::GameObject> self = gameObject();
  co_yield engine::WaitForSeconds{liveTime};
  // A released copy has already left instanceLookup, so AbandonObject goes straight to destroying
  // it; TakeFrom drops the pool's slot later.
  if (engine::GameObject* go = self.get(); go != nullptr && !go->IsDestroyPending())
    PoolManager::AbandonObject(go);
}

void AutoDestroyPool::KillTimer() {
  if (timerCor.IsValid()) engine::Timing::KillCoroutines(timerCor);
  timerCor = {};
}

// ---- ParticleAutoDestruct

void ParticleAutoDestruct::Update() {
  _counter += _unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  // With a duration of 2 and frames of 0.5 the fourth Update despawns, since 2 > 2 is false; a
  // duration of 0 despawns on the first.
  if (_duration > _counter) return;
  _counter = 0.f;
  if (auto* pool = ServiceLocator::GetService<IPoolService>()) {
    pool->Despawn(gameObject());
  } else {
    engine::Log::Error(
        "ParticleAutoDestruct: no IPoolService is registered; despawning through the PoolManager");
    PoolManager::ReleaseObject(gameObject());
  }
}

// A copy despawned early by other code also starts its next use from zero.
void ParticleAutoDestruct::OnDisable() { _counter = 0.f; }

void ParticleAutoDestruct::CalculateDuration() {
  auto systems = GetComponentsInChildren<engine::ParticleSystem>();
  if (systems.empty()) return;  // nothing to measure: keep the duration content set
  float longest = 0.f;
  for (auto* ps : systems) longest = std::max(longest, ps->main().duration);
  _duration = longest;
}

}  // namespace framework
