#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

// The main settings of a particle system.
struct ParticleSystemMain {
  float duration = 5.f;
  bool loop = true;
  float startDelay = 0.f;
  float startLifetime = 5.f;
  float startSpeed = 5.f;
  float startSize = 1.f;
  Color startColor = Color::white();
  float simulationSpeed = 1.f;
  bool playOnAwake = true;
  bool useUnscaledTime = false;
  int maxParticles = 1000;
};

// A particle emitter without particles to draw: it keeps the play state, the system time and how
// long emitted particles live, which is what decides isPlaying, isEmitting and IsAlive. Particles
// are emitted at rateOverTime per second from startDelay until duration (or forever when
// looping) and live startLifetime seconds. Time advances in the frame's animation phase.
class ParticleSystem : public Behaviour {
 public:
  // With children: every particle system on this object and below it, in hierarchy order.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits count particles now, playing or not.
  void Emit(int count);
  // True while emitting or while emitted particles still live.
  bool IsAlive(bool withChildren = true) const;

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const;
  // Seconds since the system started playing (wrapped at duration while looping).
  float time() const;
  int particleCount() const;
  int playCount() const { return playCount_; }

  ParticleSystemMain& main() { return mainSettings; }
  const ParticleSystemMain& main() const { return mainSettings; }
  std::vector<ParticleSystem*> children() const;

  void Advance(float deltaTime, float unscaledDeltaTime);

  // Content fields.
  ParticleSystemMain mainSettings;  // "main"
  float rateOverTime = 10.f;

  ParticleSystem();
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class State { Stopped, Playing, Paused };
  void PlaySelf();
  void StopSelf(ParticleSystemStopBehavior behavior);
  bool AliveSelf() const;
  double EmissionEnd() const;
  double LastBirth() const;

  State state_ = State::Stopped;
  double time_ = 0.0;           // system time since Play
  double emitStopTime_ = -1.0;  // system time emission was stopped; < 0 when not stopped
  double lastBirth_ = -1e30;    // system time of the last particle emitted
  double clearedAt_ = -1e30;    // particles born before this are gone
  int playCount_ = 0;
};

}  // namespace engine
