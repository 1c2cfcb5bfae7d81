#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/catalogue/level_runtime.h"
#include "game/repositories/sheet_rows.h"

namespace screens {

// One world of the map: a run of levels under one configuration's pictures.
struct MapRuntime {
  std::string Id;
  int Order = 0;  // position among the built worlds, from 0
  std::string BackgroundKey;
  std::string StatueKey;
  std::vector<std::string> LevelIds;
};

// The worlds built from the levels (in order) and the map configurations (in order): each
// configuration in turn takes up to its capacity of the levels left, going round the
// configurations again while levels remain.
class MapRepository {
 public:
  MapRepository(const std::vector<std::shared_ptr<game::LevelRuntime>>& levels,
                const std::vector<game::SheetMapConfig>& mapConfigs);

  const std::vector<MapRuntime>& GetAll() const { return maps_; }
  int MapNumber() const { return static_cast<int>(maps_.size()); }
  const MapRuntime* Get(const std::string& mapId) const;
  const MapRuntime* GetMapByLevelId(const std::string& levelId) const;
  // The level's place in its world from 0; 0 when no world lists it.
  int GetLevelOrderInMap(const std::string& levelId) const;

 private:
  std::vector<MapRuntime> maps_;
};

}  // namespace screens
