#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

// A handle to a scene object or component (or an interface a component implements).
// It reads as null once its target has been destroyed and never dangles.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.get());
  }

  void Reset(T* target = nullptr) {
    ptr_ = target;
    owner_.reset();
    if (target == nullptr) return;
    if constexpr (std::is_base_of_v<Object, T>) {
      owner_ = static_cast<const Object*>(target)->WeakFromThis();
    } else {
      if (auto* o = dynamic_cast<const Object*>(target)) owner_ = o->WeakFromThis();
    }
  }

  T* get() const {
    if (ptr_ == nullptr) return nullptr;
    auto o = owner_.lock();
    if (!o) return nullptr;
    const Object* obj;
    if constexpr (std::is_base_of_v<Object, T>) {
      obj = static_cast<const Object*>(ptr_);
    } else {
      obj = dynamic_cast<const Object*>(ptr_);
    }
    if (obj == nullptr || obj->IsDestroyed()) return nullptr;
    return ptr_;
  }
  // The target even if destroyed, as long as its memory is alive; null otherwise.
  T* GetEvenIfDestroyed() const { return owner_.expired() ? nullptr : ptr_; }
  // A strong reference that keeps the target's memory (and a component's object) alive.
  std::shared_ptr<T> Lock() const {
    auto o = owner_.lock();
    if (!o || ptr_ == nullptr) return nullptr;
    return std::shared_ptr<T>(o->SharedFromThis(), ptr_);
  }

  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const Object> owner_;
};

}  // namespace engine
