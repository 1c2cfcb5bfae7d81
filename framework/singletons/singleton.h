#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/type_info.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/core/ref.h"
#include "framework/events/exceptions.h"

namespace framework {

// A component that may stand as its class's single scene instance.
class ISingletonMonoBehaviour {
 public:
  virtual ~ISingletonMonoBehaviour() = default;
  virtual bool isSingletonObject() const = 0;
};

namespace detail {
// Runs "AwakeSingleton" on every component of the object whose type binds a method of that name.
void SendAwakeSingleton(engine::GameObject* go);
// Adds a reset of one class's singleton state to the framework's between-runs reset.
void AddSingletonReset(std::function<void()> reset);
// Every active component of the loaded scenes that is an instance of `type`, in scene order.
std::vector<engine::Component*> FindActiveOfType(const engine::TypeInfo& type);
}  // namespace detail

// The per-class singleton state and its lookup. The state lives for the process and empties when
// the last live component of the class goes.
template <typename T>
class UnitySingleton {
 public:
  static T* GetSingleton(bool throwErrorIfNotFound, bool autoCreate) {
    State& s = S();
    if (T* current = s._instance.get()) return current;

    for (engine::Component* c : detail::FindActiveOfType(*s._myType)) {
      auto* single = dynamic_cast<ISingletonMonoBehaviour*>(c);
      if (single == nullptr)
        throw InvalidCastException("Unable to cast object of type '" + c->GetType().fullName() +
                                   "' to type '" + engine::TypeOf<ISingletonMonoBehaviour>().fullName() +
                                   "'.");
      if (!single->isSingletonObject()) continue;
      T* found = dynamic_cast<T*>(c);
      if (found == nullptr)
        throw InvalidCastException("Unable to cast object of type '" + c->GetType().fullName() +
                                   "' to type '" + engine::TypeOf<T>().fullName() + "'.");
      SendOnce(found);
      s._instance = found;
      return found;
    }

    if (autoCreate && s._autoCreatePrefab) {
      engine::GameObject* created = engine::Object::Instantiate(s._autoCreatePrefab.get());
      created->SetName(s._autoCreatePrefab->name());
      auto all = detail::FindActiveOfType(*s._myType);
      T* found = all.empty() ? nullptr : dynamic_cast<T*>(all.front());
      if (found == nullptr) {
        engine::Log::Error("Auto created object does not have component " + s._myType->name());
        return nullptr;
      }
      S()._instance = found;
      return found;
    }

    if (throwErrorIfNotFound)
      engine::Log::Error("No singleton component " + s._myType->name() + " found in the scene.");
    return nullptr;
  }

  static void _Awake(T* instance) {
    State& s = S();
    s._GlobalInstanceCount += 1;
    if (s._GlobalInstanceCount > 1)
      engine::Log::Info("More than one instance of SingletonMonoBehaviour " + engine::TypeOf<T>().name());
    else
      s._instance = instance;
    SendOnce(instance);
  }

  static void _Destroy() {
    State& s = S();
    if (s._GlobalInstanceCount <= 0) return;
    s._GlobalInstanceCount -= 1;
    if (s._GlobalInstanceCount == 0) {
      s._awakeSingletonCalled = false;
      s._instance = nullptr;
    }
  }

  static void SetAutoCreatePrefab(engine::GameObject* autoCreatePrefab) {
    // Held strongly: a template made in code has no other owner once its maker lets go of it.
    S()._autoCreatePrefab =
        autoCreatePrefab == nullptr
            ? nullptr
            : std::static_pointer_cast<engine::GameObject>(autoCreatePrefab->SharedFromThis());
  }
  static void SetType(const engine::TypeInfo& type) { S()._myType = &type; }

  static int GlobalInstanceCount() { return S()._GlobalInstanceCount; }

 private:
  struct State {
    engine::Ref<T> _instance;
    const engine::TypeInfo* _myType = &engine::TypeOf<T>();
    std::shared_ptr<engine::GameObject> _autoCreatePrefab;
    int _GlobalInstanceCount = 0;
    bool _awakeSingletonCalled = false;
  };

  static State& S() {
    static State* state = [] {
      auto* st = new State();  // lives for the process
      detail::AddSingletonReset([st] { *st = State(); });
      return st;
    }();
    return *state;
  }

  static void SendOnce(T* instance) {
    State& s = S();
    if (s._awakeSingletonCalled) return;
    s._awakeSingletonCalled = true;
    detail::SendAwakeSingleton(instance->gameObject());
  }
};

// A component of which a scene holds one instance, reached through Instance(). T is the deriving
// class and Base the component it extends; kReportMissing makes Instance() log when the scene holds
// none. A derived class with creation or destruction work of its own calls the base hook first.
template <typename T, typename Base, bool kReportMissing>
class SingletonBehaviourOf : public Base, public ISingletonMonoBehaviour {
 public:
  bool isSingletonObject() const override { return true; }

  static T* Instance() { return UnitySingleton<T>::GetSingleton(kReportMissing, true); }
  static T* DoesInstanceExist() { return UnitySingleton<T>::GetSingleton(false, false); }
  static void ActivateSingletonInstance() { (void)UnitySingleton<T>::GetSingleton(true, true); }
  static void SetSingletonAutoCreate(engine::GameObject* autoCreatePrefab) {
    UnitySingleton<T>::SetAutoCreatePrefab(autoCreatePrefab);
  }
  static void SetSingletonType(const engine::TypeInfo& type) { UnitySingleton<T>::SetType(type); }

  void Awake() override {
    if (isSingletonObject()) UnitySingleton<T>::_Awake(static_cast<T*>(this));
  }
  void OnDestroy() override {
    if (isSingletonObject()) UnitySingleton<T>::_Destroy();
  }
};

// The instance, or null (no log) when the scene holds none.
template <typename T>
class SingletonMonoBehaviour : public SingletonBehaviourOf<T, engine::Behaviour, false> {};

}  // namespace framework
