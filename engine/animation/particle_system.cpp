/*
 * Works out whether a particle system is emitting, alive or finished, and how many particles it
 * would have, without storing any particle. A few moments on the system's own clock hold
 * everything: when emission was stopped, when the last burst was born and when particles were
 * cleared. The queries derive their answers from those moments and the main settings. A frame hook
 * drives Advance, which moves the clock and stops a finished system that doesn't loop. Play, Stop,
 * Pause and Clear act on this system first and then, if asked, on those below it.
 */
#include "engine/animation/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_REGISTER(ParticleSystemMain, "MainModule")
    .Fields(ENGINE_FIELDS(duration, loop, startDelay, startLifetime, startSpeed, startSize, startColor,
                          simulationSpeed, playOnAwake, useUnscaledTime, maxParticles));
// The settings member is published as "main", the key content uses for it.
ENGINE_REGISTER(ParticleSystem)
    .Base<Behaviour>()
    .Field("main", &ParticleSystem::mainSettings)
    .Fields(ENGINE_FIELDS(rateOverTime))
    .Method("Play", &ParticleSystem::Play)
    .Method("Pause", &ParticleSystem::Pause)
    .Method("Clear", &ParticleSystem::Clear);

namespace {

const bool kHooks = [] {
  Runtime::AddHook(
      FrameStep::ParticleSystems,
      [] {
        World::ForEach<ParticleSystem>(Phase::ParticleSystems, [](ParticleSystem* p) {
          p->Advance(Time::deltaTime(), Time::unscaledDeltaTime());
        });
      },
      World::List(Phase::ParticleSystems).HasMembers());
  return true;
}();

}  // namespace

ParticleSystem::ParticleSystem() {
  (void)kHooks;
  UsePhase(Phase::ParticleSystems);
}

std::vector<ParticleSystem*> ParticleSystem::children() const {
  auto all = gameObject()->GetComponentsInChildren<ParticleSystem>(true);
  // The search result can hold this system too; removing it keeps callers from treating it twice.
  std::erase(all, this);
  return all;
}

void ParticleSystem::PlaySelf() {
  // Resuming from a pause keeps the clock and the recorded moments, and doesn't raise playCount_.
  if (state_ == State::Paused) {
    state_ = State::Playing;
    return;
  }
  if (state_ == State::Playing) return;
  state_ = State::Playing;
  // A fresh start puts the clock back to 0, so moments measured on the old run must be reset with
  // it; particles left from that run are forgotten.
  time_ = 0.0;
  emitStopTime_ = -1.0;
  lastBirth_ = -1e30;
  clearedAt_ = -1e30;
  ++playCount_;
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
  // Only the first stop of a run is recorded; stopping again must not move the end of emission
  // later.
  if (state_ != State::Stopped && emitStopTime_ < 0.0) emitStopTime_ = time_;
  state_ = State::Stopped;
  // The tiny offset puts the clear just after a particle born at this very moment. At time 3 the
  // last birth is 3, which lies before 3.000000001, so it counts as gone.
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) clearedAt_ = time_ + 1e-9;
}

void ParticleSystem::Play(bool withChildren) {
  PlaySelf();
  if (withChildren)
    for (auto* c : children()) c->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  StopSelf(behavior);
  if (withChildren)
    for (auto* c : children()) c->StopSelf(behavior);
}

void ParticleSystem::Pause(bool withChildren) {
  if (state_ == State::Playing) state_ = State::Paused;
  if (withChildren)
    for (auto* c : children())
      if (c->state_ == State::Playing) c->state_ = State::Paused;
}

// The play state is left alone: a playing system goes on emitting, and births after this moment
// count again.
void ParticleSystem::Clear(bool withChildren) {
  clearedAt_ = time_ + 1e-9;
  // children() already reaches the whole hierarchy below, so each child clears only itself.
  if (withChildren)
    for (auto* c : children()) c->Clear(false);
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  lastBirth_ = time_;
  // A clear at this same moment lies slightly ahead of the clock and would swallow the new burst,
  // so it is pulled back to now.
  if (clearedAt_ > time_) clearedAt_ = time_;
}

// A delay of 1 and a duration of 5 end emission at 6, or at 3 if it was stopped at 3. Looping puts
// the end out of reach until a stop sets one.
double ParticleSystem::EmissionEnd() const {
  double end =
      mainSettings.loop ? 1e30 : static_cast<double>(mainSettings.startDelay + mainSettings.duration);
  if (emitStopTime_ >= 0.0) end = std::min(end, emitStopTime_);
  return end;
}

bool ParticleSystem::isEmitting() const {
  if (state_ != State::Playing) return false;
  return time_ >= mainSettings.startDelay && time_ < EmissionEnd() && rateOverTime > 0.f;
}

double ParticleSystem::LastBirth() const {
  double last = lastBirth_;
  // Continuous emission gives birth up to now or to the end of emission, whichever is first.
  if (playCount_ > 0 && rateOverTime > 0.f && time_ >= mainSettings.startDelay)
    last = std::max(last, std::min(time_, EmissionEnd()));
  return last;
}

bool ParticleSystem::AliveSelf() const {
  if (isEmitting()) return true;
  // Waiting out the start delay counts as alive; otherwise Advance would stop a system that
  // doesn't loop before its first particle.
  if (state_ == State::Playing && time_ < mainSettings.startDelay) return true;
  double last = LastBirth();
  // With emission ending at 5 and a lifetime of 5, the system lives until its clock reaches 10. A
  // system that never played has its last birth so far back that this fails.
  return last >= clearedAt_ && time_ < last + mainSettings.startLifetime;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (AliveSelf()) return true;
  if (withChildren)
    for (auto* c : children())
      if (c->AliveSelf()) return true;
  return false;
}

float ParticleSystem::time() const {
  double t = time_;
  // With a duration of 5, a clock of 12 reads 2 when looping; without looping it stays at 5.
  if (mainSettings.loop && mainSettings.duration > 0.f) t = std::fmod(t, mainSettings.duration);
  return static_cast<float>(std::min(t, static_cast<double>(mainSettings.duration)));
}

int ParticleSystem::particleCount() const {
  if (!AliveSelf()) return 0;
  // Live particles are those born within the last lifetime, after the delay and after any clear.
  // At rate 10 and lifetime 5 without a delay, a looping system has 30 at time 3 and 50 at time
  // 12.
  double from = std::max(
      {static_cast<double>(mainSettings.startDelay), time_ - mainSettings.startLifetime, clearedAt_});
  double to = std::min(time_, EmissionEnd());
  double n = to > from ? (to - from) * rateOverTime : 0.0;
  if (lastBirth_ >= clearedAt_ && time_ < lastBirth_ + mainSettings.startLifetime) n = std::max(n, 1.0);
  return std::min(mainSettings.maxParticles, static_cast<int>(std::ceil(n)));
}

void ParticleSystem::Advance(float deltaTime, float unscaledDeltaTime) {
  if (state_ == State::Paused) return;
  const float dt = mainSettings.useUnscaledTime ? unscaledDeltaTime : deltaTime;
  // Stopped systems keep their time running so live particles age out.
  if (state_ == State::Stopped && !AliveSelf()) return;
  time_ += static_cast<double>(dt) * mainSettings.simulationSpeed;
  // A non-looping system stops by itself once its particles are gone.
  if (state_ == State::Playing && !mainSettings.loop && !AliveSelf()) state_ = State::Stopped;
}

void ParticleSystem::OnEnable() {
  // Starts only this system; others in the hierarchy have their own OnEnable.
  if (mainSettings.playOnAwake) PlaySelf();
}

// Clearing leaves nothing alive, and the stopped state makes the next Play start afresh, even if
// the system was paused.
void ParticleSystem::OnDisable() { StopSelf(ParticleSystemStopBehavior::StopEmittingAndClear); }

}  // namespace engine
