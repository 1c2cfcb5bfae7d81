#pragma once

#include <string>

namespace game {

// A row of the "LevelRepo" sheet: a level's id and presentation data, by asset address.
struct SheetLevelData {
  std::string Id;
  std::string PrefabAddress;
  std::string IconName;     // shown under "Icons/"
  std::string HintAddress;  // shown under "HintImages/" (plus "-stage"N for a multi-stage level)
  std::string BgMusic;      // a sound group
  int CountDownTime = 0;    // seconds; 0 for an untimed level
  bool IsMultiStage = false;
};

// A row of the "LevelProduct" sheet: the order of the levels when no remote list is set.
struct SheetLevelOrderData {
  std::string Id;
  std::string PrefabAddress;
};

// A row of the remote level list ("level_prod").
struct RemoteLevelData {
  std::string Id;
  std::string PrefabAddress;
};

}  // namespace game
