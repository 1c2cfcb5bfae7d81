#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/sheets/rsd_converter.h"
#include "framework/sheets/rsd_sheet_desc.h"
#include "framework/sheets/sheet_data.h"

namespace framework {

// Data that cannot be read at all (not JSON, or a root that is no object). Nothing of it is kept.
class SheetDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds the typed rows of every described sheet from the spreadsheet's JSON text.
class IRSDSerializer {
 public:
  virtual ~IRSDSerializer() = default;
  // `source` names the data in error lines (the asset's address). Throws SheetDataError when the
  // whole text is unreadable; a malformed sheet, row or cell is logged, listed and skipped.
  virtual SheetData Deserialize(const std::vector<RSDSheetDesc>& sheetDesc, const std::string& szData,
                                const std::string& source) = 0;
  SheetData Deserialize(const std::vector<RSDSheetDesc>& sheetDesc, const std::string& szData) {
    return Deserialize(sheetDesc, szData, "sheet data");
  }
};

// Reads {"Sheet": [{"Column": cell, ...}, ...], ...}: each row becomes a new object of the sheet's row
// type (found in the type registry by TargetClass); each registered field takes the cell of the
// column of the same name, converted by the converter. The field named "id" in any case gives the
// row id; a row without one is keyed by its position. A later row with an id already present is
// logged and skipped.
class RSDSerializerDefaultMini : public IRSDSerializer {
 public:
  // No converter: logs that the default one is made, and uses it.
  explicit RSDSerializerDefaultMini(std::shared_ptr<IRSDConverter> converter = nullptr);
  using IRSDSerializer::Deserialize;
  SheetData Deserialize(const std::vector<RSDSheetDesc>& sheetDesc, const std::string& szData,
                        const std::string& source) override;

  // The text a JSON cell is used through: strings as they are, numbers in the invariant culture,
  // booleans "True" and "False", null as empty. False for arrays and objects, which are no cells.
  static bool CellText(const nlohmann::ordered_json& cell, std::string& text);

 protected:
  struct Quiet {};
  RSDSerializerDefaultMini(std::shared_ptr<IRSDConverter> converter, Quiet);

 private:
  std::shared_ptr<IRSDConverter> converter_;
};

// The serializer an asset falls back to when initialised without one: the same layout, read with the
// default converter.
class RSDSerializerDefaultLit : public RSDSerializerDefaultMini {
 public:
  RSDSerializerDefaultLit();
};

}  // namespace framework
