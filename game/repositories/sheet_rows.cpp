/*
 * Turns sheet rows into lookup tables for gifts and shop items, and registers the row structs'
 * fields with the type registry. A gift for a level is found in two steps:
 * GetGiftIndexByReceiveLevel turns the level into a row number, then Get turns that number into
 * the row. The tables are filled once, in the constructors, which throw on a repeated key; the
 * lookups hand out copies of the rows.
 */
#include "game/repositories/sheet_rows.h"

#include <stdexcept>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"

namespace game {

ENGINE_REGISTER(SheetGiftData).Fields(ENGINE_FIELDS(Id, ReceiveLevel, GiftType, Amount));
ENGINE_REGISTER(SheetLevelBonusData).Fields(ENGINE_FIELDS(Id, PrefabAddress));
ENGINE_REGISTER(SheetMapConfig).Fields(ENGINE_FIELDS(Id, BackgroundKey, StatueKey, Capacity));
ENGINE_REGISTER(SheetShopData).Fields(ENGINE_FIELDS(Id, PrefabKey, IconKey, Price, ItemType));
ENGINE_REGISTER(SheetShopGapu).Fields(ENGINE_FIELDS(Id, Name, Sex));

SheetGiftDatabase::SheetGiftDatabase(const std::vector<SheetGiftData>& rows) {
  // Raised before use, so numbers start at 1 and follow the sheet's order, whatever the Id field
  // holds.
  int number = 0;
  for (const SheetGiftData& row : rows) {
    ++number;
    byNumber_.emplace(number, row);
    // emplace keeps the entry already there, so on a repeat the map still gives the earlier row
    // and the message can name both, such as level 5 in rows 2 and 4.
    if (!numberByLevel_.emplace(row.ReceiveLevel, number).second)
      throw std::invalid_argument(
          "gift sheet: receive level " + std::to_string(row.ReceiveLevel) + " is given twice (rows " +
          std::to_string(numberByLevel_[row.ReceiveLevel]) + " and " + std::to_string(number) + ")");
  }
}

int SheetGiftDatabase::GetGiftIndexByReceiveLevel(int receiveLevel) const {
  auto it = numberByLevel_.find(receiveLevel);
  return it == numberByLevel_.end() ? kDefaultGiftIndex : it->second;
}

std::optional<SheetGiftData> SheetGiftDatabase::Get(int receiveLevel) const {
  // The key is a row number as the constructor counted it, so a level goes through
  // GetGiftIndexByReceiveLevel first.
  auto it = byNumber_.find(receiveLevel);
  if (it == byNumber_.end()) {
    engine::Log::Error("data not exist " + std::to_string(receiveLevel));
    return std::nullopt;
  }
  return it->second;
}

SheetShopDatabase::SheetShopDatabase(const std::vector<SheetShopData>& rows) {
  for (const SheetShopData& row : rows)
    if (!byId_.emplace(row.Id, row).second)
      throw std::invalid_argument("shop sheet: Id " + std::to_string(row.Id) + " is given twice");
}

std::optional<SheetShopData> SheetShopDatabase::Get(int prefabKey) const {
  auto it = byId_.find(prefabKey);
  if (it == byId_.end()) {
    engine::Log::Error("Level prefab does not exist " + std::to_string(prefabKey));
    return std::nullopt;
  }
  return it->second;
}

}  // namespace game
