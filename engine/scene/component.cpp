#include "engine/scene/component.h"

#include <algorithm>
#include <iterator>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tasks/routine.h"

namespace engine {

std::shared_ptr<Object> Component::SharedFromThis() const {
  std::shared_ptr<Object> self = self_.lock();
  if (!self) return nullptr;
  if (std::shared_ptr<Object> pin = pin_.lock()) return pin;
  struct Pin {
    std::shared_ptr<Object> gameObject;
    std::shared_ptr<Object> component;
  };
  auto both = std::make_shared<Pin>(Pin{gameObject_ ? gameObject_->SharedFromThis() : nullptr, self});
  std::shared_ptr<Object> pin(both, self.get());
  pin_ = pin;
  return pin;
}

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
void Component::SetName(std::string name) { gameObject_->SetName(std::move(name)); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& tag) const { return gameObject_->CompareTag(tag); }

Behaviour::Behaviour() {
  behaviour_ = this;
  std::fill(std::begin(phaseIndex_), std::end(phaseIndex_), -1);
}
Behaviour::~Behaviour() {
  World::Forget(this);
  // A behaviour freed without being destroyed (its scene dropped) still ends what it started.
  if (auto scopes = std::move(scopes_)) {
    scopes->whileEnabled.End();
    scopes->untilDestroyed.End();
  }
}

LifetimeScope& Behaviour::whileEnabled() {
  if (!scopes_) scopes_ = std::make_unique<Scopes>();
  return scopes_->whileEnabled;
}

LifetimeScope& Behaviour::untilDestroyed() {
  if (!scopes_) scopes_ = std::make_unique<Scopes>();
  return scopes_->untilDestroyed;
}

void Behaviour::EndScope(bool destroyed) {
  if (!scopes_) return;
  // Ending may reach code that frees this behaviour: hold it until the end is done.
  auto keep = SharedFromThis();
  if (destroyed) {
    scopes_->whileEnabled.End();
    scopes_->untilDestroyed.End();
  } else {
    scopes_->whileEnabled.End();
  }
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (gameObject_ != nullptr) World::OnEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy();
}

// The base hooks do nothing; the first call tells the world this type does not use the phase.
void Behaviour::Update() { World::LeavePhase(this, Phase::Update); }
void Behaviour::LateUpdate() { World::LeavePhase(this, Phase::LateUpdate); }
void Behaviour::FixedUpdate() { World::LeavePhase(this, Phase::FixedUpdate); }
void Behaviour::OnApplicationPause(bool) { World::LeavePhase(this, Phase::AppPause); }
void Behaviour::OnApplicationFocus(bool) { World::LeavePhase(this, Phase::AppFocus); }
void Behaviour::OnApplicationQuit() { World::LeavePhase(this, Phase::AppQuit); }

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  if (!routine) return {};
  if (gameObject_ == nullptr || IsDestroyed() || !gameObject_->activeInHierarchy()) {
    Log::ErrorF("Can't start a routine on '{}': its game object is inactive",
                gameObject_ != nullptr ? gameObject_->name() : std::string("(detached)"));
    return {};
  }
  std::erase_if(routines_, [](const auto& s) { return !s->Live(); });
  auto state = detail::MakeOwnedRoutine(std::move(routine), this);
  // Held before the first step runs: that step may already stop it, or all of this behaviour's.
  routines_.push_back(state);
  detail::RunFirstStep(state);
  return RoutineHandle(state);
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  auto s = handle.state_.lock();
  if (!s || s->owner_ != this) return;
  std::erase(routines_, s);
  s->Stop();
}

void Behaviour::StopAllCoroutines() {
  // Nothing of `this` is touched after the stops: a frame may hold the last reference to it.
  auto list = std::move(routines_);
  routines_.clear();
  for (auto& s : list) s->Stop();
}

}  // namespace engine
