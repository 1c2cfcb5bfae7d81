#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/tasks/lifetime.h"

namespace engine {

class Behaviour;
class GameObject;
class Transform;
class Collider2D;
class Collision2D;
class RoutineState;
class Routine;
class RoutineHandle;

// A part of a game object. Its memory is shared with its game object.
class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const override;
  void SetName(std::string name) override;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;

  // Holds the component and its game object.
  std::shared_ptr<Object> SharedFromThis() const override;

  // This component as a behaviour, or null: what dynamic_cast<Behaviour*> gives, without its cost
  // on the paths that visit every component of a tree.
  Behaviour* AsBehaviour() const { return behaviour_; }

 protected:
  friend class GameObject;
  friend class World;
  friend class Behaviour;
  GameObject* gameObject_ = nullptr;

 private:
  mutable std::weak_ptr<Object> pin_;  // the current holder of both, shared by all holders
  Behaviour* behaviour_ = nullptr;     // set by Behaviour's constructor
};

// Phases a behaviour can be called in; a behaviour leaves a hook phase the first time the base
// (empty) hook runs, so only types that override a hook are walked each frame. The lists after
// the hooks are the members of a kind that a facility walks (UsePhase): a behaviour is in them
// while it is enabled and active, from its OnEnable to its OnDisable.
enum class Phase : int {
  Update,
  LateUpdate,
  FixedUpdate,
  AppPause,
  AppFocus,
  AppQuit,
  LegacyAnimations,
  Animators,
  SkeletonAnimations,
  ParticleSystems,
  EventSystems,
  Count
};
inline constexpr int kHookPhases = static_cast<int>(Phase::LegacyAnimations);

// A component with an enabled flag and the lifecycle hooks.
class Behaviour : public Component {
 public:
  Behaviour();
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Lifecycle hooks. Do not call the base versions of the per-frame hooks from an override.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void LateUpdate();
  virtual void FixedUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused);
  virtual void OnApplicationFocus(bool focused);
  virtual void OnApplicationQuit();

  // Contact callbacks, raised by 2D physics on every behaviour of the objects involved.
  virtual void OnTriggerEnter2D(Collider2D* other) { (void)other; }
  virtual void OnTriggerStay2D(Collider2D* other) { (void)other; }
  virtual void OnTriggerExit2D(Collider2D* other) { (void)other; }
  virtual void OnCollisionEnter2D(const Collision2D& collision) { (void)collision; }
  virtual void OnCollisionStay2D(const Collision2D& collision) { (void)collision; }
  virtual void OnCollisionExit2D(const Collision2D& collision) { (void)collision; }

  // Routines run while the game object is active; they stop when it is deactivated or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  bool awakeCalled() const { return awakeCalled_; }
  bool startCalled() const { return startCalled_; }

  // What this behaviour started and must end, so that it needs no clean-up code of its own:
  // whileEnabled() ends right after OnDisable (and is empty again for the next enable),
  // untilDestroyed() right after OnDestroy. Listen there to fingers and other events, KillWith
  // tweens, tie routines and waits to their tokens.
  LifetimeScope& whileEnabled();
  LifetimeScope& untilDestroyed();
  // Cancelled when the behaviour is destroyed.
  CancellationToken destroyCancellationToken() { return untilDestroyed().Token(); }

 protected:
  // Declares (in the constructor) that behaviours of this type are members of a facility's
  // list while enabled; the world adds and removes them.
  void UsePhase(Phase list) { phasesLeft_ |= 1u << static_cast<int>(list); }

 private:
  friend class World;
  friend struct PhaseSlots;
  bool enabled_ = true;
  bool awakeCalled_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool startCalled_ = false;
  bool startQueued_ = false;
  uint32_t phasesLeft_ = (1u << kHookPhases) - 1;  // hooks not proven empty, and lists used
  int order_ = 0;                                  // execution order of the type
  int phaseIndex_[static_cast<int>(Phase::Count)];
  struct Scopes {
    LifetimeScope whileEnabled;
    LifetimeScope untilDestroyed;
  };
  std::unique_ptr<Scopes> scopes_;  // made on first use
  void EndScope(bool destroyed);

 protected:
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

using MonoBehaviour = Behaviour;

}  // namespace engine
