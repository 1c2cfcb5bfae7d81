/*
 * Puts the three level row structs in the engine's type registry, listing for each the members it
 * exposes as fields.
 */
#include "game/catalogue/level_rows.h"

#include "engine/core/type_registry.h"

namespace game {

ENGINE_REGISTER(SheetLevelData)
    .Fields(ENGINE_FIELDS(Id, PrefabAddress, IconName, HintAddress, BgMusic, CountDownTime, IsMultiStage));
ENGINE_REGISTER(SheetLevelOrderData).Fields(ENGINE_FIELDS(Id, PrefabAddress));
ENGINE_REGISTER(RemoteLevelData).Fields(ENGINE_FIELDS(Id, PrefabAddress));

}  // namespace game
