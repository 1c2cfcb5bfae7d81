/*
 * Deals the level ids out into worlds once, in the constructor, and answers lookups from the list
 * it built. A queue holds the ids still to place, and each pass over the configurations takes ids
 * from its front, so worlds and levels keep the order of the input. Nothing changes the list after
 * construction, and the lookups scan it from the start.
 */
#include "screens/map/map_repository.h"

#include <algorithm>
#include <deque>

#include "engine/log/log.h"

namespace screens {

MapRepository::MapRepository(const std::vector<std::shared_ptr<game::LevelRuntime>>& levels,
                             const std::vector<game::SheetMapConfig>& mapConfigs) {
  std::deque<std::string> queue;
  for (const auto& level : levels)
    if (level != nullptr) queue.push_back(level->Id());
  if (queue.empty()) return;
  // Without a configuration that takes levels the rounds would never empty the queue.
  if (mapConfigs.empty()) {
    engine::Log::Error("MapRepository: no map configuration for " + std::to_string(queue.size()) +
                       " levels; no world is built");
    return;
  }
  const bool anyCapacity = std::any_of(mapConfigs.begin(), mapConfigs.end(),
                                       [](const game::SheetMapConfig& c) { return c.Capacity > 0; });
  // One configuration with room is enough: each full round then takes at least one level, so the
  // loop below ends.
  if (!anyCapacity) {
    engine::Log::Error("MapRepository: no map configuration has a Capacity above 0; no world is built");
    return;
  }
  // With 7 levels and capacities 2 and 3, the first round makes worlds of 2 and 3 levels and the
  // second round a world of the last 2.
  while (!queue.empty()) {
    for (const game::SheetMapConfig& config : mapConfigs) {
      if (queue.empty()) break;
      MapRuntime map{config.Id, static_cast<int>(maps_.size()), config.BackgroundKey, config.StatueKey, {}};
      for (int i = 0; i < config.Capacity && !queue.empty(); ++i) {
        map.LevelIds.push_back(queue.front());
        queue.pop_front();
      }
      maps_.push_back(std::move(map));
    }
  }
}

const MapRuntime* MapRepository::Get(const std::string& mapId) const {
  // A configuration used in several rounds gives each of those worlds the same Id; the earliest
  // one is returned.
  for (const MapRuntime& map : maps_)
    if (map.Id == mapId) return &map;
  return nullptr;
}

const MapRuntime* MapRepository::GetMapByLevelId(const std::string& levelId) const {
  for (const MapRuntime& map : maps_)
    if (std::find(map.LevelIds.begin(), map.LevelIds.end(), levelId) != map.LevelIds.end()) return &map;
  return nullptr;
}

int MapRepository::GetLevelOrderInMap(const std::string& levelId) const {
  const MapRuntime* map = GetMapByLevelId(levelId);
  // A result of 0 also means the first level, so a caller that must tell the two apart asks
  // GetMapByLevelId.
  if (map == nullptr) return 0;
  return static_cast<int>(std::find(map->LevelIds.begin(), map->LevelIds.end(), levelId) -
                          map->LevelIds.begin());
}

}  // namespace screens
