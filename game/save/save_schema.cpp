#include "game/save/save_schema.h"

#include "engine/content/field_json.h"
#include "engine/content/type_registry.h"

namespace game {

ENGINE_REGISTER(PlayerSave, "PlayerSave", "game::PlayerSave")
    .Field("Vibration", &PlayerSave::Vibration)
    .Field("Sound", &PlayerSave::Sound)
    .Field("Music", &PlayerSave::Music)
    .Field("CurrentLevel", &PlayerSave::CurrentLevel)
    .Field("LastCompleteLevel", &PlayerSave::LastCompleteLevel)
    .Field("TopLevel", &PlayerSave::TopLevel)
    .Field("WinStreak", &PlayerSave::WinStreak)
    .Field("LoseStreak", &PlayerSave::LoseStreak)
    .Field("Hint", &PlayerSave::Hint)
    .Field("Rated", &PlayerSave::Rated)
    .Field("IsReceiveReward", &PlayerSave::IsReceiveReward)
    .Field("unlockLevels", &PlayerSave::unlockLevels)
    .Field("unlockMaps", &PlayerSave::unlockMaps)
    .Field("bonusLevelComplete", &PlayerSave::bonusLevelComplete)
    .Field("CurrentMap", &PlayerSave::CurrentMap)
    .Field("levelPlayCounts", &PlayerSave::levelPlayCounts)
    .Field("loseCounts", &PlayerSave::loseCounts);
ENGINE_REGISTER(LevelSave, "LevelSave", "game::LevelSave")
    .Field("Id", &LevelSave::Id)
    .Field("State", &LevelSave::State);
ENGINE_REGISTER(SaveRoot, "SaveRoot", "game::SaveRoot").Field("PlayerSave", &SaveRoot::PlayerSave);
ENGINE_FIELD_JSON(std::map<int, int>);
ENGINE_FIELD_JSON(std::shared_ptr<PlayerSave>);
ENGINE_FIELD_JSON(LevelState);

void SaveRoot::FixNullSaveContainers() {
  if (PlayerSave == nullptr) PlayerSave = std::make_shared<game::PlayerSave>();
}

}  // namespace game
