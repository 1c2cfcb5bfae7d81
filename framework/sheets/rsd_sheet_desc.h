#pragma once

#include <string>
#include <vector>

namespace framework {

// How the sheet server lays a sheet out: one object per row or per column.
enum class Dimension { Rows = 0, Columns = 1 };
const char* ToString(Dimension dimension);

// One sheet of a sheet data asset and the row type its rows fill.
struct RSDSheetDesc {
  std::string SheetName;
  // Full name of the row type, as the type registry knows it.
  std::string TargetClass;
  Dimension MajorDimension = Dimension::Rows;
  std::vector<std::string> FieldNames;
};

}  // namespace framework
