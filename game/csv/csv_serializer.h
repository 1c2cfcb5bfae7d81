#pragma once

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/type_info.h"

namespace game {

// A text the reader cannot turn into objects: no header, a repeated header, a cell that does not
// convert. The message names the row, the column and the text.
class CSVError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads comma-separated text into plain records registered with the type registry: the first row
// names the columns, and each later row fills one record's fields from the columns of the same
// names. Cell types are those the sheet reader knows (text, bool, integers, floats, registered
// enumerations and lists of them).
class CSVSerializer {
 public:
  using Row = std::vector<std::string>;

  // Rows of cells. Quoted cells may hold separators, line ends, "" or \" for a quote and \n for a
  // line feed; empty lines give no row, and an empty last cell of a line is dropped.
  static std::vector<Row> ParseCSV(const std::string& text, char separator);

  template <typename T>
  static std::vector<T> Deserialize(const std::string& text) {
    return CreateArray<T>(ParseCSV(text, ','));
  }

  // One record per row after the header. Throws CSVError.
  template <typename T>
  static std::vector<T> CreateArray(const std::vector<Row>& rows) {
    const Columns columns = ReadHeader(rows);
    std::vector<T> out(rows.size() - 1);
    const engine::TypeInfo& type = engine::TypeOf<T>();
    for (size_t r = 1; r < rows.size(); ++r) Fill(type, &out[r - 1], rows[r], columns, r);
    return out;
  }

  // Keeps the letters and digits of a header, letters in lower case ("Prefab Address" -> "prefabaddress").
  static std::string NormalizeName(const std::string& header);

 private:
  struct Columns {
    std::unordered_map<std::string, size_t> exact;
    std::unordered_map<std::string, size_t> normalized;
    const Row* header = nullptr;
    // The column of a field's declared name; npos when none.
    size_t Find(const std::string& field) const;
  };

  static Columns ReadHeader(const std::vector<Row>& rows);
  static void Fill(const engine::TypeInfo& type, void* record, const Row& row, const Columns& columns,
                   size_t rowIndex);
};

}  // namespace game
