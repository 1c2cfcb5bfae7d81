#pragma once

#include "engine/tasks/task.h"
#include "framework/presentation/base_scene_controller.h"
#include "game/scene/game_presenter.h"
#include "game/context/game_context.h"

namespace game {

// The controller of the game's one scene. Its entry runs the boot behind the splash.
class GameScene : public framework::BaseSceneControllerOf<GameContext, GamePresenter> {
 public:
  static constexpr int kSplashHideDelayMs = 1000;

  engine::Task<> RequestAssets() override;

 protected:
  void OnEnter() override;

 private:
  engine::Task<> EnterScene();
};

}  // namespace game
