/*
 * Registers the level player and both hint players with the engine's type registry, so that their
 * listed fields and methods can be found by name, and runs a level's script by handing play and
 * cancel to its timeline.
 */
#include "game/levels/level_player.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "scripting/core/step_errors.h"

namespace game {

ENGINE_REGISTER(LevelPlayer)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(timeline))
    .Method("StartPlay", &LevelPlayer::StartPlay)
    .Method("Cancel", &LevelPlayer::Cancel);
ENGINE_REGISTER(HintPlayer)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(hints))
    .Method("TestNextHint", &HintPlayer::TestNextHint)
    .Method("GetHints", &HintPlayer::GetHints)
    .Method("CancelHint", &HintPlayer::CancelHint);
ENGINE_REGISTER(HintPlayerOldMechanic)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(hints))
    .Method("TestNextHint", &HintPlayerOldMechanic::TestNextHint)
    .Method("GetHints", &HintPlayerOldMechanic::GetHints)
    .Method("CancelHint", &HintPlayerOldMechanic::CancelHint);

engine::Task<> LevelPlayer::Play() {
  // Checked inside the coroutine, so anything thrown here reaches the caller through the task.
  scripting::Timeline& played = scripting::Require(timeline, *this);
  co_await played.Play();
}

// Gives the caller no task; code that must know how the script ends awaits Play instead.
void LevelPlayer::StartPlay() { Play().Forget(); }

void LevelPlayer::Cancel() { scripting::Require(timeline, *this).Cancel(); }

}  // namespace game
