#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/catalogue/level_database.h"
#include "game/catalogue/level_runtime.h"

namespace framework {
class RSDAsset;
}

namespace game {

// The ordered list of playable levels. Lookups give none (null) for what is not there.
class ILevelRepository {
 public:
  virtual ~ILevelRepository() = default;
  virtual int LevelNumber() const = 0;
  virtual const std::vector<std::shared_ptr<LevelRuntime>>& GetAll() const = 0;
  virtual std::shared_ptr<LevelRuntime> GetById(const std::string& id) const = 0;
  virtual std::shared_ptr<LevelRuntime> GetByOrder(int order) const = 0;
  virtual std::shared_ptr<LevelRuntime> First() const = 0;
  virtual bool IsFirst(const std::shared_ptr<LevelRuntime>& levelRuntime) const = 0;
  // The neighbours clamp to 0..LevelNumber: the next of the last is the last, the previous of the
  // first is none.
  virtual std::shared_ptr<LevelRuntime> GetNextLevel(const std::string& id) const = 0;
  virtual std::shared_ptr<LevelRuntime> GetPreviousLevel(const std::string& id) const = 0;
  virtual std::shared_ptr<LevelRuntime> GetNextLevel(int order) const = 0;
  virtual std::shared_ptr<LevelRuntime> GetPreviousLevel(int order) const = 0;
  virtual bool IsNextLevel(int order, int nextOrder) const = 0;
};

// The list operations; the two repositories differ only in where the order comes from.
class BaseLevelRepository : public ILevelRepository {
 public:
  int LevelNumber() const override { return static_cast<int>(levels_.size()); }
  const std::vector<std::shared_ptr<LevelRuntime>>& GetAll() const override { return levels_; }
  std::shared_ptr<LevelRuntime> GetById(const std::string& id) const override;
  std::shared_ptr<LevelRuntime> GetByOrder(int order) const override;
  std::shared_ptr<LevelRuntime> First() const override;
  bool IsFirst(const std::shared_ptr<LevelRuntime>& levelRuntime) const override;
  std::shared_ptr<LevelRuntime> GetNextLevel(const std::string& id) const override;
  std::shared_ptr<LevelRuntime> GetPreviousLevel(const std::string& id) const override;
  std::shared_ptr<LevelRuntime> GetNextLevel(int order) const override;
  std::shared_ptr<LevelRuntime> GetPreviousLevel(int order) const override;
  bool IsNextLevel(int order, int nextOrder) const override { return nextOrder - order == 1; }

 protected:
  BaseLevelRepository() { levels_.reserve(50); }
  // One level per order address that has a "LevelRepo" row, numbered 1..N in the order given.
  // Addresses without a row are left out, so the numbers have no holes; one warning names them.
  void Build(const ILevelDatabase& database, const std::vector<std::string>& addresses);

  std::vector<std::shared_ptr<LevelRuntime>> levels_;
};

// The order from the remote list text (rows separated by line feeds, header "Id,PrefabAddress").
// A text that cannot be read or gives no level is reported, and the built-in list is used instead.
class RemoteLevelRepository : public BaseLevelRepository {
 public:
  RemoteLevelRepository(const ILevelDatabase& levelDatabase, const std::string& levelRemoteData);

 private:
  bool BuildFromText(const ILevelDatabase& levelDatabase, const std::string& text, const char* what);
};

// The order from the "LevelProduct" sheet rows.
class SheetLevelRepository : public BaseLevelRepository {
 public:
  SheetLevelRepository(const ILevelDatabase& levelDatabase,
                       const std::vector<std::shared_ptr<SheetLevelOrderData>>& sheetData);
};

// A catalogue that has no level at all: the game cannot start.
class LevelCatalogueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The level list as the start-up builds it.
struct LevelCatalogue {
  std::shared_ptr<SheetLevelDatabase> database;
  std::shared_ptr<ILevelRepository> repository;

  // The database from the "LevelRepo" rows; the order from `levelProd` (its blanks turned into line
  // feeds) or, when it is empty, from the "LevelProduct" rows; an order that gives no level falls
  // back to the built-in list. Throws LevelCatalogueError when even that gives no level.
  static LevelCatalogue Build(const std::vector<std::shared_ptr<SheetLevelData>>& levelRepo,
                              const std::string& levelProd,
                              const std::vector<std::shared_ptr<SheetLevelOrderData>>& levelProduct);
  // The same from the game's sheet data asset.
  static LevelCatalogue Build(const framework::RSDAsset& gameSheetData, const std::string& levelProd);
};

// The remote list as it is parsed: every blank becomes a line feed.
std::string LevelListText(std::string levelProd);

}  // namespace game
