/*
 * Turns a field's value into the text that analytics sends, choosing the conversion by the field's
 * exact type. Enumerations go through a table that the record registrations fill during static
 * initialization. Each entry finds the member name by its position in the stringized member list.
 */
#include "analytics/tracking/record_text.h"

#include <charconv>
#include <map>

#include "game/records/records.h"

namespace analytics {
namespace {

// A function-local static, because registrations in other source files may run before this file's
// own globals are initialized.
std::map<std::type_index, ValueText>& EnumTexts() {
  static std::map<std::type_index, ValueText> texts;
  return texts;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

template <typename F>
std::string Shortest(F value) {
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

// For "NONE, _start, _finish", position 2 drops two names and returns "_finish"; position 3 runs
// out of commas and returns "3", and -1 skips the loop and returns "-1".
std::string EnumMemberAt(std::string_view members, long long position) {
  long long index = 0;
  while (position >= 0) {
    const size_t comma = members.find(',');
    if (index == position) return std::string(Trim(members.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    members.remove_prefix(comma + 1);
    ++index;
  }
  return std::to_string(position);
}

void RegisterEnumText(std::type_index type, ValueText text) { EnumTexts()[type] = text; }

std::optional<std::string> FieldText(const engine::FieldInfo& field, const void* value) {
  if (value == nullptr) return std::nullopt;
  const std::type_index type = field.valueType;
  if (type == typeid(std::string)) return *static_cast<const std::string*>(value);
  if (type == typeid(int)) return std::to_string(*static_cast<const int*>(value));
  if (type == typeid(long long)) return std::to_string(*static_cast<const long long*>(value));
  if (type == typeid(double)) return Shortest(*static_cast<const double*>(value));
  if (type == typeid(float)) return Shortest(*static_cast<const float*>(value));
  if (type == typeid(bool)) return std::string(*static_cast<const bool*>(value) ? "True" : "False");
  if (auto it = EnumTexts().find(type); it != EnumTexts().end()) return it->second(value);
  // Last resort for types matched by none of the checks above, among them the game's own
  // enumerations.
  return game::RecordEnumText(type, value);
}

}  // namespace analytics
