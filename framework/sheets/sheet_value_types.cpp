/*
 * Keeps the table that maps a C++ type to the way its cell values are read and written. The table
 * fills itself with the built-in types and a list of each on first use, and later additions go
 * into the same table. Floating-point parsing expects the canonical text, not a culture's
 * notation.
 */
#include "framework/sheets/sheet_value_types.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "framework/utilities/text/text_format.h"

namespace framework {

namespace {

using Table = std::unordered_map<std::type_index, SheetValueType>;

template <typename T>
void AddBuiltIn(Table& table) {
  SheetValueType t = SheetValueTypes::Make<T>();
  table[t.type] = std::move(t);
  SheetValueType list = SheetValueTypes::MakeList<T>();
  table[list.type] = std::move(list);
}

// Being a function-local static, the table is ready even when another static initialiser calls
// Add. Only its construction is synchronised; later additions take no lock.
Table& Types() {
  static Table table = [] {
    Table t;
    AddBuiltIn<std::string>(t);
    AddBuiltIn<bool>(t);
    AddBuiltIn<signed char>(t);
    AddBuiltIn<short>(t);
    AddBuiltIn<int>(t);
    AddBuiltIn<long>(t);
    AddBuiltIn<long long>(t);
    AddBuiltIn<unsigned char>(t);
    AddBuiltIn<unsigned short>(t);
    AddBuiltIn<unsigned>(t);
    AddBuiltIn<unsigned long>(t);
    AddBuiltIn<unsigned long long>(t);
    AddBuiltIn<float>(t);
    AddBuiltIn<double>(t);
    return t;
  }();
  return table;
}

template <typename F>
bool Parse(const std::string& text, F& out) {
  if (text == "nan") {
    out = std::numeric_limits<F>::quiet_NaN();
    return true;
  }
  if (text == "inf" || text == "-inf") {
    out = text[0] == '-' ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
    return true;
  }
  // The whole text must be consumed, so "12abc" fails.
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = std::from_chars(first, last, out, std::chars_format::general);
  if (ptr != last) return false;
  // from_chars leaves out untouched on a range error, so the value is set here: "1e400" gives
  // infinity and "-1e-400" negative zero.
  if (ec == std::errc::result_out_of_range) {
    // Tell overflow from underflow by the exponent's sign, as the text gives it.
    const size_t e = text.find_first_of("eE");
    const bool tiny = e != std::string::npos && e + 1 < text.size() && text[e + 1] == '-';
    const bool negative = !text.empty() && text[0] == '-';
    if (tiny)
      out = negative ? -F(0) : F(0);
    else
      out = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
    return true;
  }
  return ec == std::errc();
}

}  // namespace

// The pointer stays valid when more types are added, since unordered_map does not move its
// elements.
const SheetValueType* SheetValueTypes::Find(std::type_index type) {
  const Table& table = Types();
  auto it = table.find(type);
  return it == table.end() ? nullptr : &it->second;
}

// An entry already present for the type is replaced.
void SheetValueTypes::Add(SheetValueType type) {
  const std::type_index key = type.type;
  Types()[key] = std::move(type);
}

// Narrowing back to float first matters because 0.1f widened to double is no longer the double
// 0.1.
std::string SheetValueTypes::FloatText(double value, bool single) {
  return single ? TextFormat::ToText(static_cast<float>(value)) : TextFormat::ToText(value);
}

bool SheetValueTypes::ParseCanonical(const std::string& text, float& out) { return Parse(text, out); }
bool SheetValueTypes::ParseCanonical(const std::string& text, double& out) { return Parse(text, out); }

}  // namespace framework
