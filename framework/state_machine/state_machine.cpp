/*
 * Runs a table of states keyed by class, executing one current state per Update.
 * InitializeStateMachine must run first: it stores the shared empty state, the object's state
 * components and those added by code, then picks the initial one. ChangeState only records
 * NextState and sets OnExit; the next Update calls Exit, swaps the handles, calls Enter and then
 * Execute. A machine can itself be a state of an outer machine, which then initialises and resets
 * it.
 */
#include "framework/state_machine/state_machine.h"
#include "engine/core/type_registry.h"

#include <algorithm>

namespace framework {

ENGINE_REGISTER(MachineBehaviour).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(_startingState));
ENGINE_REGISTER(MachineState).Base<MachineBehaviour>();
ENGINE_REGISTER(State).Base<engine::Behaviour>();
ENGINE_REGISTER(EmptyState);

namespace detail {

// Gives the object's real class, not the static type of the pointer. A state that is neither an
// engine object nor EmptyState has none, and AddState then refuses it.
StateType ClassOf(const StateInterface* state) {
  if (state == nullptr) return nullptr;
  if (auto* object = dynamic_cast<const engine::Object*>(state)) return &object->GetType();
  if (dynamic_cast<const EmptyState*>(state) != nullptr) return &engine::TypeOf<EmptyState>();
  return nullptr;
}

std::string FullNameOf(const MachineInterface* machine) {
  if (auto* object = dynamic_cast<const engine::Object*>(machine)) return object->GetType().fullName();
  return "?";
}

void ThrowMachineConversion(const MachineInterface* machine, const std::string& target, int kind) {
  std::string text = machine->name();
  if (kind == 1)
    text +=
        ".GetMachine() cannot return the type you requested!\tYour machine is derived from MachineBehaviour "
        "not "
        "MachineState!";
  else if (kind == 2)
    text +=
        ".GetMachine() cannot return the type you requested!\tYour machine is derived from MachineState not "
        "MachineBehaviour!";
  else
    text += ".GetMachine() cannot return the type you requested!\n";
  text += "Unable to cast object of type '" + FullNameOf(machine) + "' to type '" + target + "'.";
  throw InvalidCastException(text);
}

std::string ClassName(StateType type) { return type != nullptr ? type->name() : std::string(); }

}  // namespace detail

// An engine object is tracked by a reference that turns null on destruction. Anything else is kept
// as a bare pointer, so it must outlive the handle, as the process-wide EmptyState does.
StateHandle::StateHandle(StateInterface* state) : type_(detail::ClassOf(state)) {
  if (dynamic_cast<engine::Object*>(state) != nullptr)
    component_.Reset(state);
  else
    plain_ = state;
}

EmptyState* EmptyState::NullState() {
  static EmptyState* instance = new EmptyState();  // shared for the process
  return instance;
}

MachineInterface* EmptyState::machine() const { return dynamic_cast<MachineInterface*>(machine_.get()); }

StateType MachineBehaviour::StartingStateType() const {
  if (_startingState.empty()) return nullptr;
  return engine::TypeRegistry::Find(_startingState);
}

// Matches the key exactly, so a derived state is not found under its base. The result points into
// states_ and is good only until the table changes; callers use or copy it at once.
const StateHandle* MachineBehaviour::Find(StateType T) const {
  if (T == nullptr) return nullptr;
  for (auto& [type, handle] : states_)
    if (type == T) return &handle;
  return nullptr;
}

StateInterface* MachineBehaviour::GetState(StateType T) {
  const StateHandle* found = Find(T);
  if (found == nullptr)
    throw std::out_of_range("The given key '" + detail::ClassName(T) +
                            "' was not present in the dictionary.");
  return found->get();
}

void MachineBehaviour::SetInitialState(StateType T) {
  const StateHandle* found = Find(T);
  if (found == nullptr)
    throw std::out_of_range("The given key '" + detail::ClassName(T) +
                            "' was not present in the dictionary.");
  InitialState = *found;
}

// The last request before the next Update wins, and naming the current class exits and re-enters
// it. An unknown class leaves an earlier pending change in place.
void MachineBehaviour::ChangeState(StateType T) {
  const StateHandle* found = Find(T);
  if (found == nullptr) {
    engine::Log::Error("Missing state " + detail::ClassName(T) + " on machine " + name());
    return;
  }
  NextState = *found;
  OnExit = true;
}

void MachineBehaviour::ChangeToEmptyState() {
  // Bypasses the table, so this works even after RemoveAllStates.
  NextState = StateHandle(EmptyState::NullState());
  OnExit = true;
}

// PreviousState starts out equal to InitialState, so going back before any change re-enters the
// initial state. After A to B, one call returns to A and a second, once that change is applied, to
// B.
void MachineBehaviour::BackToPreviousState() {
  if (!PreviousState.empty())
    ChangeState(PreviousState.type());
  else
    ChangeState(StartingStateType());
}

// Compares the class of the stored object, not the key it was added under, and still answers true
// once a component state is destroyed.
bool MachineBehaviour::IsCurrentState(StateType T) { return T != nullptr && currentState.type() == T; }

bool MachineBehaviour::IsCurrentState(StateType T, bool allowBaseType) {
  if (!allowBaseType) return IsCurrentState(T);
  StateInterface* current = currentState.get();
  if (T == nullptr || current == nullptr) return false;
  if (auto* object = dynamic_cast<engine::Object*>(current)) return T->IsInstance(object);
  return currentState.type() != nullptr && currentState.type()->IsA(*T);
}

bool MachineBehaviour::IsPreviousState(StateType T, bool allowBaseType) const {
  StateType previous = PreviousState.type();
  if (T == nullptr || previous == nullptr) return false;
  // With C registered on B and B on A, a previous C matches C, matches B when bases are allowed,
  // and never matches A.
  if (previous == T) return true;
  // Only the direct base counts, not a base further up.
  return allowBaseType && previous->base() == T;
}

bool MachineBehaviour::IsInDefaultState() const {
  // Tests against _startingState, not InitialState, so a machine without a starting class is never
  // in its default state.
  StateType starting = StartingStateType();
  return starting != nullptr && currentState.type() == starting;
}

bool MachineBehaviour::AddState(StateType key, StateInterface* state) {
  if (key == nullptr || state == nullptr) {
    engine::Log::Error("Machine " + name() + " was given no state to add");
    return false;
  }
  if (state == dynamic_cast<StateInterface*>(this)) {
    // Would initialise and reset itself without end.
    engine::Log::Error("Machine " + name() + " cannot be a state of itself");
    return false;
  }
  // Tested before SetMachine, so a rejected duplicate keeps the machine it had.
  if (Find(key) != nullptr) return false;
  state->SetMachine(this);
  states_.emplace_back(key, StateHandle(state));
  return true;
}

bool MachineBehaviour::AddState(StateInterface* state) { return AddState(detail::ClassOf(state), state); }

bool MachineBehaviour::AddState(StateType T) {
  if (T == nullptr) {
    engine::Log::Error("Machine " + name() + " was given no state class to add");
    return false;
  }
  if (Find(T) != nullptr) return false;
  engine::Component* component = nullptr;
  // The first live component that is a T or derives from it is reused, and one is created only
  // when none exists. The entry is keyed by T even if the component's own class is a derived one.
  for (auto& c : gameObject()->components())
    if (!c->IsDestroyPending() && T->IsInstance(c.get())) {
      component = c.get();
      break;
    }
  if (component == nullptr) component = gameObject()->AddComponent(*T);
  if (component == nullptr)
    throw ArgumentException("State class " + T->fullName() + " cannot be added as a component of " + name());
  auto* state = dynamic_cast<StateInterface*>(component);
  if (state == nullptr)
    throw InvalidCastException("Unable to cast object of type '" + component->GetType().fullName() +
                               "' to type '" + engine::TypeOf<StateInterface>().fullName() + "'.");
  state->SetMachine(this);
  states_.emplace_back(T, StateHandle(state));
  return true;
}

// Drops only the table entry: the component stays, and a removed current state keeps running
// because currentState is a separate copy.
void MachineBehaviour::RemoveState(StateType T) {
  auto it = std::find_if(states_.begin(), states_.end(), [T](const auto& e) { return e.first == T; });
  if (it != states_.end()) states_.erase(it);
}

bool MachineBehaviour::HasState(StateType T) { return Find(T) != nullptr; }

void MachineBehaviour::RemoveAllStates() { states_.clear(); }

// Goes back to the initial state without calling Exit; Enter runs on the next Update. The flags
// are set before the states reset, so a ChangeState made in a state's Reset stays pending.
void MachineBehaviour::Reset() {
  PreviousState = InitialState;
  currentState = InitialState;
  OnEnter = true;
  OnExit = false;
  // A copy: a state's reset may add or remove states.
  auto all = states_;
  for (auto& [type, handle] : all)
    if (StateInterface* state = handle.get()) state->Reset();
}

void MachineBehaviour::InitializeStateMachine() {
  isInitialized_ = true;
  AddState(static_cast<StateInterface*>(EmptyState::NullState()));
  // A MachineState is found among its own object's components and has to be left out; for a
  // machine that is not a state this is null.
  auto* self = dynamic_cast<StateInterface*>(this);
  for (StateInterface* state : gameObject()->GetComponents<StateInterface>())
    if (state != self) AddState(state);
  AddStatesManually();
  // A choice made in AddStatesManually outranks _startingState, whose class must be in the table
  // by now or SetInitialState throws.
  if (InitialState.empty()) {
    StateType starting = StartingStateType();
    if (starting != nullptr) {
      SetInitialState(starting);
    } else {
      if (!_startingState.empty())
        engine::Log::Error("Machine " + name() + ": the starting state class " + _startingState +
                           " is not a registered type; starting in the empty state");
      InitialState = StateHandle(EmptyState::NullState());
    }
  }
  PreviousState = InitialState;
  currentState = InitialState;
  if (!currentState)
    throw std::runtime_error(
        "\n" + name() + ".nextState is null on Initialize()!\tDid you forget to call SetInitialState()?\n");
  // Iterates over a copy because a state may add others while initialising; those added here are
  // not initialised by this loop.
  auto all = states_;
  for (auto& [type, handle] : all)
    if (StateInterface* state = handle.get()) state->InitializeStateMachine();
  // Enter waits for the first Update, and a change requested while the states initialised is
  // dropped.
  OnEnter = true;
  OnExit = false;
}

void MachineBehaviour::Update() {
  if (!isInitialized_) return;
  if (OnExit) {
    if (StateInterface* leaving = currentState.get()) leaving->Exit();
    PreviousState = currentState;
    currentState = NextState;
    NextState = StateHandle();
    OnEnter = true;
    // Cleared before Enter, so a ChangeState made inside Enter waits for the next frame, while one
    // made inside Exit only redirects the change in progress.
    OnExit = false;
    if (StateInterface* entering = currentState.get()) entering->Enter();
    OnEnter = false;
  } else if (OnEnter) {
    if (StateInterface* entering = currentState.get()) entering->Enter();
    OnEnter = false;
  }
  // Read again because Enter may have altered it. A null here means no state was set or its
  // component was destroyed.
  StateInterface* current = currentState.get();
  if (current == nullptr) {
    // No stack traces here: the text alone says what is missing.
    if (InitialState.empty())
      throw std::runtime_error("\n" + name() +
                               ".currentState is null when calling Execute()!\tDid you set initial state?\n");
    throw std::runtime_error("\n" + name() + ".currentState " + detail::ClassName(currentState.type()) +
                             " is null when calling Execute()!\tDid you change state to a valid state?\n");
  }
  current->Execute();
}

// Asks the outer machine by exact class, so without an outer machine it is inactive even while its
// own states run.
bool MachineState::IsActive() {
  MachineInterface* outer = machine();
  return outer != nullptr && outer->IsCurrentState(&GetType());
}

bool State::IsActive() {
  MachineInterface* outer = machine();
  return outer != nullptr && outer->IsCurrentState(&GetType());
}

}  // namespace framework
