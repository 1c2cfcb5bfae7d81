// Localisation: the sheet text of the localisation asset read into its tables, then every id looked
// up in every language with parameters (each localised text is a composite format).
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "framework/localization/localization_service.h"
#include "framework/sheets/rsd_asset.h"
#include "framework/sheets/rsd_converter.h"
#include "framework/sheets/rsd_serializer.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetWorld();
  using framework::Dimension;
  const std::string text(fuzz::Text(data, size));
  auto asset = std::make_shared<framework::RSDAsset>();
  engine::Asset::Adopt(asset);
  asset->_sheets = {{"Localization", "framework::LocalizationData", Dimension::Rows, {}},
                    {"Dialogs", "LocalizationData", Dimension::Columns, {}}};
  asset->_cachedJsonData = text;
  if (!asset->Init(nullptr, std::make_shared<framework::RSDSerializerDefaultMini>(
                                std::make_shared<framework::RSDConverterAOT>())))
    return 0;
  framework::LocalizationService service(*asset);

  // The ids the text names (any string value will do), plus one that is missing.
  std::set<std::string> ids = {"missing"};
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_discarded() && doc.is_object())
    for (const auto& [sheet, rows] : doc.items())
      if (rows.is_array())
        for (const auto& row : rows)
          if (row.is_object())
            for (const auto& [key, value] : row.items())
              if (value.is_string() && ids.size() < 64) ids.insert(value.get<std::string>());
  const std::vector<framework::FormatArg> params = {
      framework::FormatArg(int32_t{7}), framework::FormatArg(2.5), framework::FormatArg(std::string("x"))};
  for (framework::Language language : service.Languages()) {
    service.SetLanguage(language);
    for (const std::string& id : ids) {
      service.GetLocalizedString(id);
      service.GetLocalizedString(id, params);
    }
  }
  return 0;
}
