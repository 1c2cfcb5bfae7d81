#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/type_info.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/core/ref.h"
#include "framework/events/exceptions.h"
#include "framework/singletons/singleton.h"

namespace engine {
class Collider2D;
class BoxCollider;
}  // namespace engine

namespace framework {

class StateInterface;
class MachineState;
class MachineBehaviour;

// A state class given as a value. Exact-class tests compare these; the direct base of a class is
// its registered base (ENGINE_REGISTER(...).Base<B>()).
using StateType = const engine::TypeInfo*;

class MachineInterface {
 public:
  virtual ~MachineInterface() = default;

  template <typename T>
  void SetInitialState() {
    SetInitialState(&engine::TypeOf<T>());
  }
  virtual void SetInitialState(StateType T) = 0;
  template <typename T>
  void ChangeState() {
    ChangeState(&engine::TypeOf<T>());
  }
  virtual void ChangeState(StateType T) = 0;
  template <typename T>
  bool IsCurrentState(bool allowBaseType = false) {
    return IsCurrentState(&engine::TypeOf<T>(), allowBaseType);
  }
  // Exactly of class T, or with allowBaseType a T or of a class derived from it.
  virtual bool IsCurrentState(StateType T, bool allowBaseType) = 0;
  virtual bool IsCurrentState(StateType T) = 0;
  // The state of class T; logs "Missing State: " and the full class name when there is none.
  template <typename T>
  T* GetState();
  // Stores `state` under the class T (name T explicitly).
  template <typename T>
  bool AddState(std::type_identity_t<T>* state) {
    return AddState(&engine::TypeOf<T>(), state);
  }
  virtual bool AddState(StateType key, StateInterface* state) = 0;
  virtual bool AddState(StateInterface* state) = 0;
  virtual bool AddState(StateType T) = 0;
  template <typename T>
  void RemoveState() {
    RemoveState(&engine::TypeOf<T>());
  }
  virtual void RemoveState(StateType T) = 0;
  template <typename T>
  bool HasState() {
    return HasState(&engine::TypeOf<T>());
  }
  virtual bool HasState(StateType T) = 0;
  virtual void RemoveAllStates() = 0;
  virtual void Reset() = 0;
  virtual const std::string& name() const = 0;
  virtual void SetName(std::string name) = 0;

  // The entry of class T; a missing entry fails with std::out_of_range.
  virtual StateInterface* GetState(StateType T) = 0;
};

namespace detail {
// The class a state is stored under when added by itself.
StateType ClassOf(const StateInterface* state);
std::string FullNameOf(const MachineInterface* machine);
[[noreturn]] void ThrowMachineConversion(const MachineInterface* machine, const std::string& target,
                                         int kind);
}  // namespace detail

class StateInterface {
 public:
  virtual ~StateInterface() = default;

  virtual bool IsActive() = 0;
  virtual void SetMachine(MachineInterface* machine) = 0;
  virtual MachineInterface* machine() const = 0;
  // The machine as T, or null without one; a machine of another class fails with a text that
  // names the machine and tells which base it derives from.
  template <typename T>
  T* GetMachine() const {
    MachineInterface* m = machine();
    if (m == nullptr) return nullptr;
    if (auto* t = dynamic_cast<T*>(m)) return t;
    int kind = 0;
    if constexpr (std::is_base_of_v<MachineState, T>)
      kind = 1;
    else if constexpr (std::is_base_of_v<MachineBehaviour, T>)
      kind = 2;
    detail::ThrowMachineConversion(m, engine::TypeOf<T>().fullName(), kind);
  }
  virtual void InitializeStateMachine() = 0;
  virtual void Enter() = 0;
  virtual void Execute() = 0;
  virtual void Exit() = 0;
  virtual void Reset() = 0;
};

// A stored state that never dangles: a state component reads as null once destroyed.
class StateHandle {
 public:
  StateHandle() = default;
  explicit StateHandle(StateInterface* state);

  StateInterface* get() const { return component_ ? component_.get() : plain_; }
  // The class it was stored as, even after a component state was destroyed.
  StateType type() const { return type_; }
  bool empty() const { return type_ == nullptr; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  StateInterface* plain_ = nullptr;
  engine::Ref<StateInterface> component_;
  StateType type_ = nullptr;
};

// The one shared empty state; every machine holds it under the class EmptyState.
class EmptyState final : public StateInterface {
 public:
  static EmptyState* NullState();

  bool IsActive() override { return false; }
  void SetMachine(MachineInterface* machine) override {
    machine_.Reset(dynamic_cast<engine::Object*>(machine));
  }
  MachineInterface* machine() const override;
  template <typename T>
  T* GetMachine() const {
    MachineInterface* m = machine();
    if (m == nullptr) return nullptr;
    if (auto* t = dynamic_cast<T*>(m)) return t;
    throw InvalidCastException("Unable to cast object of type '" + detail::FullNameOf(m) + "' to type '" +
                               engine::TypeOf<T>().fullName() + "'.");
  }
  void InitializeStateMachine() override {}
  void Enter() override {}
  void Execute() override {}
  void Exit() override {}
  void Reset() override {}
  void PhysicsExecute() {}
  void PostExecute() {}
  void OnAnimatorIK(int layerIndex) { (void)layerIndex; }
  void TriggerEnterEvent(engine::BoxCollider* collider) { (void)collider; }
  void TriggerExitEvent(engine::BoxCollider* collider) { (void)collider; }
  void TriggerStayEvent(engine::BoxCollider* collider) { (void)collider; }
  void TriggerEnterEvent2D(engine::Collider2D* collider) { (void)collider; }
  void TriggerExitEvent2D(engine::Collider2D* collider) { (void)collider; }
  void TriggerStayEvent2D(engine::Collider2D* collider) { (void)collider; }

 private:
  EmptyState() = default;
  // Machines are components: held as a reference that reads null once the machine is gone.
  engine::Ref<engine::Object> machine_;
};

// A finite state machine component: one state per class, the current one run each frame, and
// changes of state applied at the start of the next frame with exit and enter around them.
class MachineBehaviour : public engine::Behaviour, public MachineInterface {
 public:
  // Content: the registered name of the starting state's class (may be empty).
  std::string _startingState;

  // The class _startingState names; null when it is empty or names no registered class.
  StateType StartingStateType() const;

  using MachineInterface::AddState;
  using MachineInterface::ChangeState;
  using MachineInterface::HasState;
  using MachineInterface::IsCurrentState;
  using MachineInterface::RemoveState;
  using MachineInterface::SetInitialState;

  void SetInitialState(StateType T) override;
  void ChangeState(StateType T) override;
  bool IsCurrentState(StateType T, bool allowBaseType) override;
  bool IsCurrentState(StateType T) override;
  StateInterface* GetState(StateType T) override;
  template <typename T>
  T* GetState() {
    return MachineInterface::GetState<T>();
  }
  bool AddState(StateType key, StateInterface* state) override;
  bool AddState(StateInterface* state) override;
  bool AddState(StateType T) override;
  void RemoveState(StateType T) override;
  bool HasState(StateType T) override;
  void RemoveAllStates() override;
  void Reset() override;
  const std::string& name() const override { return engine::Behaviour::name(); }
  void SetName(std::string name) override { engine::Behaviour::SetName(std::move(name)); }

  // Hook for a deriving class to add states by code.
  virtual void AddStatesManually() {}
  // Builds the state table and selects the initial state; its owner calls it once.
  virtual void InitializeStateMachine();
  void Update() override;

  StateInterface* CurrentState() const { return currentState.get(); }
  template <typename T>
  T* CurrentState() const {
    return dynamic_cast<T*>(currentState.get());
  }
  void ChangeToEmptyState();
  void BackToDefaultState() { ChangeState(StartingStateType()); }
  void BackToPreviousState();
  template <typename T>
  bool IsPreviousState(bool allowBaseType = false) const {
    return IsPreviousState(&engine::TypeOf<T>(), allowBaseType);
  }
  bool IsPreviousState(StateType T, bool allowBaseType) const;
  bool IsInEmptyState() const { return currentState.get() == EmptyState::NullState(); }
  bool IsInDefaultState() const;
  bool IsInitialized() const { return isInitialized_; }

  // Stored states in the order they were added.
  const std::vector<std::pair<StateType, StateHandle>>& states() const { return states_; }

  StateHandle PreviousState;
  StateHandle currentState;
  StateHandle NextState;
  StateHandle InitialState;
  bool OnEnter = false;  // an enter is due
  bool OnExit = false;   // a change of state is pending

 protected:
  const StateHandle* Find(StateType T) const;

 private:
  std::vector<std::pair<StateType, StateHandle>> states_;
  bool isInitialized_ = false;
};

// A machine that is itself a state of an outer machine. Its own states run each frame like any
// machine's; its Enter, Execute and Exit as a state are the outer machine's calls.
class MachineState : public MachineBehaviour, public StateInterface {
 public:
  bool IsActive() override;
  void SetMachine(MachineInterface* machine) override { machine_.Reset(machine); }
  MachineInterface* machine() const override { return machine_.get(); }
  void InitializeStateMachine() override { MachineBehaviour::InitializeStateMachine(); }
  void Enter() override {}
  void Execute() override {}
  void Exit() override {}
  void Reset() override { MachineBehaviour::Reset(); }

 private:
  engine::Ref<MachineInterface> machine_;
};

namespace detail {
template <typename M>
M* MachineAs(MachineInterface* machine) {
  if (machine == nullptr) return nullptr;
  if (auto* m = dynamic_cast<M*>(machine)) return m;
  throw InvalidCastException("Unable to cast object of type '" + FullNameOf(machine) + "' to type '" +
                             engine::TypeOf<M>().fullName() + "'.");
}
}  // namespace detail

// A MachineState whose outer machine is an M.
template <typename M>
class MachineStateOf : public MachineState {
 public:
  M* machine() const { return detail::MachineAs<M>(MachineState::machine()); }
};

// A state component on the machine's object; every operation does nothing in the base.
class State : public engine::Behaviour, public StateInterface {
 public:
  bool IsActive() override;
  void SetMachine(MachineInterface* machine) override { machine_.Reset(machine); }
  MachineInterface* machine() const override { return machine_.get(); }
  void InitializeStateMachine() override {}
  void Enter() override {}
  void Execute() override {}
  void Exit() override {}
  void Reset() override {}

 private:
  engine::Ref<MachineInterface> machine_;
};

// A State whose machine is an M.
template <typename M>
class StateOf : public State {
 public:
  M* machine() const { return detail::MachineAs<M>(State::machine()); }
};

template <typename T>
T* MachineInterface::GetState() {
  if (!HasState(&engine::TypeOf<T>())) {
    engine::Log::Error("Missing State: " + engine::TypeOf<T>().fullName());
    return nullptr;
  }
  return dynamic_cast<T*>(GetState(&engine::TypeOf<T>()));
}

// A machine of which a scene holds one instance, reached through Instance(), which logs an error
// when the scene holds none. T is the deriving class.
template <typename T>
class SingletonMachineBehaviour : public SingletonBehaviourOf<T, MachineBehaviour, true> {};

}  // namespace framework
