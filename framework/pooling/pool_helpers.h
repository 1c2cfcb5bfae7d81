#pragma once

#include "engine/events/subscription.h"
#include "engine/scene/component.h"
#include "engine/tasks/routine.h"

namespace framework {

// Destroys a pooled copy that has stayed idle (despawned) for liveTime seconds.
class AutoDestroyPool : public engine::Behaviour {
 public:
  float liveTime = 5.f;  // content

  void Awake() override;
  void OnDestroy() override;

  bool TimerPending() const { return timerCor.IsRunning(); }

 private:
  void OnSpawned(engine::GameObject* go);
  void OnDespawned(engine::GameObject* go);
  engine::Routine IdleTimer();
  void KillTimer();

  engine::CoroutineHandle timerCor;
};

// Despawns a particle effect's object once it has played for _duration seconds.
class ParticleAutoDestruct : public engine::Behaviour {
 public:
  float _duration = 0.f;       // content
  bool _unscaledTime = false;  // content

  void Update() override;
  void OnDisable() override;
  // Sets _duration to the longest main duration of the particle systems on the object and below.
  void CalculateDuration();

  float Counter() const { return _counter; }

 private:
  float _counter = 0.f;
};

}  // namespace framework
