/*
 * Builds typed row objects from spreadsheet JSON. The root object is matched sheet by sheet
 * against the descriptions, the type registry supplies the row type, and each cell passes as text
 * through the converter into the member of the same name. Unreadable JSON or a root that is no
 * object throws; smaller faults are logged, collected in the result and skipped, so the remaining
 * rows still load.
 */
#include "framework/sheets/rsd_serializer.h"

#include "engine/core/field_json.h"
#include "engine/log/log.h"
#include "framework/sheets/sheet_value_types.h"
#include "framework/utilities/text/text_format.h"

namespace framework {

namespace {

using Json = nlohmann::ordered_json;

const char* KindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

// Compares by hand so that "id", "Id", "iD" and "ID" all match.
bool IsIdName(const std::string& name) {
  return name.size() == 2 && (name[0] == 'i' || name[0] == 'I') && (name[1] == 'd' || name[1] == 'D');
}

}  // namespace

RSDSerializerDefaultMini::RSDSerializerDefaultMini(std::shared_ptr<IRSDConverter> converter)
    : converter_(std::move(converter)) {
  if (!converter_) {
    engine::Log::Info("[RSDSerializerDefaultMini] Creating default converter 'RSDConverterDefault' ...");
    converter_ = std::make_shared<RSDConverterDefault>();
  }
}

// Makes no fallback, so the caller must pass a converter: Deserialize uses it without a null
// check.
RSDSerializerDefaultMini::RSDSerializerDefaultMini(std::shared_ptr<IRSDConverter> converter, Quiet)
    : converter_(std::move(converter)) {}

RSDSerializerDefaultLit::RSDSerializerDefaultLit()
    : RSDSerializerDefaultMini(std::make_shared<RSDConverterDefault>(), Quiet{}) {}

// On false the text is left as it was, so the caller has to clear it itself.
bool RSDSerializerDefaultMini::CellText(const Json& cell, std::string& text) {
  switch (cell.type()) {
    case Json::value_t::null:
      text.clear();
      return true;
    case Json::value_t::string:
      text = cell.get<std::string>();
      return true;
    case Json::value_t::boolean:
      text = cell.get<bool>() ? "True" : "False";
      return true;
    case Json::value_t::number_integer:
      text = std::to_string(cell.get<int64_t>());
      return true;
    // The JSON library stores non-negative integers as unsigned, which keeps values above the
    // int64_t range exact.
    case Json::value_t::number_unsigned:
      text = std::to_string(cell.get<uint64_t>());
      return true;
    case Json::value_t::number_float:
      text = TextFormat::ToText(cell.get<double>());
      return true;
    default:
      return false;
  }
}

SheetData RSDSerializerDefaultMini::Deserialize(const std::vector<RSDSheetDesc>& sheetDesc,
                                                const std::string& szData, const std::string& source) {
  Json root;
  try {
    root = Json::parse(szData);
  } catch (const std::exception& e) {
    throw SheetDataError("'" + source + "': the sheet data is not valid JSON (" + e.what() + ")");
  }
  if (!root.is_object())
    throw SheetDataError("'" + source + "': the sheet data is " + KindOf(root) + ", not an object of sheets");

  SheetData data;
  // Logs and records in one step, so the problems list and the error log stay in agreement.
  auto problem = [&](std::string text) {
    text = "[RSDSerializerDefaultMini] '" + source + "' " + text;
    engine::Log::Error(text);
    data.problems.push_back(std::move(text));
  };

  for (const auto& [sheetName, sheet] : root.items()) {
    const RSDSheetDesc* desc = nullptr;
    // The first description with the sheet's name wins; sheets without one are passed over
    // silently.
    for (const RSDSheetDesc& d : sheetDesc)
      if (d.SheetName == sheetName) {
        desc = &d;
        break;
      }
    if (desc == nullptr) continue;
    const engine::TypeInfo* rowType = engine::TypeRegistry::Find(desc->TargetClass);
    // The asset has already reported an unknown row type.
    if (rowType == nullptr) continue;
    if (!sheet.is_array()) {
      problem("sheet '" + sheetName + "': expected an array of rows, found " + KindOf(sheet) +
              "; the sheet is skipped");
      continue;
    }
    // A trial object, discarded at once, shows whether the type can be created before any row is
    // read.
    if (!rowType->CreateValue()) {
      problem("sheet '" + sheetName + "': row type " + rowType->fullName() +
              " cannot be made as a row; the sheet is skipped");
      continue;
    }
    // The entry is made only after the checks above: a skipped sheet is absent, while an empty
    // array gives a sheet with no rows.
    SheetRows& rows = data.sheets[sheetName];
    const auto fields = rowType->AllFields();

    for (size_t i = 0; i < sheet.size(); ++i) {
      const Json& element = sheet[i];
      const std::string where = "sheet '" + sheetName + "' row " + std::to_string(i);
      if (!element.is_object()) {
        problem(where + ": expected an object of cells, found " + KindOf(element) + "; the row is skipped");
        continue;
      }
      SheetRow row{rowType->CreateValue(), rowType};
      std::string id;
      for (const auto& [owner, field] : fields) {
        auto cell = element.find(field->name);
        // A missing column leaves the member as CreateValue made it, whereas a null cell goes
        // through the converter as empty text.
        if (cell == element.end()) continue;
        void* base = engine::field_json_detail::FieldOwner(*rowType, owner, row.value.get(), nullptr);
        void* member = field->address(base);
        const SheetValueType* valueType = SheetValueTypes::Find(field->valueType);
        std::string text;
        if (!CellText(*cell, text)) {
          problem(where + " column '" + field->name + "': expected a string, number or boolean, found " +
                  KindOf(*cell) + "; the cell is read as empty");
          text.clear();
        }
        std::any value = converter_->Convert(text, field->valueType);
        // A field whose type is not in the table is left unassigned, though the converter has
        // still been called.
        if (valueType != nullptr && !valueType->assign(member, value))
          problem(where + " column '" + field->name + "': the converter gave a value of another type");
        // The key comes from the converted value, not the raw cell text. If several fields match,
        // the last one read decides.
        if (IsIdName(field->name)) id = valueType != nullptr ? valueType->toText(value) : std::string();
      }
      // Skipped rows still count: if row 1 is malformed, a row without an id at position 2 is
      // keyed "2". Such a key can also collide with an explicit id.
      if (id.empty()) id = std::to_string(i);
      // The first row with an id stays. A duplicate is logged but not added to the problems list.
      if (!rows.Add(id, std::move(row)))
        engine::Log::Error("Duplicated Id. Sheet " + sheetName + " has already contained id " + id);
    }
  }
  return data;
}

}  // namespace framework
