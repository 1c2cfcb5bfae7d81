#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {

enum class GiftType { Eraser = 0, Coin = 1, Hint = 2 };
// How a shop item is obtained.
enum class ItemType { Free = 0, Coin = 1, Ads = 2 };

// Sheet rows of gifts, bonus levels, map pages and shop items (filled by the sheet reader by name).
struct SheetGiftData {
  int Id = 0;
  int ReceiveLevel = 0;
  game::GiftType GiftType = game::GiftType::Eraser;
  int Amount = 0;
};

struct SheetLevelBonusData {
  std::string Id;
  std::string PrefabAddress;
};

struct SheetMapConfig {
  std::string Id;
  std::string BackgroundKey;
  std::string StatueKey;
  int Capacity = 0;
};

struct SheetShopData {
  int Id = 0;
  std::string PrefabKey;
  std::string IconKey;
  float Price = 0.f;
  game::ItemType ItemType = game::ItemType::Free;
};

struct SheetShopGapu {
  int Id = 0;
  std::string Name;
  std::string Sex;
};

class ShopRuntime {
 public:
  ShopRuntime(std::string id, std::string nameErase) : id_(std::move(id)), NameErase(std::move(nameErase)) {}
  const std::string& Id() const { return id_; }

 private:
  std::string id_;

 public:
  std::string NameErase;
};

class IGiftDataBase {
 public:
  virtual ~IGiftDataBase() = default;
  virtual std::optional<SheetGiftData> Get(int receiveLevel) const = 0;
};

// Gifts by their 1-based row number, and the row number of each receiving level.
class SheetGiftDatabase : public IGiftDataBase {
 public:
  static constexpr int kDefaultGiftIndex = 2;

  // A receiving level given twice throws std::invalid_argument naming it.
  explicit SheetGiftDatabase(const std::vector<SheetGiftData>& rows);

  // The row number entered for the level; kDefaultGiftIndex when it has none.
  int GetGiftIndexByReceiveLevel(int receiveLevel) const;
  // The row of that number; none (and "data not exist N" logged) when there is no such row.
  std::optional<SheetGiftData> Get(int receiveLevel) const override;

 private:
  std::map<int, SheetGiftData> byNumber_;
  std::map<int, int> numberByLevel_;
};

class IShopDatabase {
 public:
  virtual ~IShopDatabase() = default;
  virtual std::optional<SheetShopData> Get(int prefabKey) const = 0;
  virtual int GetEraserNumber() const = 0;
};

class SheetShopDatabase : public IShopDatabase {
 public:
  // An Id given twice throws std::invalid_argument naming it.
  explicit SheetShopDatabase(const std::vector<SheetShopData>& rows);

  // The row entered under that Id; none (and "Level prefab does not exist N" logged) otherwise.
  std::optional<SheetShopData> Get(int prefabKey) const override;
  int GetEraserNumber() const override { return static_cast<int>(byId_.size()); }

 private:
  std::map<int, SheetShopData> byId_;
};

}  // namespace game
