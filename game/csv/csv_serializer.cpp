/*
 * Turns separated text into typed records, stopping at the first cell that does not convert.
 * ParseCSV splits the text into rows, ReadHeader indexes the first one by column name, and Fill
 * finds a column for each field of a record and passes its cell through Convert. The converters
 * report a bad cell in the problem text of a Converted, which Fill joins to the row, column and
 * cell in a CSVError. The Columns index points into the parsed rows, so those rows must outlive
 * it.
 */
#include "game/csv/csv_serializer.h"

#include <any>
#include <cfenv>
#include <cmath>
#include <limits>

#include "framework/sheets/rsd_converter.h"
#include "framework/sheets/sheet_value_types.h"
#include "platform/device/device.h"

namespace game {
namespace {

using framework::RSDConverterAOT;
using framework::SheetValueKind;
using framework::SheetValueType;
using framework::SheetValueTypes;

std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Why a cell did not convert, or nothing when it did.
struct Converted {
  std::any value;
  std::string problem;
};

Converted Fail(std::string problem) { return {{}, std::move(problem)}; }

Converted ParseFloating(const SheetValueType& t, const std::string& text) {
  std::string canonical;
  if (RSDConverterAOT::CanonicalNumber(text, platform::CultureInfo::InvariantCulture(), canonical)) {
    std::any v = t.fromText(canonical);
    if (v.has_value()) return {std::move(v), {}};
  }
  return Fail("is not a number");
}

// The standard conversion of a text to a value of the type.
Converted Standard(const SheetValueType& t, const std::string& text) {
  int64_t s = 0;
  uint64_t u = 0;
  switch (t.kind) {
    case SheetValueKind::Text:
      return {std::any(text), {}};
    case SheetValueKind::Bool: {
      const std::string_view v = Trim(text);
      if (EqualsIgnoreCase(v, "true")) return {std::any(true), {}};
      if (EqualsIgnoreCase(v, "false")) return {std::any(false), {}};
      return Fail("is not true or false");
    }
    case SheetValueKind::Signed:
      if (RSDConverterAOT::ParseInteger(text, t.bits, true, s, u)) return {t.fromSigned(s), {}};
      return Fail("is not a whole number of " + std::to_string(t.bits) + " bits");
    case SheetValueKind::Unsigned:
      if (RSDConverterAOT::ParseInteger(text, t.bits, false, s, u)) return {t.fromUnsigned(u), {}};
      return Fail("is not a non-negative whole number of " + std::to_string(t.bits) + " bits");
    case SheetValueKind::Float:
    case SheetValueKind::Double:
      return ParseFloating(t, text);
    case SheetValueKind::Enum: {
      const std::string_view v = Trim(text);
      // Member names match exactly, case included. Other text is tried as a signed 64-bit number,
      // which is not checked against the members.
      for (const auto& [name, number] : t.members)
        if (name == v) return {t.fromSigned(number), {}};
      if (RSDConverterAOT::ParseInteger(v, 64, true, s, u)) return {t.fromSigned(s), {}};
      return Fail("names no member of the enumeration");
    }
    case SheetValueKind::List:
      break;
  }
  return Fail("cannot be read into this kind of field");
}

// A signed integer cell written with a decimal point goes through a 32-bit float and is rounded to
// the nearest whole number, ties to even.
Converted RoundedInteger(const SheetValueType& t, const std::string& text) {
  // A float holds 24 significant bits, so a cell of 16777217.0 comes out as 16777216.
  Converted asFloat = ParseFloating(*SheetValueTypes::Find(typeid(float)), text);
  if (!asFloat.problem.empty()) return asFloat;
  const float f = std::any_cast<float>(asFloat.value);
  const int previous = std::fegetround();
  // nearbyint follows the current rounding mode, so the mode is set for this call and then put
  // back: 2.5 gives 2 and 3.5 gives 4.
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(static_cast<double>(f));
  std::fesetround(previous);
  // For 16 bits the limit is 32768, so -32768 passes and 32768 fails. The check has to come before
  // the cast, whose result is undefined for a value that does not fit.
  const double limit = std::ldexp(1.0, t.bits - 1);
  if (!std::isfinite(rounded) || rounded < -limit || rounded >= limit)
    return Fail("is out of range of a whole number of " + std::to_string(t.bits) + " bits");
  return {t.fromSigned(static_cast<int64_t>(rounded)), {}};
}

// List items go straight to Standard, so an item with a decimal point does not get the rounding
// used for single cells. A list inside a list fails there, as Standard has no list conversion.
Converted Convert(const SheetValueType& t, const std::string& cell) {
  if (t.kind == SheetValueKind::List) {
    const SheetValueType* element = SheetValueTypes::Find(t.element);
    if (element == nullptr) return Fail("is a list of a type the reader does not know");
    std::vector<std::any> items;
    size_t start = 0;
    for (;;) {
      // An empty stretch is still an item, so "1,,2" yields three parts. Spaces around the commas
      // stay in the part.
      const size_t comma = cell.find(',', start);
      const std::string part =
          cell.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      Converted item = Standard(*element, part);
      if (!item.problem.empty()) return Fail("has the item \"" + part + "\", which " + item.problem);
      items.push_back(std::move(item.value));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return {t.fromElements(std::move(items)), {}};
  }
  // Signed 8-bit and unsigned fields are left to Standard even when the cell has a decimal point.
  if (t.kind == SheetValueKind::Signed && t.bits >= 16 && cell.find('.') != std::string::npos)
    return RoundedInteger(t, cell);
  return Standard(t, cell);
}

}  // namespace

std::vector<CSVSerializer::Row> CSVSerializer::ParseCSV(const std::string& text, char separator) {
  std::vector<Row> result;
  Row row;
  std::string cell;
  bool quoted = false;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    const char next = i + 1 < n ? text[i + 1] : '\0';
    const bool hasNext = i + 1 < n;
    if (quoted) {
      // The escapes are tested before the plain closing quote, or the first quote of a doubled
      // pair would end the cell. A backslash before another character is kept as it is.
      if (c == '\\' && hasNext && next == '"') {
        cell += '"';
        ++i;
      } else if (c == '"' && hasNext && next == '"') {
        cell += '"';
        ++i;
      } else if (c == '\\' && hasNext && next == 'n') {
        cell += '\n';
        ++i;
      } else if (c == '"') {
        row.push_back(std::move(cell));
        cell.clear();
        // The cell is already stored, so the separator after its quote is skipped; otherwise "a",b
        // would gain an empty cell between a and b.
        if (hasNext && next == separator) ++i;
        quoted = false;
      } else {
        cell += c;
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      // With \r\n the first character ends the row and the second finds nothing to store. An empty
      // cell is not added here, while a quoted empty one was already stored at its closing quote.
      if (!cell.empty()) {
        row.push_back(std::move(cell));
        cell.clear();
      }
      if (!row.empty()) {
        result.push_back(std::move(row));
        row.clear();
      }
    } else if (c == separator) {
      row.push_back(std::move(cell));
      cell.clear();
    } else if (c == '"') {
      quoted = true;
    } else {
      cell += c;
    }
  }
  if (!cell.empty()) row.push_back(std::move(cell));
  if (!row.empty()) result.push_back(std::move(row));
  return result;
}

std::string CSVSerializer::NormalizeName(const std::string& header) {
  std::string out;
  for (char c : header) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      out += c;
    else if (c >= 'A' && c <= 'Z')
      out += static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The exact spelling wins. The fallback looks up the field name as written among the normalized
// headers, so it can match only names made of lower case letters and digits.
size_t CSVSerializer::Columns::Find(const std::string& field) const {
  if (auto it = exact.find(field); it != exact.end()) return it->second;
  if (auto it = normalized.find(field); it != normalized.end()) return it->second;
  return std::string::npos;
}

CSVSerializer::Columns CSVSerializer::ReadHeader(const std::vector<Row>& rows) {
  if (rows.empty()) throw CSVError("CSV: the text has no header row");
  Columns columns;
  columns.header = &rows.front();
  const Row& header = rows.front();
  for (size_t i = 0; i < header.size(); ++i) {
    auto [it, added] = columns.exact.emplace(header[i], i);
    if (!added)
      throw CSVError("CSV: the header names the column \"" + header[i] + "\" twice (columns " +
                     std::to_string(it->second + 1) + " and " + std::to_string(i + 1) + ")");
    // emplace keeps the first entry, so "Level Id" and "LevelId" are both accepted and "levelid"
    // leads to the earlier column.
    columns.normalized.emplace(NormalizeName(header[i]), i);
  }
  return columns;
}

void CSVSerializer::Fill(const engine::TypeInfo& type, void* record, const Row& row, const Columns& columns,
                         size_t rowIndex) {
  for (const auto& [owner, field] : type.AllFields()) {
    const size_t column = columns.Find(field->name);
    // A missing column, a short row or an empty cell leaves the field at the value the record was
    // constructed with.
    if (column == std::string::npos || column >= row.size()) continue;
    const std::string& cell = row[column];
    if (cell.empty()) continue;
    // rowIndex counts parsed rows with the header as 0, so the first record is reported as row 2.
    // Empty lines are not counted.
    const std::string where = "CSV row " + std::to_string(rowIndex + 1) + ", column \"" +
                              (*columns.header)[column] + "\" (field " + field->name + "): the cell \"" +
                              cell + "\" ";
    const SheetValueType* t = SheetValueTypes::Find(field->valueType);
    if (t == nullptr) throw CSVError(where + "goes to a field of a type the reader does not know");
    Converted value = Convert(*t, cell);
    if (!value.problem.empty()) throw CSVError(where + value.problem);
    t->assign(field->address(record), value.value);
  }
}

}  // namespace game
