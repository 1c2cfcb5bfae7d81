/*
 * Turns an ordered list of addresses into numbered levels, joining each address with its
 * "LevelRepo" row. LevelCatalogue::Build picks the source of the order: the configured text if
 * there is one, otherwise the "LevelProduct" sheet. Either source falls back on the built-in list
 * when it yields no level, and both end in BaseLevelRepository::Build, which does the numbering.
 * The lookups then search the finished list.
 */
#include "game/catalogue/level_repository.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "engine/log/log.h"
#include "framework/sheets/rsd_asset.h"
#include "game/catalogue/built_in_level_list.h"
#include "game/csv/csv_serializer.h"

namespace game {
namespace {

// How many left-out addresses the summary warning spells out.
constexpr size_t kAddressesNamed = 5;
// A day: the time records count it in milliseconds in 32 bits.
constexpr int kMaxCountDownTime = 86'400;

// Bounds the value instead of rejecting the row: -5 is read as 0 and 100000 as 86400, each with an
// error line.
int CountDownInRange(const SheetLevelData& row) {
  const int seconds = row.CountDownTime;
  if (seconds >= 0 && seconds <= kMaxCountDownTime) return seconds;
  const int bounded = seconds < 0 ? 0 : kMaxCountDownTime;
  engine::Log::Error("Level catalogue: \"LevelRepo\" row " + row.Id + " (" + row.PrefabAddress +
                     "): field 'CountDownTime' holds " + std::to_string(seconds) + ", out of range [0, " +
                     std::to_string(kMaxCountDownTime) + "]; it is read as " + std::to_string(bounded));
  return bounded;
}

}  // namespace

// The configured value keeps its rows on one line, parted by blanks, while the CSV reader needs
// one row per line. Every blank becomes a line break, so no field may contain one.
std::string LevelListText(std::string levelProd) {
  std::replace(levelProd.begin(), levelProd.end(), ' ', '\n');
  return levelProd;
}

std::shared_ptr<LevelRuntime> BaseLevelRepository::GetById(const std::string& id) const {
  for (const auto& level : levels_)
    if (level->Id() == id) return level;
  return nullptr;
}

std::shared_ptr<LevelRuntime> BaseLevelRepository::GetByOrder(int order) const {
  for (const auto& level : levels_)
    if (level->Order() == order) return level;
  return nullptr;
}

// Orders start at 1, so this is null only when the list is empty.
std::shared_ptr<LevelRuntime> BaseLevelRepository::First() const { return GetByOrder(1); }

// Compares pointers, so a separate object with the same data does not count as the first level.
bool BaseLevelRepository::IsFirst(const std::shared_ptr<LevelRuntime>& levelRuntime) const {
  return levelRuntime != nullptr && levelRuntime == First();
}

// Goes through the order, because the neighbour is defined by position and not by id.
std::shared_ptr<LevelRuntime> BaseLevelRepository::GetNextLevel(const std::string& id) const {
  auto level = GetById(id);
  return level == nullptr ? nullptr : GetNextLevel(level->Order());
}

std::shared_ptr<LevelRuntime> BaseLevelRepository::GetPreviousLevel(const std::string& id) const {
  auto level = GetById(id);
  return level == nullptr ? nullptr : GetPreviousLevel(level->Order());
}

std::shared_ptr<LevelRuntime> BaseLevelRepository::GetNextLevel(int order) const {
  // In 64 bits: an order read from a file may be the largest int.
  return GetByOrder(static_cast<int>(std::clamp<int64_t>(int64_t{order} + 1, 0, LevelNumber())));
}

// Clamped at 0, which no level has, so the level before the first is null. At the other end the
// next level is clamped to the last order: with 10 levels, the one after 10 is 10 itself.
std::shared_ptr<LevelRuntime> BaseLevelRepository::GetPreviousLevel(int order) const {
  return GetByOrder(static_cast<int>(std::clamp<int64_t>(int64_t{order} - 1, 0, LevelNumber())));
}

void BaseLevelRepository::Build(const ILevelDatabase& database, const std::vector<std::string>& addresses) {
  levels_.clear();
  std::vector<std::string> leftOut;
  std::set<std::string> seen;
  for (const std::string& address : addresses) {
    // A repeated address is only warned about; it still becomes a further level with its own
    // order.
    if (!address.empty() && !seen.insert(address).second)
      engine::Log::Warning("Level catalogue: the level list names " + address +
                           " more than once; each entry is a level of its own");
    // Asked first because Get would log an error for each missing address; here they are gathered
    // into one warning.
    if (!database.Contains(address)) {
      leftOut.push_back(address.empty() ? "(empty)" : address);
      continue;
    }
    std::shared_ptr<SheetLevelData> row = database.Get(address);
    // The order counts the levels kept, not the rows read: if the second of three addresses has no
    // row, the others get orders 1 and 2 without a gap.
    levels_.push_back(std::make_shared<LevelRuntime>(row->Id, address, LevelNumber() + 1, row->IconName,
                                                     row->HintAddress, row->BgMusic, CountDownInRange(*row),
                                                     row->IsMultiStage));
  }
  if (leftOut.empty()) return;
  std::string names;
  // With seven addresses left out, five are named and ", ..." stands for the rest.
  for (size_t i = 0; i < leftOut.size() && i < kAddressesNamed; ++i) names += (i ? ", " : "") + leftOut[i];
  if (leftOut.size() > kAddressesNamed) names += ", ...";
  engine::Log::Warning("Level catalogue: " + std::to_string(leftOut.size()) + " of " +
                       std::to_string(addresses.size()) +
                       " order rows left out, their addresses have no \"LevelRepo\" row: " + names);
}

// Tries the given text first and the built-in list second; if both fail, the repository stays
// empty and the caller has to check for that.
RemoteLevelRepository::RemoteLevelRepository(const ILevelDatabase& levelDatabase,
                                             const std::string& levelRemoteData) {
  if (BuildFromText(levelDatabase, levelRemoteData, "the remote level list")) return;
  const std::string builtIn = LevelListText(BuiltInLevelProd());
  // When the text that failed was the built-in list itself, a second try would only fail the same
  // way.
  if (levelRemoteData != builtIn) {
    engine::Log::Error("Level catalogue: using the built-in level list instead");
    BuildFromText(levelDatabase, builtIn, "the built-in level list");
  }
}

bool RemoteLevelRepository::BuildFromText(const ILevelDatabase& levelDatabase, const std::string& text,
                                          const char* what) {
  std::vector<RemoteLevelData> rows;
  try {
    rows = CSVSerializer::Deserialize<RemoteLevelData>(text);
  } catch (const CSVError& e) {
    engine::Log::Error(std::string("Level catalogue: ") + what + " cannot be read: " + e.what());
    // Leaves the repository empty on failure, so a false result goes with no levels.
    levels_.clear();
    return false;
  }
  std::vector<std::string> addresses;
  addresses.reserve(rows.size());
  for (const auto& row : rows) addresses.push_back(row.PrefabAddress);
  Build(levelDatabase, addresses);
  // A text that parses but matches no "LevelRepo" row counts as a failure too, so that the
  // fallback is tried.
  if (!levels_.empty()) return true;
  engine::Log::Error(std::string("Level catalogue: ") + what + " gives no level (" +
                     std::to_string(rows.size()) + " rows)");
  return false;
}

SheetLevelRepository::SheetLevelRepository(
    const ILevelDatabase& levelDatabase, const std::vector<std::shared_ptr<SheetLevelOrderData>>& sheetData) {
  std::vector<std::string> addresses;
  addresses.reserve(sheetData.size());
  // Null rows are skipped here and so are not counted among the order rows in the warning.
  for (const auto& row : sheetData)
    if (row != nullptr) addresses.push_back(row->PrefabAddress);
  Build(levelDatabase, addresses);
}

LevelCatalogue LevelCatalogue::Build(const std::vector<std::shared_ptr<SheetLevelData>>& levelRepo,
                                     const std::string& levelProd,
                                     const std::vector<std::shared_ptr<SheetLevelOrderData>>& levelProduct) {
  LevelCatalogue catalogue;
  catalogue.database = std::make_shared<SheetLevelDatabase>(levelRepo);
  if (levelProd.empty()) {
    auto fromSheet = std::make_shared<SheetLevelRepository>(*catalogue.database, levelProduct);
    catalogue.repository = fromSheet;
    // The sheet repository has no fallback of its own, so it is supplied here by replacing the
    // repository.
    if (fromSheet->LevelNumber() == 0) {
      engine::Log::Error(
          "Level catalogue: the \"LevelProduct\" sheet gives no level; using the built-in level list");
      catalogue.repository =
          std::make_shared<RemoteLevelRepository>(*catalogue.database, LevelListText(BuiltInLevelProd()));
    }
  } else {
    // An unusable configured list falls back on the built-in one inside the constructor; the sheet
    // order is not consulted.
    catalogue.repository =
        std::make_shared<RemoteLevelRepository>(*catalogue.database, LevelListText(levelProd));
  }
  // Even the built-in list gives nothing when none of its addresses has a row. Throwing here means
  // that a returned catalogue has at least one level.
  if (catalogue.repository->LevelNumber() == 0)
    throw LevelCatalogueError("Level catalogue: no playable level; the \"LevelRepo\" sheet (" +
                              std::to_string(catalogue.database->Count()) +
                              " rows) has no row for any address of the level order");
  return catalogue;
}

// The "LevelProduct" sheet is read only when no list is configured, since the other overload
// ignores it otherwise.
LevelCatalogue LevelCatalogue::Build(const framework::RSDAsset& gameSheetData, const std::string& levelProd) {
  return Build(gameSheetData.GetSheet<SheetLevelData>("LevelRepo"), levelProd,
               levelProd.empty() ? gameSheetData.GetSheet<SheetLevelOrderData>("LevelProduct")
                                 : std::vector<std::shared_ptr<SheetLevelOrderData>>{});
}

}  // namespace game
