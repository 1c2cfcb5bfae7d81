#pragma once

// A record held by reference: a field of a registered record base type whose value may be any
// registered record derived from it, and which loads, copies and saves as that kind. Its JSON form
// names the kind beside the kind's own fields:
//
//   {"type": "DeleteRestoreActionData", "fields": {"brushDeleteSize": 2}}     (or null)
//
// A list of them (std::vector<RecordRef<Base>>) keeps every entry's kind. A derived record's
// registered base must be its first base, as for every plain record.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/core/type_registry.h"

namespace engine {

template <typename T>
class RecordRef {
  static_assert(std::is_polymorphic_v<T> && !std::is_base_of_v<Object, T>,
                "RecordRef holds polymorphic plain records (scene objects are held by Ref)");

 public:
  RecordRef() = default;
  // Holds `record` as a D: D is the record's own registered kind.
  template <typename D>
  requires std::is_base_of_v<T, D> RecordRef(
      std::shared_ptr<D> record)  // NOLINT: a record converts to a reference to it
      : record_(std::move(record)), kind_(record_ ? &TypeOf<D>() : nullptr) {}
  template <typename D, typename... A>
  static RecordRef Make(A&&... args) {
    return RecordRef(std::make_shared<D>(std::forward<A>(args)...));
  }
  // A value made through `kind` (TypeInfo::CreateValue), which must be T or derived from it.
  static RecordRef Adopt(std::shared_ptr<void> value, const TypeInfo& kind) {
    RecordRef r;
    r.record_ = std::static_pointer_cast<T>(std::move(value));
    r.kind_ = r.record_ ? &kind : nullptr;
    return r;
  }

  T* get() const { return record_.get(); }
  T* operator->() const { return record_.get(); }
  T& operator*() const { return *record_; }
  explicit operator bool() const { return record_ != nullptr; }
  const std::shared_ptr<T>& shared() const { return record_; }
  // The record's own kind; null when empty.
  const TypeInfo* kind() const { return kind_; }

 private:
  std::shared_ptr<T> record_;
  const TypeInfo* kind_ = nullptr;
};

template <typename T>
struct FieldJson<RecordRef<T>> {
  static bool Write(const RecordRef<T>& v, nlohmann::json& out, JsonFieldContext& ctx) {
    if (!v) {
      out = nullptr;
      return true;
    }
    const TypeInfo& kind = *v.kind();
    // A record held through a base pointer type would lose its own fields.
    if (std::type_index(typeid(*v.get())) != kind.cppType())
      return ctx.Fail("record of " + kind.fullName() + " is of another, unregistered kind");
    nlohmann::json fields;
    if (!WriteRecordJson(kind, v.get(), nullptr, fields, ctx)) return ctx.Nest("fields");
    out = nlohmann::json::object();
    out["type"] = kind.fullName();
    out["fields"] = std::move(fields);
    return true;
  }

  static bool Read(const nlohmann::json& in, RecordRef<T>& out, JsonFieldContext& ctx) {
    if (in.is_null()) {
      out = {};
      return true;
    }
    const TypeInfo& base = TypeOf<T>();
    if (!in.is_object())
      return field_json_detail::Expected(ctx, ("an object naming a kind of " + base.fullName()).c_str(), in);
    if (ctx.rejectUnknownFields)
      for (const auto& [key, value] : in.items())
        if (key != "type" && key != "fields") {
          ctx.Fail("unknown key of a record held by reference (\"type\" and \"fields\" are known)");
          return ctx.Nest(key);
        }
    auto typeIt = in.find("type");
    if (typeIt == in.end() || !typeIt->is_string()) {
      ctx.Fail("expected the record's kind as a string");
      return ctx.Nest("type");
    }
    const std::string& name = typeIt->template get_ref<const std::string&>();
    const TypeInfo* kind = TypeRegistry::Find(name);
    if (kind == nullptr || !kind->registered()) {
      ctx.Fail("unknown record type \"" + name + "\"");
      return ctx.Nest("type");
    }
    if (!kind->IsA(base)) {
      ctx.Fail("\"" + name + "\" is not a kind of " + base.fullName());
      return ctx.Nest("type");
    }
    auto value = kind->CreateValue();
    if (value == nullptr) {
      ctx.Fail("record type \"" + name + "\" cannot be created");
      return ctx.Nest("type");
    }
    if (auto fieldsIt = in.find("fields"); fieldsIt != in.end())
      if (!ReadRecordJson(*kind, *fieldsIt, value.get(), nullptr, ctx)) return ctx.Nest("fields");
    out = RecordRef<T>::Adopt(std::move(value), *kind);
    return true;
  }
};

// Instantiate copies the record's serialised fields into a new record of the same kind.
template <typename T>
struct FieldCopy<RecordRef<T>> {
  static void Copy(RecordRef<T>& dst, const RecordRef<T>& src, const RefRemap& remap) {
    if (!src) {
      dst = {};
      return;
    }
    const TypeInfo& kind = *src.kind();
    auto value = kind.CreateValue();
    if (value == nullptr) {
      dst = src;  // a kind without a default constructor cannot be made afresh: share the record
      return;
    }
    kind.CopyRecordFields(value.get(), src.get(), remap);
    dst = RecordRef<T>::Adopt(std::move(value), kind);
  }
};

template <typename T>
struct FieldLocate<RecordRef<T>> {
  static bool Holds(const RecordRef<T>& value, const void* p) {
    if (static_cast<const void*>(&value) == p) return true;
    return value && value.kind()->RecordHolds(value.get(), p);
  }
};

}  // namespace engine
