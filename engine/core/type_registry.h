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

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/type_info.h"

namespace engine {

template <typename T>
class RecordRef;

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
template <typename M, typename>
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
template <typename M, typename>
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

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  static void Init(TypeInfo& info) { TypeInitializer<T>::Init(info); }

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
