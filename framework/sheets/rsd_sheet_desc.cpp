/*
 * Gives the sheet layouts their text names and registers the sheet description's fields with the
 * engine's type system.
 */
#include "framework/sheets/rsd_sheet_desc.h"

#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"

namespace framework {

const char* ToString(Dimension dimension) { return dimension == Dimension::Columns ? "Columns" : "Rows"; }

ENGINE_REGISTER(RSDSheetDesc).Fields(ENGINE_FIELDS(SheetName, TargetClass, MajorDimension, FieldNames));
}  // namespace framework
