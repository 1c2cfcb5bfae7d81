/*
 * Registers the stored fields of the save structs, and gives a root without a player record a
 * default one, so that PlayerSaver and PlayerLoader can dereference the record without testing it.
 */
#include "game/save/save_schema.h"

#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"

namespace game {

ENGINE_REGISTER(PlayerSave)
    .Fields(ENGINE_FIELDS(Vibration, Sound, Music, CurrentLevel, LastCompleteLevel, TopLevel, WinStreak,
                          LoseStreak, Hint, Rated, IsReceiveReward, unlockLevels, unlockMaps,
                          bonusLevelComplete, CurrentMap, levelPlayCounts, loseCounts));
ENGINE_REGISTER(LevelSave).Fields(ENGINE_FIELDS(Id, State));
ENGINE_REGISTER(SaveRoot).Fields(ENGINE_FIELDS(PlayerSave));
void SaveRoot::FixNullSaveContainers() {
  if (PlayerSave == nullptr) PlayerSave = std::make_shared<game::PlayerSave>();
}

}  // namespace game
