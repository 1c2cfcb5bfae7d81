/*
 * Answers lookups by name and walks over a type's registered bases for the descriptions that
 * registration fills in. Each TypeInfo holds just its own fields and methods, so the queries here
 * follow base_ links to reach inherited ones. Field work then goes through the function pointers
 * stored in FieldInfo, which need the owner's address as the type that declared the field.
 * Registration must have run first, since names enter the shared map only through Index.
 */
#include "engine/core/type_registry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

#include "engine/log/log.h"

namespace engine {

namespace {

// A function-local static is built on first call, so registrations run by static initialisers in
// other source files find the map ready whatever their order.
std::map<std::string, TypeInfo*>& Names() {
  static std::map<std::string, TypeInfo*> names;
  return names;
}

}  // namespace

// The nearest explicit order wins, even an explicit 0: a type set to 0 under a base set to 5 gives
// 0, not 5.
int TypeInfo::executionOrder() const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base_)
    if (t->hasOrder_) return t->order_;
  return 0;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base_)
    if (t == &other) return true;
  return false;
}

// The pointers lead into the types' fields_ vectors, so registering another field on one of those
// types can invalidate them.
std::vector<std::pair<const TypeInfo*, const FieldInfo*>> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t != nullptr; t = t->base_) chain.push_back(t);
  std::vector<std::pair<const TypeInfo*, const FieldInfo*>> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields_) out.emplace_back(*it, &f);
  return out;
}

// Searches from the derived type up, so a derived field hides a base field of the same name. The
// owner is written only on success.
const FieldInfo* TypeInfo::FindField(const std::string& name, const TypeInfo** owner) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base_)
    for (auto& f : t->fields_)
      if (f.name == name) {
        if (owner) *owner = t;
        return &f;
      }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& name, const TypeInfo** owner) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base_)
    for (auto& m : t->methods_)
      if (m.name == name) {
        if (owner) *owner = t;
        return &m;
      }
  return nullptr;
}

void TypeInfo::CopyFields(Object& dst, const Object& src, const RefRemap& remap) const {
  // Bases first; each type's part of the two objects is found once for all its fields.
  if (base_ != nullptr) base_->CopyFields(dst, src, remap);
  if (fields_.empty()) return;
  void* d = Cast(&dst);
  void* s = Cast(const_cast<Object*>(&src));
  if (d == nullptr || s == nullptr) return;
  for (const FieldInfo& field : fields_) field.copy(field.address(d), field.address(s), remap);
}

// One address serves every level of the chain, with no Cast, which holds only while each
// registered base sits at the start of the record.
void TypeInfo::CopyRecordFields(void* dst, const void* src, const RefRemap& remap) const {
  for (auto [owner, field] : AllFields())
    field->copy(field->address(dst), field->address(const_cast<void*>(src)), remap);
}

bool TypeInfo::RecordHolds(const void* record, const void* p) const {
  for (auto [owner, field] : AllFields())
    if (field->holds(field->address(const_cast<void*>(record)), p)) return true;
  return false;
}

const FieldInfo* TypeInfo::FieldHolding(const Object& o, const void* p) const {
  for (auto [owner, field] : AllFields()) {
    void* part = owner->Cast(const_cast<Object*>(&o));
    if (part != nullptr && field->holds(field->address(part), p)) return field;
  }
  return nullptr;
}

std::string FieldNameOf(const Object& owner, const void* p) {
  const FieldInfo* field = owner.GetType().FieldHolding(owner, p);
  return field != nullptr ? field->name : "a field";
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
  auto& names = Names();
  auto it = names.find(name);
  return it == names.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  // A type is normally indexed under two keys; matching the full name lists it once.
  for (auto& [name, info] : Names())
    if (name == info->fullName()) out.push_back(info);
  return out;
}

void TypeRegistry::Index(TypeInfo& info) {
  auto& names = Names();
  for (const std::string* key : {&info.name_, &info.fullName_}) {
    auto [it, inserted] = names.emplace(*key, &info);
    // A type outside any namespace has equal names, so its second emplace meets its own entry,
    // which is no clash. Otherwise the first entry stays: after a::Probe, registering b::Probe
    // leaves "Probe" finding a::Probe.
    if (!inserted && it->second != &info) {
      // Two types share a simple name: the full name still finds each; the simple name is ambiguous.
      if (*key == info.fullName_) Log::ErrorF("Type name registered twice: {}", *key);
    }
  }
}

void TypeRegistry::UnknownMarkedField(const TypeInfo& info, const std::string& field) {
  Log::ErrorF("{} marks a field it does not declare: {}", info.fullName(), field);
}

std::string TypeRegistry::Demangle(const char* mangled) {
  int status = 0;
  char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string result = status == 0 && out ? out : mangled;
  // The demangler allocates its result with malloc, so it is freed here after being copied; free
  // accepts the null left by a failure.
  std::free(out);
  return result;
}

}  // namespace engine
