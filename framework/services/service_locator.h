#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/object.h"

namespace framework {

// The process-wide registry of services, keyed by the type they were registered under (never
// by the object's own class). Registering again replaces; a missing service is null.
class ServiceLocator {
 public:
  // Registers without taking ownership; the owner keeps the service alive. A scene object
  // (a component) registered here reads as null once it has been destroyed.
  template <typename T>
  static void Register(T* service) {
    Entry e;
    e.service = std::shared_ptr<void>(std::shared_ptr<void>{}, static_cast<void*>(service));
    if constexpr (std::is_polymorphic_v<T>) {
      if (auto* o = dynamic_cast<engine::Object*>(service)) e.object = o->WeakFromThis();
    }
    e.isObject = !e.object.expired();
    Table()[typeid(T)] = std::move(e);
  }
  // Registers and shares ownership of the service.
  template <typename T>
  static void Register(std::shared_ptr<T> service) {
    T* raw = service.get();
    Register<T>(raw);
    Table()[typeid(T)].service = std::static_pointer_cast<void>(std::move(service));
  }

  template <typename T>
  static T* GetService() {
    auto& table = Table();
    auto it = table.find(typeid(T));
    if (it == table.end()) return nullptr;
    const Entry& e = it->second;
    if (e.isObject) {
      auto o = e.object.lock();
      if (!o || o->IsDestroyed()) return nullptr;
    }
    return static_cast<T*>(e.service.get());
  }

  template <typename T>
  static void RemoveService() {
    Table().erase(typeid(T));
  }

  static void Reset() { Table().clear(); }

 private:
  struct Entry {
    std::shared_ptr<void> service;  // owning or not
    std::weak_ptr<engine::Object> object;
    bool isObject = false;
  };
  static std::unordered_map<std::type_index, Entry>& Table();
};

}  // namespace framework
