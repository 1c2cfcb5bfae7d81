/*
 * Indexes the level rows by asset address once, at construction, and answers lookups from that
 * map. Rows that cannot be indexed are reported and dropped instead of stopping the start-up.
 */
#include "game/catalogue/level_database.h"

#include "engine/log/log.h"

namespace game {

SheetLevelDatabase::SheetLevelDatabase(const std::vector<std::shared_ptr<SheetLevelData>>& levels) {
  byAddress_.reserve(levels.size());
  for (const auto& row : levels) {
    if (row == nullptr) continue;
    if (row->PrefabAddress.empty()) {
      engine::Log::Error("Level catalogue: the \"LevelRepo\" row " + row->Id +
                         " has no PrefabAddress; left out");
      continue;
    }
    // emplace leaves an existing entry alone and returns it, which keeps the first row and lets
    // the message name both.
    auto [it, added] = byAddress_.emplace(row->PrefabAddress, row);
    if (!added)
      engine::Log::Error("Level catalogue: the \"LevelRepo\" rows " + it->second->Id + " and " + row->Id +
                         " share the address " + row->PrefabAddress + "; the first is kept");
  }
}

// A miss is logged as an error, so callers that expect misses ask Contains first.
std::shared_ptr<SheetLevelData> SheetLevelDatabase::Get(const std::string& prefabAddress) const {
  auto it = byAddress_.find(prefabAddress);
  if (it == byAddress_.end()) {
    engine::Log::Error("Level prefab does not exist " + prefabAddress);
    return nullptr;
  }
  return it->second;
}

bool SheetLevelDatabase::Contains(const std::string& prefabAddress) const {
  return byAddress_.count(prefabAddress) != 0;
}

}  // namespace game
