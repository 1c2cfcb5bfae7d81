#pragma once

#include <memory>

#include "game/context/boot_services.h"
#include "game/context/game_session.h"
#include "screens/core/screen_shell.h"

namespace screens {

class SplashView;

// The loading screen of the boot: its bar advances in three stages, the first two each joined to
// one of the two start-up tasks.
class SplashViewPresenter final : public ScreenShell, public game::ISplashPresenter {
 public:
  static constexpr const char* kName = "SplashViewPresenter";
  static constexpr const char* kViewAddress = "screens/SplashView";
  SplashViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform,
                      std::shared_ptr<game::IGameSession> gameSession);

  // Ends when the bar is full; a failing task ends it with its failure where its stage waits.
  engine::Task<> Load(engine::Task<> initConfigTask, engine::Task<> initializeTask,
                      game::GameContext& context) override;

  float LoadingProgress() const { return loadingProgress; }
  SplashView* View() const { return view_; }

 protected:
  void AddViews() override;

 private:
  // Moves the bar to `to` over `seconds` with the default ease.
  engine::Task<> FillTo(float to, float seconds);
  void SetProgress(float value);

  std::shared_ptr<game::IGameSession> gameSession_;
  SplashView* view_ = nullptr;
  float loadingProgress = 0.f;
};

}  // namespace screens
