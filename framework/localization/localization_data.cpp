#include "framework/localization/localization_data.h"

#include "engine/content/field_json.h"
#include "engine/core/type_registry.h"

namespace framework {

ENGINE_REGISTER(LocalizationData, "LocalizationData", "framework::LocalizationData")
    .Field("Id", &LocalizationData::Id)
    .Field("English", &LocalizationData::English)
    .Field("Vietnamese", &LocalizationData::Vietnamese)
    .Field("French", &LocalizationData::French)
    .Field("Spanish", &LocalizationData::Spanish)
    .Field("German", &LocalizationData::German)
    .Field("Japanese", &LocalizationData::Japanese)
    .Field("Portuguese", &LocalizationData::Portuguese)
    .Field("Italian", &LocalizationData::Italian)
    .Field("Dutch", &LocalizationData::Dutch)
    .Field("Korean", &LocalizationData::Korean)
    .Field("Russian", &LocalizationData::Russian);

}  // namespace framework
