#include "screens/splash/splash_view_presenter.h"

namespace screens {

SplashViewPresenter::SplashViewPresenter(framework::BaseScenePresenter* scenePresenter,
                                         engine::Transform* transform,
                                         std::shared_ptr<game::IGameSession> gameSession)
    : ScreenShell(scenePresenter, transform, kName),
      timing_(std::make_shared<game::NullSplashViewPresenter>(scenePresenter, transform,
                                                              std::move(gameSession))) {}

engine::Task<> SplashViewPresenter::Load(engine::Task<> initConfigTask, engine::Task<> initializeTask,
                                         game::GameContext& context) {
  // The timing presenter is never shown: it only moves the progress.
  std::shared_ptr<game::NullSplashViewPresenter> timing = timing_;
  engine::Task<> load = timing->Load(std::move(initConfigTask), std::move(initializeTask), context);
  co_await load;
}

}  // namespace screens
