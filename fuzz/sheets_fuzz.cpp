// Sheet data: the spreadsheet's JSON text read into rows of every cell type, laid out by rows and by
// columns, through the default converter.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "framework/sheets/rsd_converter.h"
#include "framework/sheets/rsd_serializer.h"
#include "framework/sheets/sheet_value_types.h"
#include "fuzz/fuzz_support.h"

namespace fuzz_sheets {

// The values leave gaps, so an enumerator's number differs from its position: Pear is second but
// has the value 3.
enum class Fruit { Apple = 0, Pear = 3, Plum = 7 };
// Max is the top of uint8_t; narrowed to a signed byte, 255 would turn into -1.
enum class Tiny : uint8_t { Zero = 0, Max = 255 };

// The integer fields differ in width and sign, so one number can fit some and not others: 200 fits
// Medium but not Small, whose top is 127.
struct Row {
  int Id = 0;
  std::string Name;
  bool Flag = false;
  float Score = 0.f;
  double Precise = 0.0;
  int8_t Small = 0;
  uint16_t Medium = 0;
  int64_t Big = 0;
  uint64_t Huge = 0;
  Fruit Kind = Fruit::Apple;
  Tiny Byte = Tiny::Zero;
  std::vector<int> Counts;
  std::vector<Fruit> Basket;
  std::vector<float> Weights;
  std::vector<std::string> Tags;
};

// The second argument registers the name "FuzzRow", which the sheet "Named" uses, while the other
// two use the qualified C++ name.
ENGINE_REGISTER(Row, "FuzzRow")
    .Fields(ENGINE_FIELDS(Id, Name, Flag, Score, Precise, Small, Medium, Big, Huge, Kind, Byte, Counts,
                          Basket, Weights, Tags));

// The initialiser runs the lambda during static initialisation, so both enums are added once,
// before the first input; the bool exists only to give it a place to run.
[[maybe_unused]] const bool enumsAdded = [] {
  framework::SheetValueTypes::AddEnum<Fruit>(
      {{"Apple", Fruit::Apple}, {"Pear", Fruit::Pear}, {"Plum", Fruit::Plum}});
  framework::SheetValueTypes::AddEnum<Tiny>({{"Zero", Tiny::Zero}, {"Max", Tiny::Max}});
  return true;
}();

}  // namespace fuzz_sheets

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetWorld();
  using framework::Dimension;
  // "Named" lists three of the row's fields, while the other sheets leave that list empty.
  const std::vector<framework::RSDSheetDesc> sheets = {
      {"Rows", "fuzz_sheets::Row", Dimension::Rows, {}},
      {"Columns", "fuzz_sheets::Row", Dimension::Columns, {}},
      {"Named", "FuzzRow", Dimension::Rows, {"Id", "Name", "Counts"}},
  };
  framework::RSDSerializerDefaultMini serializer(std::make_shared<framework::RSDConverterAOT>());
  // Only SheetDataError counts as an expected outcome; another exception type leaves the entry
  // point and ends the run as a failure.
  try {
    serializer.Deserialize(sheets, std::string(fuzz::Text(data, size)), "fuzz.json");
  } catch (const framework::SheetDataError&) {  // an unreadable text, as documented
  }
  return 0;
}
