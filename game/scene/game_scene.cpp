#include "game/scene/game_scene.h"

#include "engine/core/type_registry.h"
#include "engine/tasks/tasks.h"
#include "game/context/boot_services.h"

namespace game {

ENGINE_REGISTER(GameScene).Base<framework::BaseSceneController>();

engine::Task<> GameScene::RequestAssets() { co_return; }

void GameScene::OnEnter() {
  BaseSceneControllerOf::OnEnter();
  EnterScene().Forget();
}

engine::Task<> GameScene::EnterScene() {
  GamePresenter* presenter = ScenePresenter();
  if (presenter == nullptr) {
    engine::Log::Error("GameScene: no scene presenter, so the game cannot boot");
    co_return;
  }
  engine::Task<> boot = presenter->StartLoadingScene();
  co_await boot;
  engine::Task<> delay = engine::Tasks::Delay(kSplashHideDelayMs);
  co_await delay;
  if (GamePresenter* p = ScenePresenter())
    if (auto* splash = p->FindPresenter<ISplashPresenter>())
      if (auto* view = dynamic_cast<framework::BaseViewPresenter*>(splash)) view->Hide();
}

}  // namespace game
