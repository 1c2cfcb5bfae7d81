#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/catalogue/level_rows.h"

namespace game {

// The "LevelRepo" rows by asset address.
class ILevelDatabase {
 public:
  virtual ~ILevelDatabase() = default;
  // The row of the address; none (with an error line) when there is no such row.
  virtual std::shared_ptr<SheetLevelData> Get(const std::string& prefabAddress) const = 0;
  // Whether the address has a row; silent.
  virtual bool Contains(const std::string& prefabAddress) const = 0;
};

class SheetLevelDatabase : public ILevelDatabase {
 public:
  // A second row of an address, and a row without an address, are reported and left out; the first
  // row of each address is kept.
  explicit SheetLevelDatabase(const std::vector<std::shared_ptr<SheetLevelData>>& levels);

  std::shared_ptr<SheetLevelData> Get(const std::string& prefabAddress) const override;
  bool Contains(const std::string& prefabAddress) const override;
  size_t Count() const { return byAddress_.size(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<SheetLevelData>> byAddress_;
};

}  // namespace game
