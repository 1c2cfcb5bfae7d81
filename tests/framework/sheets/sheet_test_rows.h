#pragma once

#include <string>
#include <vector>

namespace framework::sheet_tests {

enum class Fruit { Apple = 0, Pear = 3, Plum = 7 };

// A row type with one member of each kind a sheet cell can fill.
struct MixedRow {
  int Id = -1;
  std::string Name = "unset";
  bool Flag = true;
  float Score = 9.f;
  Fruit Kind = Fruit::Plum;
  std::vector<int> Counts{1};
};

// Rows keyed by text, or by position when they have no id.
struct TextRow {
  std::string id;
  std::string Value;
};

struct NoIdRow {
  std::string Value;
};

}  // namespace framework::sheet_tests
