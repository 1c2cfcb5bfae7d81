#include "tests/framework/sheets/sheet_test_rows.h"

#include "engine/core/type_registry.h"
#include "framework/sheets/sheet_value_types.h"

namespace framework::sheet_tests {

ENGINE_REGISTER(MixedRow, "MixedRow", "sheet_tests::MixedRow")
    .Field("Id", &MixedRow::Id)
    .Field("Name", &MixedRow::Name)
    .Field("Flag", &MixedRow::Flag)
    .Field("Score", &MixedRow::Score)
    .Field("Kind", &MixedRow::Kind)
    .Field("Counts", &MixedRow::Counts);
ENGINE_REGISTER(TextRow, "TextRow", "sheet_tests::TextRow")
    .Field("id", &TextRow::id)
    .Field("Value", &TextRow::Value);
ENGINE_REGISTER(NoIdRow, "NoIdRow", "sheet_tests::NoIdRow").Field("Value", &NoIdRow::Value);

[[maybe_unused]] const bool fruitAdded = [] {
  SheetValueTypes::AddEnum<Fruit>({{"Apple", Fruit::Apple}, {"Pear", Fruit::Pear}, {"Plum", Fruit::Plum}});
  return true;
}();

}  // namespace framework::sheet_tests
