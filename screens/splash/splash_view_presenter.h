#pragma once

#include <memory>

#include "game/context/null_boot_services.h"
#include "screens/core/screen_shell.h"

namespace screens {

// The loading screen of the boot. Until it has its view, its progress runs the null splash's timing.
class SplashViewPresenter final : public ScreenShell, public game::ISplashPresenter {
 public:
  static constexpr const char* kName = "SplashViewPresenter";
  SplashViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform,
                      std::shared_ptr<game::IGameSession> gameSession);

  engine::Task<> Load(engine::Task<> initConfigTask, engine::Task<> initializeTask,
                      game::GameContext& context) override;

 private:
  std::shared_ptr<game::NullSplashViewPresenter> timing_;
};

}  // namespace screens
