#pragma once

// What the engine knows of a C++ type (TypeOf<T>(), TypeInfo, TypeRegistry::Find): the light part
// of the type registry, for code that reads types. Registering a type (ENGINE_REGISTER, field JSON
// forms) is engine/core/type_registry.h, which only the registering files include.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/recycling_allocator.h"
#include "engine/core/ref.h"

namespace engine {

template <typename T>
class TypeBuilder;
class TypeInfo;

template <typename T>
const TypeInfo& TypeOf();

// Maps an object of a copied tree to its copy; objects outside the tree map to themselves.
using RefRemap = std::function<Object*(Object*)>;

// The one constant argument a content-bound method call may carry.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Object*>;
enum class ArgKind { None, Bool, Int, Float, String, Object };

// State of one read or write of a field's JSON form: the options, and on failure the failing value's
// path and what went wrong ("items[2].count", "expected an integer, found a string").
struct JsonFieldContext {
  // Content wants unknown field names reported; saves ignore them (a newer build may add fields).
  bool rejectUnknownFields = false;
  // When set (and unknown names are not rejected), each unknown name is added as "Type.name".
  std::vector<std::string>* unknownFields = nullptr;

  std::string path;
  std::string error;

  bool Fail(std::string what) {
    error = std::move(what);
    return false;
  }
  // Called on the way out of a failed nested value: prepends that value's name or index.
  bool Nest(std::string_view segment) {
    if (path.empty() || path.front() == '[')
      path.insert(0, segment);
    else
      path.insert(0, std::string(segment) + ".");
    return false;
  }
  // "items[2].count: expected an integer, found a string"
  std::string Describe() const { return path.empty() ? error : path + ": " + error; }
};

// The JSON form of a field type: Write/Read as in engine/core/field_json.h, which holds the forms of
// plain values, math values, lists, maps and registered records; content_fields.h adds references,
// asset references and scene events. A type with none has no definition here, so registering a field
// of it does not compile.
template <typename M, typename = void>
struct FieldJson;

// How a field's value is copied for Instantiate, and whether it holds a value at an address (defined
// with the registration part).
template <typename M, typename = void>
struct FieldCopy;
template <typename M, typename = void>
struct FieldLocate;

template <typename T>
struct TypeInitializer;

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
  template <typename T>
  friend struct TypeInitializer;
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
  if (info.name().empty()) TypeInitializer<T>::Init(info);
  return info;
}

// Names, factory and instance tests of T, from the C++ type; registration adds the rest.
template <typename T>
struct TypeInitializer {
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
};

}  // namespace engine
