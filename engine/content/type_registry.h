#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine {

template <typename T>
class TypeBuilder;

// Maps an object of a copied tree to its copy; objects outside the tree map to themselves.
using RefRemap = std::function<Object*(Object*)>;

// The one constant argument a content-bound method call may carry.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Object*>;
enum class ArgKind { None, Bool, Int, Float, String, Object };

// How a field's value is copied for Instantiate. Specialised for handles and containers;
// the content loader adds its own readers beside this.
template <typename M, typename = void>
struct FieldCopy {
  static void Copy(M& dst, const M& src, const RefRemap&) { dst = src; }
};

template <typename T>
struct FieldCopy<Ref<T>> {
  static void Copy(Ref<T>& dst, const Ref<T>& src, const RefRemap& remap) {
    T* target = src.get();
    if (target == nullptr) {
      dst = nullptr;
      return;
    }
    Object* asObject;
    if constexpr (std::is_base_of_v<Object, T>) asObject = static_cast<Object*>(target);
    else asObject = dynamic_cast<Object*>(target);
    Object* mapped = remap ? remap(asObject) : asObject;
    if constexpr (std::is_base_of_v<Object, T>) dst = static_cast<T*>(mapped);
    else dst = dynamic_cast<T*>(mapped);
  }
};

template <typename M>
struct FieldCopy<std::vector<M>> {
  static void Copy(std::vector<M>& dst, const std::vector<M>& src, const RefRemap& remap) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) FieldCopy<M>::Copy(dst[i], src[i], remap);
  }
};

struct FieldInfo {
  std::string name;
  std::type_index valueType = typeid(void);
  // Both pointers address the field's owner type (see TypeInfo::Cast).
  std::function<void(void* dst, const void* src, const RefRemap&)> copy;
  // Address of the field inside its owner; the content and save code read and write through it.
  std::function<void*(void* owner)> address;
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(void* self, const MethodArg&)> invoke;
};

// What the engine knows of a C++ type: names, base, factory, fields and bindable methods.
class TypeInfo {
 public:
  explicit TypeInfo(std::type_index cpp) : cpp_(cpp) {}

  const std::string& name() const { return name_; }
  const std::string& fullName() const { return fullName_; }
  const TypeInfo* base() const { return base_; }
  std::type_index cppType() const { return cpp_; }
  int executionOrder() const;
  bool registered() const { return registered_; }
  bool CanCreate() const { return static_cast<bool>(factory_); }

  // Is this type the other or derived from it (through registered bases)?
  bool IsA(const TypeInfo& other) const;
  // Is the object an instance of this type (an exact C++ check, interfaces included)?
  bool IsInstance(const Object* o) const { return o != nullptr && isInstance_ && isInstance_(o); }
  // Is the object's most derived type exactly this one?
  bool IsExactly(const Object* o) const { return o != nullptr && std::type_index(typeid(*o)) == cpp_; }

  std::unique_ptr<Object> Create() const { return factory_ ? factory_() : nullptr; }
  std::shared_ptr<void> CreateValue() const { return valueFactory_ ? valueFactory_() : nullptr; }

  // Own fields only; AllFields walks the bases too, base fields first.
  const std::vector<FieldInfo>& fields() const { return fields_; }
  std::vector<std::pair<const TypeInfo*, const FieldInfo*>> AllFields() const;
  const FieldInfo* FindField(const std::string& name, const TypeInfo** owner = nullptr) const;
  const MethodInfo* FindMethod(const std::string& name, const TypeInfo** owner = nullptr) const;

  // Address of this type's part of an object (null if the object is not one).
  void* Cast(Object* o) const { return cast_ ? cast_(o) : nullptr; }

  // Copies every serialised field (bases first) from one object of this type to another.
  void CopyFields(Object& dst, const Object& src, const RefRemap& remap) const;

 private:
  template <typename T>
  friend class TypeBuilder;
  friend class TypeRegistry;

  std::type_index cpp_;
  std::string name_;
  std::string fullName_;
  const TypeInfo* base_ = nullptr;
  bool registered_ = false;
  bool hasOrder_ = false;
  int order_ = 0;
  std::function<std::unique_ptr<Object>()> factory_;
  std::function<std::shared_ptr<void>()> valueFactory_;
  std::function<bool(const Object*)> isInstance_;
  std::function<void*(Object*)> cast_;
  std::vector<FieldInfo> fields_;
  std::vector<MethodInfo> methods_;
};

// Names of registered types, for content and class references.
class TypeRegistry {
 public:
  // Finds a registered type by simple or full name.
  static const TypeInfo* Find(const std::string& name);
  static std::vector<const TypeInfo*> All();

  template <typename T>
  static TypeBuilder<T> Register(std::string simpleName, std::string fullName);

  static std::string Demangle(const char* mangled);

 private:
  template <typename T>
  friend class TypeBuilder;
  static void Index(TypeInfo& info);
};

template <typename T>
TypeInfo& MutableTypeOf() {
  static TypeInfo* info = [] {
    auto* t = new TypeInfo(typeid(T));  // lives for the process
    return t;
  }();
  return *info;
}

template <typename T>
class TypeBuilder;

// The description of T, created on first use (named after the C++ type until registered).
template <typename T>
const TypeInfo& TypeOf() {
  TypeInfo& info = MutableTypeOf<T>();
  if (info.name().empty()) TypeBuilder<T>::Init(info);
  return info;
}

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  static void Init(TypeInfo& info) {
    if (!info.name_.empty()) return;
    info.fullName_ = TypeRegistry::Demangle(typeid(T).name());
    auto pos = info.fullName_.rfind("::");
    info.name_ = pos == std::string::npos ? info.fullName_ : info.fullName_.substr(pos + 2);
    if constexpr (std::is_base_of_v<Object, T>) {
      info.isInstance_ = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
      info.cast_ = [](Object* o) -> void* { return static_cast<void*>(dynamic_cast<T*>(o)); };
      if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.factory_ = [] { return std::unique_ptr<Object>(new T()); };
    } else if constexpr (std::is_polymorphic_v<T>) {
      info.isInstance_ = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
      info.cast_ = [](Object* o) -> void* { return static_cast<void*>(dynamic_cast<T*>(o)); };
    }
    if constexpr (!std::is_base_of_v<Object, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info.valueFactory_ = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
  }

  template <typename B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base_ = &TypeOf<B>();
    return *this;
  }

  template <typename M, typename C>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.valueType = typeid(M);
    f.copy = [member](void* dst, const void* src, const RefRemap& remap) {
      FieldCopy<M>::Copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, remap);
    };
    f.address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
    info_.fields_.push_back(std::move(f));
    return *this;
  }

  template <typename C>
  TypeBuilder& Method(std::string name, void (C::*fn)()) {
    info_.methods_.push_back({std::move(name), ArgKind::None,
                              [fn](void* self, const MethodArg&) { (static_cast<T*>(self)->*fn)(); }});
    return *this;
  }
  template <typename C, typename A>
  TypeBuilder& Method(std::string name, void (C::*fn)(A)) {
    using V = std::remove_cvref_t<A>;
    ArgKind kind;
    if constexpr (std::is_same_v<V, bool>) kind = ArgKind::Bool;
    else if constexpr (std::is_same_v<V, int>) kind = ArgKind::Int;
    else if constexpr (std::is_same_v<V, float>) kind = ArgKind::Float;
    else if constexpr (std::is_same_v<V, std::string>) kind = ArgKind::String;
    else {
      static_assert(std::is_pointer_v<V>, "bindable methods take bool, int, float, string or an object pointer");
      kind = ArgKind::Object;
    }
    info_.methods_.push_back({std::move(name), kind, [fn](void* self, const MethodArg& arg) {
                                T* t = static_cast<T*>(self);
                                if constexpr (std::is_pointer_v<V>) {
                                  Object* const* o = std::get_if<Object*>(&arg);
                                  (t->*fn)(o ? dynamic_cast<V>(*o) : nullptr);
                                } else {
                                  const V* v = std::get_if<V>(&arg);
                                  (t->*fn)(v ? *v : V{});
                                }
                              }});
    return *this;
  }

  TypeBuilder& ExecutionOrder(int order) {
    info_.order_ = order;
    info_.hasOrder_ = true;
    return *this;
  }

  operator const TypeInfo&() const { return info_; }

 private:
  TypeInfo& info_;
};

template <typename T>
TypeBuilder<T> TypeRegistry::Register(std::string simpleName, std::string fullName) {
  TypeInfo& info = MutableTypeOf<T>();
  TypeBuilder<T>::Init(info);
  info.name_ = std::move(simpleName);
  info.fullName_ = std::move(fullName);
  info.registered_ = true;
  Index(info);
  return TypeBuilder<T>(info);
}

}  // namespace engine

// Registers a type at start-up: ENGINE_REGISTER(Foo, "Foo", "game::Foo").Field(...);
#define ENGINE_REGISTER_CAT2(a, b) a##b
#define ENGINE_REGISTER_CAT(a, b) ENGINE_REGISTER_CAT2(a, b)
#define ENGINE_REGISTER(T, simple, full)                                                           \
  [[maybe_unused]] static const ::engine::TypeInfo& ENGINE_REGISTER_CAT(engine_registered_, __LINE__) = \
      ::engine::TypeRegistry::Register<T>(simple, full)
