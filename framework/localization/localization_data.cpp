/*
 * Registers the row's fields with the type registry; LocalizationService walks them to find its
 * language columns.
 */
#include "framework/localization/localization_data.h"

#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"

namespace framework {

ENGINE_REGISTER(LocalizationData)
    .Fields(ENGINE_FIELDS(Id, English, Vietnamese, French, Spanish, German, Japanese, Portuguese, Italian,
                          Dutch, Korean, Russian));

}  // namespace framework
