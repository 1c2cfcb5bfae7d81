#include "game/catalogue/level_rows.h"

#include "engine/content/type_registry.h"

namespace game {

ENGINE_REGISTER(SheetLevelData, "SheetLevelData", "game::SheetLevelData")
    .Field("Id", &SheetLevelData::Id)
    .Field("PrefabAddress", &SheetLevelData::PrefabAddress)
    .Field("IconName", &SheetLevelData::IconName)
    .Field("HintAddress", &SheetLevelData::HintAddress)
    .Field("BgMusic", &SheetLevelData::BgMusic)
    .Field("CountDownTime", &SheetLevelData::CountDownTime)
    .Field("IsMultiStage", &SheetLevelData::IsMultiStage);
ENGINE_REGISTER(SheetLevelOrderData, "SheetLevelOrderData", "game::SheetLevelOrderData")
    .Field("Id", &SheetLevelOrderData::Id)
    .Field("PrefabAddress", &SheetLevelOrderData::PrefabAddress);
ENGINE_REGISTER(RemoteLevelData, "RemoteLevelData", "game::RemoteLevelData")
    .Field("Id", &RemoteLevelData::Id)
    .Field("PrefabAddress", &RemoteLevelData::PrefabAddress);

}  // namespace game
