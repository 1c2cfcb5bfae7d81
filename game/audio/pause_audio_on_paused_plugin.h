#pragma once

#include "engine/core/ref.h"
#include "framework/plugins/disposable_bag.h"
#include "framework/plugins/plugin.h"
#include "game/services/game_context_services.h"
#include "game/records/records.h"

namespace game {

// Silences both buses while the application is paused and restores the player's switches when it
// comes back.
class PauseAudioOnPausedPlugin : public framework::MonoPlugin {
 public:
  // Content field: the game context.
  engine::Ref<IGameContextServices> gameContext;

  engine::Task<> Install() override;
  engine::Task<> Uninstall() override;
  engine::Task<> Begin() override;
  engine::Task<> End() override;

  engine::Task<> GamePausedHandler(GamePaused record, engine::CancellationToken token);
  engine::Task<> GameResumedHandler(GameResumed record, engine::CancellationToken token);

  const framework::DisposableBag& disposableBag() const { return disposableBag_; }

 private:
  framework::DisposableBag disposableBag_;
};

}  // namespace game
