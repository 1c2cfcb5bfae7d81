/*
 * Lets content name a class in JSON while the program holds it as a pointer to its registry entry.
 * The FieldJson specialisation turns the text into that pointer through TypeRegistry::Find, so a
 * wrong name is reported when the content is read, and it writes the type's full name back out.
 */
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"

namespace framework {

// A class named in content by its registered simple or full name ("GameScene"); null names none.
class ClassTypeReference {
 public:
  ClassTypeReference() = default;
  explicit ClassTypeReference(const engine::TypeInfo* type) : type_(type) {}

  // The class, or null when none is named.
  const engine::TypeInfo* Type() const { return type_; }
  explicit operator bool() const { return type_ != nullptr; }

  template <typename T>
  static ClassTypeReference Of() {
    return ClassTypeReference(&engine::TypeOf<T>());
  }

 private:
  const engine::TypeInfo* type_ = nullptr;
};

}  // namespace framework

namespace engine {

template <>
struct FieldJson<framework::ClassTypeReference> {
  static bool Write(const framework::ClassTypeReference& v, nlohmann::json& out, JsonFieldContext&) {
    // A class read by its simple name is written by its full name, so a read and a write can
    // change the text.
    if (v.Type() == nullptr)
      out = nullptr;
    else
      out = v.Type()->fullName();
    return true;
  }
  static bool Read(const nlohmann::json& in, framework::ClassTypeReference& out, JsonFieldContext& ctx) {
    if (in.is_null()) {
      out = framework::ClassTypeReference();
      return true;
    }
    if (!in.is_string()) return ctx.Fail("expected a class name or null");
    const std::string& name = in.get_ref<const std::string&>();
    // An empty string counts as no class, so content holding "" is written back as null.
    if (name.empty()) {
      out = framework::ClassTypeReference();
      return true;
    }
    const TypeInfo* type = TypeRegistry::Find(name);
    // A name that is not registered fails before `out` is assigned, so the earlier reference
    // stays.
    if (type == nullptr) return ctx.Fail("unknown class \"" + name + "\"");
    out = framework::ClassTypeReference(type);
    return true;
  }
};

}  // namespace engine
