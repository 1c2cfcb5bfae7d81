#include "framework/sheets/rsd_sheet_desc.h"

#include "engine/content/field_json.h"
#include "engine/core/type_registry.h"

namespace framework {

const char* ToString(Dimension dimension) { return dimension == Dimension::Columns ? "Columns" : "Rows"; }

ENGINE_REGISTER(RSDSheetDesc, "RSDSheetDesc", "framework::RSDSheetDesc")
    .Field("SheetName", &RSDSheetDesc::SheetName)
    .Field("TargetClass", &RSDSheetDesc::TargetClass)
    .Field("MajorDimension", &RSDSheetDesc::MajorDimension)
    .Field("FieldNames", &RSDSheetDesc::FieldNames);
ENGINE_FIELD_JSON(Dimension);
ENGINE_FIELD_JSON_RECORD(RSDSheetDesc);

}  // namespace framework
