#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/save/save_root.h"

namespace game {

// The player's record in the save file. Field names are the stored names; do not rename.
struct PlayerSave {
  bool Vibration = true;
  bool Sound = true;
  bool Music = true;
  int CurrentLevel = 1;
  int LastCompleteLevel = 0;
  int TopLevel = 1;
  int WinStreak = 0;
  int LoseStreak = 0;
  int Hint = 0;
  bool Rated = false;
  bool IsReceiveReward = false;
  std::vector<int> unlockLevels;
  // Kept in the format; the game neither writes nor reads them.
  std::vector<int> unlockMaps;
  std::vector<std::string> bonusLevelComplete;
  std::string CurrentMap = "156";
  // None until a file or the saver fills it: a file without the map, or with null, leaves the
  // game's own counts as they are, instead of failing the whole record.
  std::shared_ptr<std::map<int, int>> levelPlayCounts;
  std::shared_ptr<std::map<int, int>> loseCounts;
};

enum class LevelState { Development = -1, Lock = 0, Unlock = 1, Select = 2, Playing = 3 };

// Declared with the save format; not part of the root.
struct LevelSave {
  std::string Id;
  LevelState State = LevelState::Lock;
};

// The one object of the save file "Save0".
class SaveRoot : public framework::ISaveRoot {
 public:
  std::shared_ptr<game::PlayerSave> PlayerSave = std::make_shared<game::PlayerSave>();

  int SaveRootVersion() const override { return 0; }
  // A root read from a file that held no player record gets a default one.
  void FixNullSaveContainers() override;
};

}  // namespace game
