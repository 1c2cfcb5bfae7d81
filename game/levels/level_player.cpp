#include "game/levels/level_player.h"

#include "engine/content/content_fields.h"
#include "engine/content/type_registry.h"
#include "scripting/core/step_errors.h"

namespace game {

ENGINE_REGISTER(LevelPlayer, "LevelPlayer", "game::LevelPlayer")
    .Base<engine::Behaviour>()
    .Field("timeline", &LevelPlayer::timeline)
    .Method("StartPlay", &LevelPlayer::StartPlay)
    .Method("Cancel", &LevelPlayer::Cancel);
ENGINE_FIELD_JSON_REF(LevelPlayer);
ENGINE_FIELD_JSON_REF(scripting::BaseHint);
ENGINE_FIELD_JSON_REF(scripting::ShowHintPathOldMechanic);
ENGINE_REGISTER(HintPlayer, "HintPlayer", "game::HintPlayer")
    .Base<engine::Behaviour>()
    .Field("hints", &HintPlayer::hints)
    .Method("TestNextHint", &HintPlayer::TestNextHint)
    .Method("GetHints", &HintPlayer::GetHints)
    .Method("CancelHint", &HintPlayer::CancelHint);
ENGINE_REGISTER(HintPlayerOldMechanic, "HintPlayerOldMechanic", "game::HintPlayerOldMechanic")
    .Base<engine::Behaviour>()
    .Field("hints", &HintPlayerOldMechanic::hints)
    .Method("TestNextHint", &HintPlayerOldMechanic::TestNextHint)
    .Method("GetHints", &HintPlayerOldMechanic::GetHints)
    .Method("CancelHint", &HintPlayerOldMechanic::CancelHint);

engine::Task<> LevelPlayer::Play() {
  scripting::Timeline& played = scripting::Require(timeline, *this, "timeline");
  co_await played.Play();
}

void LevelPlayer::StartPlay() { Play().Forget(); }

void LevelPlayer::Cancel() { scripting::Require(timeline, *this, "timeline").Cancel(); }

}  // namespace game
