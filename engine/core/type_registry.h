#pragma once

// Declaring a content type: one statement at namespace scope in the type's .cpp.
//
//   ENGINE_REGISTER(MoveStep)                      // "MoveStep", full name "scripting::MoveStep"
//       .Base<VisualAction>()
//       .Fields(ENGINE_FIELDS(target, duration, ease, path, onArrived))
//       .Field("to", &MoveStep::destination)       // only where content's name differs from the member
//       .Method("SetTarget", &MoveStep::SetTarget);
//
// Each field's JSON form, its copy by Instantiate (references into the copied tree are remapped,
// inside records and lists too) and its name in errors (Require(ref, *this)) follow from the member's
// type and name; a member type without a JSON form does not compile. Reference, asset and
// scene-event fields need "engine/content/content_fields.h". ENGINE_REGISTER(T, "Name") is for a
// type that content names otherwise than its class.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/recycling_allocator.h"
#include "engine/core/ref.h"

namespace engine {

template <typename T>
class TypeBuilder;
class TypeInfo;
struct JsonFieldContext;
template <typename T>
class RecordRef;

template <typename T>
const TypeInfo& TypeOf();

// Maps an object of a copied tree to its copy; objects outside the tree map to themselves.
using RefRemap = std::function<Object*(Object*)>;

// The one constant argument a content-bound method call may carry.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Object*>;
enum class ArgKind { None, Bool, Int, Float, String, Object };

// The JSON form of a field type: Write/Read as in engine/core/field_json.h, which holds the forms of
// plain values, math values, lists, maps and registered records; content_fields.h adds references,
// asset references and scene events. A type with none has no definition here, so registering a field
// of it does not compile.
template <typename M, typename = void>
struct FieldJson;

namespace registry_detail {

// Class types that may be registered records: what is not a text, a list, a map or a shared value.
template <typename M>
struct IsListOrMap : std::false_type {};
template <typename M, typename A>
struct IsListOrMap<std::vector<M, A>> : std::true_type {};
template <typename K, typename V, typename C, typename A>
struct IsListOrMap<std::map<K, V, C, A>> : std::true_type {};
// A shared value that may be absent has its own form too (null or the value's form).
template <typename M>
struct IsListOrMap<std::shared_ptr<M>> : std::true_type {};
// So does a record held by reference (engine/core/record_ref.h), which keeps its own kind.
template <typename M>
struct IsListOrMap<RecordRef<M>> : std::true_type {};
template <typename M>
inline constexpr bool MayBeRecord =
    std::is_class_v<M> && !std::is_same_v<M, std::string> && !IsListOrMap<M>::value;

}  // namespace registry_detail

// How a field's value is copied for Instantiate. Records are copied whole and then their registered
// fields again, so references inside them are remapped like any other; handles and containers are
// specialised below (scene events in their own header).
template <typename M, typename = void>
struct FieldCopy {
  static void Copy(M& dst, const M& src, const RefRemap& remap);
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
    if constexpr (std::is_base_of_v<Object, T>)
      asObject = static_cast<Object*>(target);
    else
      asObject = dynamic_cast<Object*>(target);
    Object* mapped = remap ? remap(asObject) : asObject;
    if constexpr (std::is_base_of_v<Object, T>)
      dst = static_cast<T*>(mapped);
    else
      dst = dynamic_cast<T*>(mapped);
  }
};

template <typename M>
struct FieldCopy<std::vector<M>> {
  static void Copy(std::vector<M>& dst, const std::vector<M>& src, const RefRemap& remap) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) FieldCopy<M>::Copy(dst[i], src[i], remap);
  }
};

template <typename M>
struct FieldCopy<std::map<std::string, M>> {
  static void Copy(std::map<std::string, M>& dst, const std::map<std::string, M>& src,
                   const RefRemap& remap) {
    dst.clear();
    for (const auto& [key, value] : src) FieldCopy<M>::Copy(dst[key], value, remap);
  }
};

// Does the value of a field hold the value at `p` (itself, a list entry, a field of a record)? Lets an
// error find the name of the field a reference came from.
template <typename M, typename = void>
struct FieldLocate {
  static bool Holds(const M& value, const void* p);
};
template <typename M>
struct FieldLocate<std::vector<M>> {
  static bool Holds(const std::vector<M>& value, const void* p) {
    if (static_cast<const void*>(&value) == p) return true;
    for (const M& item : value)
      if (FieldLocate<M>::Holds(item, p)) return true;
    return false;
  }
};
template <typename M>
struct FieldLocate<std::map<std::string, M>> {
  static bool Holds(const std::map<std::string, M>& value, const void* p) {
    if (static_cast<const void*>(&value) == p) return true;
    for (const auto& [key, item] : value)
      if (FieldLocate<M>::Holds(item, p)) return true;
    return false;
  }
};

// Base of the marks a registered field can carry for content tools; they change nothing at run time.
class PropertyAttribute {
 public:
  virtual ~PropertyAttribute() = default;
};

struct FieldInfo {
  std::string name;
  std::type_index valueType = typeid(void);
  // Address of the field inside its owner (addressed as the field's owner type, see TypeInfo::Cast).
  std::function<void*(void* owner)> address;
  // The rest work on the field's value (what `address` gives), chosen from its C++ type.
  bool (*read)(const nlohmann::json& in, void* value, JsonFieldContext& ctx) = nullptr;
  bool (*write)(const void* value, nlohmann::json& out, JsonFieldContext& ctx) = nullptr;
  void (*copy)(void* dst, const void* src, const RefRemap& remap) = nullptr;
  bool (*holds)(const void* value, const void* p) = nullptr;
  std::vector<std::shared_ptr<const PropertyAttribute>> marks;

  // The field's mark of type A, if it has one.
  template <typename A>
  const A* FindMark() const {
    for (const auto& m : marks)
      if (auto* a = dynamic_cast<const A*>(m.get())) return a;
    return nullptr;
  }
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
  // The same object sharing one block with its count, for objects that are held shared.
  std::shared_ptr<Object> CreateShared() const { return sharedFactory_ ? sharedFactory_() : nullptr; }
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
  // The same for plain records (not scene objects): a record's registered base is its first base.
  void CopyRecordFields(void* dst, const void* src, const RefRemap& remap) const;
  bool RecordHolds(const void* record, const void* p) const;

  // The registered field of `owner` (an object of this type) that holds the value at `p`: the
  // field itself, an entry of a list field or a field of a record field. Null when none does.
  const FieldInfo* FieldHolding(const Object& owner, const void* p) const;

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
  std::shared_ptr<Object> (*sharedFactory_)() = nullptr;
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

  // Names from the C++ type: the class name and the qualified name.
  template <typename T>
  static TypeBuilder<T> Register();
  // A content name that differs from the class: a simple name (the full name stays the qualified C++
  // name), or a qualified one, which sets both ("tests::Probe": "Probe" and "tests::Probe").
  template <typename T>
  static TypeBuilder<T> Register(std::string contentName);
  static std::string Demangle(const char* mangled);

 private:
  template <typename T>
  friend class TypeBuilder;
  static void Index(TypeInfo& info);
  static void UnknownMarkedField(const TypeInfo& info, const std::string& field);
};

// The name of `owner`'s registered field that holds the value at `p` (see TypeInfo::FieldHolding),
// for errors about a field; "a field" when none does (a local copy, say).
std::string FieldNameOf(const Object& owner, const void* p);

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
      if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.factory_ = [] { return std::unique_ptr<Object>(new T()); };
        // Made by type: what content loads and copies build by the hundred.
        info.sharedFactory_ = []() -> std::shared_ptr<Object> {
          return std::allocate_shared<T>(RecyclingAllocator<T>());
        };
      }
    } else if constexpr (std::is_polymorphic_v<T>) {
      info.isInstance_ = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
      info.cast_ = [](Object* o) -> void* { return static_cast<void*>(dynamic_cast<T*>(o)); };
    }
    if constexpr (!std::is_base_of_v<Object, T> && !std::is_abstract_v<T> &&
                  std::is_default_constructible_v<T>)
      info.valueFactory_ = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
  }

  template <typename B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base_ = &TypeOf<B>();
    return *this;
  }

  using Type = T;

  // A field under an explicit content name; ENGINE_FIELDS names fields after their members.
  template <typename M, typename C>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    static_assert(
        requires { sizeof(FieldJson<M>); },
        "no JSON form for this field type (references, assets and scene events: include "
        "engine/content/content_fields.h; other types: specialise engine::FieldJson)");
    FieldInfo f;
    f.name = std::move(name);
    f.valueType = typeid(M);
    f.address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
    f.read = [](const nlohmann::json& in, void* value, JsonFieldContext& ctx) {
      return FieldJson<M>::Read(in, *static_cast<M*>(value), ctx);
    };
    f.write = [](const void* value, nlohmann::json& out, JsonFieldContext& ctx) {
      return FieldJson<M>::Write(*static_cast<const M*>(value), out, ctx);
    };
    f.copy = [](void* dst, const void* src, const RefRemap& remap) {
      FieldCopy<M>::Copy(*static_cast<M*>(dst), *static_cast<const M*>(src), remap);
    };
    f.holds = [](const void* value, const void* p) {
      return FieldLocate<M>::Holds(*static_cast<const M*>(value), p);
    };
    info_.fields_.push_back(std::move(f));
    return *this;
  }

  // Applies ENGINE_FIELDS(a, b, ...): each member registered under its own name.
  template <typename Fn>
  TypeBuilder& Fields(Fn&& declare) {
    declare(*this);
    return *this;
  }

  // Marks an own field declared before (content tools read the marks; nothing else does). A field
  // name that is not declared is a start-up error in the log.
  template <typename A, typename... Args>
  TypeBuilder& Mark(const std::string& field, Args&&... args) {
    static_assert(std::is_base_of_v<PropertyAttribute, A>);
    for (FieldInfo& f : info_.fields_)
      if (f.name == field) {
        f.marks.push_back(std::make_shared<const A>(std::forward<Args>(args)...));
        return *this;
      }
    TypeRegistry::UnknownMarkedField(info_, field);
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
    if constexpr (std::is_same_v<V, bool>)
      kind = ArgKind::Bool;
    else if constexpr (std::is_same_v<V, int>)
      kind = ArgKind::Int;
    else if constexpr (std::is_same_v<V, float>)
      kind = ArgKind::Float;
    else if constexpr (std::is_same_v<V, std::string>)
      kind = ArgKind::String;
    else {
      static_assert(std::is_pointer_v<V>,
                    "bindable methods take bool, int, float, string or an object pointer");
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
TypeBuilder<T> TypeRegistry::Register() {
  TypeInfo& info = MutableTypeOf<T>();
  TypeBuilder<T>::Init(info);
  info.registered_ = true;
  Index(info);
  return TypeBuilder<T>(info);
}

template <typename T>
TypeBuilder<T> TypeRegistry::Register(std::string contentName) {
  TypeInfo& info = MutableTypeOf<T>();
  TypeBuilder<T>::Init(info);
  if (auto pos = contentName.rfind("::"); pos != std::string::npos) {
    info.name_ = contentName.substr(pos + 2);
    info.fullName_ = std::move(contentName);
  } else {
    info.name_ = std::move(contentName);
  }
  info.registered_ = true;
  Index(info);
  return TypeBuilder<T>(info);
}

template <typename M, typename E>
void FieldCopy<M, E>::Copy(M& dst, const M& src, const RefRemap& remap) {
  dst = src;
  if constexpr (registry_detail::MayBeRecord<M>) {
    const TypeInfo& type = TypeOf<M>();
    if (type.registered()) type.CopyRecordFields(&dst, &src, remap);
  }
}

template <typename M, typename E>
bool FieldLocate<M, E>::Holds(const M& value, const void* p) {
  if (static_cast<const void*>(&value) == p) return true;
  if constexpr (registry_detail::MayBeRecord<M>) {
    const TypeInfo& type = TypeOf<M>();
    if (type.registered()) return type.RecordHolds(&value, p);
  }
  return false;
}

}  // namespace engine

#include "engine/core/field_json.h"

// Registers a type at start-up (see the top of this file):
//   ENGINE_REGISTER(Foo)             names from the class: "Foo", "game::Foo"
//   ENGINE_REGISTER(Foo, "Bar")      content calls it "Bar"; the full name stays "game::Foo"
//   ENGINE_REGISTER(Foo, "x::Bar")   content calls it "x::Bar" (simple name "Bar")
#define ENGINE_REGISTER_CAT2(a, b) a##b
#define ENGINE_REGISTER_CAT(a, b) ENGINE_REGISTER_CAT2(a, b)
#define ENGINE_REGISTER_PICK(_1, _2, NAME, ...) NAME
#define ENGINE_REGISTER(...) \
  ENGINE_REGISTER_PICK(__VA_ARGS__, ENGINE_REGISTER_2, ENGINE_REGISTER_1, )(__VA_ARGS__)
#define ENGINE_REGISTER_AT(T)                                                                           \
  [[maybe_unused]] static const ::engine::TypeInfo& ENGINE_REGISTER_CAT(engine_registered_, __LINE__) = \
      ::engine::TypeRegistry::Register<T>
#define ENGINE_REGISTER_1(T) ENGINE_REGISTER_AT(T)()
#define ENGINE_REGISTER_2(T, name) ENGINE_REGISTER_AT(T)(name)

// ENGINE_FIELDS(a, b, c): for .Fields(...), registers the members a, b and c under their own names.
#define ENGINE_FIELDS(...)                                                                      \
  [](auto& engine_builder_) {                                                                   \
    using EngineFieldOwner = typename std::remove_reference_t<decltype(engine_builder_)>::Type; \
    ENGINE_FOR_EACH(ENGINE_FIELD_BY_MEMBER, __VA_ARGS__)                                        \
  }
#define ENGINE_FIELD_BY_MEMBER(member) engine_builder_.Field(#member, &EngineFieldOwner::member);

#define ENGINE_PARENS ()
#define ENGINE_EXPAND(...) ENGINE_EXPAND4(ENGINE_EXPAND4(ENGINE_EXPAND4(ENGINE_EXPAND4(__VA_ARGS__))))
#define ENGINE_EXPAND4(...) ENGINE_EXPAND3(ENGINE_EXPAND3(ENGINE_EXPAND3(ENGINE_EXPAND3(__VA_ARGS__))))
#define ENGINE_EXPAND3(...) ENGINE_EXPAND2(ENGINE_EXPAND2(ENGINE_EXPAND2(ENGINE_EXPAND2(__VA_ARGS__))))
#define ENGINE_EXPAND2(...) __VA_ARGS__
#define ENGINE_FOR_EACH(macro, ...) __VA_OPT__(ENGINE_EXPAND(ENGINE_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define ENGINE_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(ENGINE_FOR_EACH_AGAIN ENGINE_PARENS(macro, __VA_ARGS__))
#define ENGINE_FOR_EACH_AGAIN() ENGINE_FOR_EACH_STEP
