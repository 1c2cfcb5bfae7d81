/*
 * Registers the row types' fields and Fruit's member names from namespace scope, so that they are
 * known without a call from the tests.
 */
#include "tests/framework/sheets/sheet_test_rows.h"

#include "engine/core/type_registry.h"
#include "framework/sheets/sheet_value_types.h"

namespace framework::sheet_tests {

ENGINE_REGISTER(MixedRow, "sheet_tests::MixedRow").Fields(ENGINE_FIELDS(Id, Name, Flag, Score, Kind, Counts));
ENGINE_REGISTER(TextRow, "sheet_tests::TextRow").Fields(ENGINE_FIELDS(id, Value));
ENGINE_REGISTER(NoIdRow, "sheet_tests::NoIdRow").Fields(ENGINE_FIELDS(Value));

// A bare call cannot stand at namespace scope, so AddEnum runs inside the initialiser of a bool.
[[maybe_unused]] const bool fruitAdded = [] {
  SheetValueTypes::AddEnum<Fruit>({{"Apple", Fruit::Apple}, {"Pear", Fruit::Pear}, {"Plum", Fruit::Plum}});
  return true;
}();

}  // namespace framework::sheet_tests
