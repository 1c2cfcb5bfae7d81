#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/type_info.h"

namespace framework {

// One typed row object of a sheet.
struct SheetRow {
  std::shared_ptr<void> value;
  const engine::TypeInfo* type = nullptr;
};

// The rows of one sheet by id, in the order they were added.
class SheetRows {
 public:
  bool Contains(const std::string& id) const { return index_.count(id) != 0; }
  // False (and nothing added) when the id is already present.
  bool Add(const std::string& id, SheetRow row) {
    if (!index_.emplace(id, rows_.size()).second) return false;
    rows_.emplace_back(id, std::move(row));
    return true;
  }
  const SheetRow* Find(const std::string& id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &rows_[it->second].second;
  }
  const std::vector<std::pair<std::string, SheetRow>>& rows() const { return rows_; }
  size_t size() const { return rows_.size(); }

 private:
  std::vector<std::pair<std::string, SheetRow>> rows_;
  std::unordered_map<std::string, size_t> index_;
};

// What a serializer makes of a spreadsheet: sheet name -> rows. `problems` lists the parts of the data
// that were malformed and skipped (each was also logged); the rest is all there.
struct SheetData {
  std::map<std::string, SheetRows> sheets;
  std::vector<std::string> problems;
};

}  // namespace framework
