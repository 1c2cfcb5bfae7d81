#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/type_info.h"
#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "framework/sheets/rsd_serializer.h"
#include "framework/sheets/rsd_sheet_desc.h"
#include "framework/sheets/sheet_data.h"

namespace framework {

// A spreadsheet shipped as a data asset: its sheets with their row types and a cached copy of the
// whole spreadsheet as JSON text. Init builds the typed rows once; reads are look-ups afterwards.
class RSDAsset : public engine::Asset {
 public:
  // Content fields.
  std::string _serverURL;
  std::string _spreadsheetId;
  std::string _idLookupFileName;  // for the editor's id generator only
  std::vector<RSDSheetDesc> _sheets;
  std::string _cachedJsonData;

  const std::string& CachedJsonData() const { return _cachedJsonData; }
  const std::vector<RSDSheetDesc>& SheetDescriptions() const { return _sheets; }
  // The sheet server's address for all sheets at once.
  std::string RequestURL() const;
  // The address for one sheet.
  std::string RequestURL(const std::string& sheetName) const;

  // Keeps both and builds the rows from the cached JSON. Without a serializer the fallback one is
  // used. False when there is no JSON, when it cannot be read (the rows built before stay), or when
  // some sheet, row or cell of it was malformed (the rest is read).
  bool Init(engine::Behaviour* parent, std::shared_ptr<IRSDSerializer> serializer);

  // The rows of a sheet in order; empty (with an error) when it is missing.
  template <typename T>
  std::vector<std::shared_ptr<T>> GetSheet(const std::string& sheetName) const {
    std::vector<std::shared_ptr<T>> out;
    if (!_cachedData) return out;
    const SheetRows* rows = FindSheet(sheetName);
    if (rows == nullptr) return out;
    out.reserve(rows->size());
    const engine::TypeInfo& wanted = engine::TypeOf<T>();
    bool mismatch = false;
    for (const auto& [id, row] : rows->rows()) {
      if (row.type != nullptr && row.type->IsA(wanted))
        out.push_back(std::static_pointer_cast<T>(row.value));
      else
        mismatch = true;
    }
    if (mismatch) ReportRowType(sheetName, wanted);
    return out;
  }

  // GetSheet of every described sheet, in description order.
  template <typename T>
  std::vector<std::vector<std::shared_ptr<T>>> GetAllSheets() const {
    std::vector<std::vector<std::shared_ptr<T>>> out;
    for (const RSDSheetDesc& desc : _sheets) out.push_back(GetSheet<T>(desc.SheetName));
    return out;
  }

  // The row with that id in the sheet whose rows are T; null (with a warning) when missing.
  template <typename T>
  std::shared_ptr<T> GetFromSheet(const std::string& id) const {
    if (!_cachedData) return nullptr;
    const SheetRow* row = FindRow(engine::TypeOf<T>(), id);
    if (row == nullptr) return nullptr;
    return std::static_pointer_cast<T>(row->value);
  }

  // Refreshes the rows from the sheet server (a web request to RequestURL()), then calls
  // onCompleted with the outcome; the JSON kept in the asset stays as it is. A failed request, an
  // error reply or a reply that cannot be read changes nothing and reports false. The request runs
  // as a routine on the parent given to Init while it is alive (and ends with it), else on its own;
  // it gives up after kPullTimeoutSeconds without an answer.
  void PullData(std::function<void(bool)> onCompleted);
  // The same, keeping the reply as the asset's JSON too.
  void PullDataAndCache(std::function<void(bool)> onCompleted);
  static constexpr int kPullTimeoutSeconds = 60;

  // The rows of the sheet whose rows are T; empty (with an error) when no sheet holds them.
  template <typename T>
  std::vector<std::shared_ptr<T>> GetSheet() const {
    const std::string* sheetName = SheetNameOf(engine::TypeOf<T>());
    if (sheetName == nullptr) return {};
    return GetSheet<T>(*sheetName);
  }

  // The row at that position of the sheet whose rows are T; null outside the sheet.
  template <typename T>
  std::shared_ptr<T> GetFromSheet(int index) const {
    if (!_cachedData) return nullptr;
    const SheetRow* row = RowAt(engine::TypeOf<T>(), index);
    return row == nullptr ? nullptr : std::static_pointer_cast<T>(row->value);
  }

  // The row with that id in the named sheet; null (with a warning) when missing or of another type.
  template <typename T>
  std::shared_ptr<T> GetFromSheet(const std::string& sheetName, const std::string& id) const {
    if (!_cachedData) return nullptr;
    const SheetRow* row = FindRow(sheetName, engine::TypeOf<T>(), id);
    return row == nullptr ? nullptr : std::static_pointer_cast<T>(row->value);
  }

  // The field names described for the sheet whose rows are T; empty when no sheet holds them.
  template <typename T>
  std::vector<std::string> GetFieldNames() const {
    const RSDSheetDesc* desc = DescriptionOf(engine::TypeOf<T>());
    return desc == nullptr ? std::vector<std::string>{} : desc->FieldNames;
  }

  // The rows as built (null before the first successful deserialisation).
  const SheetData* CachedData() const { return _cachedData ? &*_cachedData : nullptr; }
  // How error lines name this asset: its content address, else its name.
  std::string DisplayName() const;

 private:
  bool DeserializeData(const std::string& json);
  void Pull(bool cache, bool deserialize, std::function<void(bool)> onCompleted);
  const SheetRows* FindSheet(const std::string& sheetName) const;
  const SheetRow* FindRow(const engine::TypeInfo& type, const std::string& id) const;
  const SheetRow* FindRow(const std::string& sheetName, const engine::TypeInfo& type,
                          const std::string& id) const;
  const SheetRow* RowAt(const engine::TypeInfo& type, int index) const;
  // The sheet whose rows are of that type (the first described); null, with an error, when none.
  const std::string* SheetNameOf(const engine::TypeInfo& type) const;
  const RSDSheetDesc* DescriptionOf(const engine::TypeInfo& type) const;
  void ReportRowType(const std::string& sheetName, const engine::TypeInfo& wanted) const;

  std::optional<SheetData> _cachedData;
  std::unordered_map<const engine::TypeInfo*, std::string> _sheetTypeLookup;
  engine::Ref<engine::Behaviour> _parent;
  std::shared_ptr<IRSDSerializer> _serializer;
};

}  // namespace framework
