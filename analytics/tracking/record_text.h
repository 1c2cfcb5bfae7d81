#pragma once

// The text form of analytics record values, and the enumerations whose member names are sent.
//
//   ANALYTICS_ENUM(USER_PROPERTIES_TYPE, unlock_level, current_level)   at namespace scope
//   ANALYTICS_NESTED_ENUM(EVENT_NAME, level_start)                     inside a record
//
// declare an enumeration whose members count from 0 in the order listed, together with the list of
// their names. ANALYTICS_RECORD(T, fields...) registers a record's fields, in declaration order, and
// the member names of every such enumeration among them, so that the tracker can read them.

#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/type_registry.h"

#define ANALYTICS_ENUM(Name, ...)  \
  enum class Name { __VA_ARGS__ }; \
  inline constexpr std::string_view AnalyticsEnumMembers(Name) { return #__VA_ARGS__; }
#define ANALYTICS_NESTED_ENUM(Name, ...) \
  enum class Name { __VA_ARGS__ };       \
  friend constexpr std::string_view AnalyticsEnumMembers(Name) { return #__VA_ARGS__; }

#define ANALYTICS_RECORD(T, ...)                                                            \
  ENGINE_REGISTER(T).Fields(ENGINE_FIELDS(__VA_ARGS__));                                    \
  [[maybe_unused]] static const bool ENGINE_REGISTER_CAT(analytics_texts_, __LINE__) = [] { \
    using AnalyticsRecordOwner = T;                                                         \
    ENGINE_FOR_EACH(ANALYTICS_FIELD_TEXT, __VA_ARGS__)                                      \
    return true;                                                                            \
  }()
#define ANALYTICS_FIELD_TEXT(member) \
  ::analytics::RegisterFieldText<std::remove_cvref_t<decltype(AnalyticsRecordOwner::member)>>();

namespace analytics {

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { AnalyticsEnumMembers(e) } -> std::convertible_to<std::string_view>;
};

// The name at `position` of a comma-separated member list; the decimal position when there is none.
std::string EnumMemberAt(std::string_view members, long long position);

template <NamedEnum E>
std::string EnumMemberName(E value) {
  return EnumMemberAt(AnalyticsEnumMembers(value), static_cast<long long>(value));
}

using ValueText = std::string (*)(const void* value);
void RegisterEnumText(std::type_index type, ValueText text);

template <typename M>
void RegisterFieldText() {
  if constexpr (NamedEnum<M>)
    RegisterEnumText(typeid(M),
                     [](const void* value) { return EnumMemberName(*static_cast<const M*>(value)); });
}

// The text a record field's value is sent as: texts unchanged, integers in decimal digits, numbers
// in their shortest exact form, enumerations (these and the game's records') as their member names.
// Nothing for a type that has no text form.
std::optional<std::string> FieldText(const engine::FieldInfo& field, const void* value);

}  // namespace analytics
