#pragma once

#include <memory>

#include "game/context/boot_services.h"

namespace screens {

// The game's screen presenters, as the boot makes them.
class ScreenPresenterFactory final : public game::IScreenPresenterFactory {
 public:
  Presenter SplashViewPresenter(Scene scenePresenter, Root transform, game::GameContext& context) override;
  Presenter GameplayViewPresenter(Scene scenePresenter, Root transform, game::GameContext& context) override;
  Presenter SettingViewPresenter(Scene scenePresenter, Root transform, game::GameContext& context) override;
  Presenter PauseViewPresenter(Scene scenePresenter, Root transform, game::GameContext& context) override;
  Presenter SelectLevelPresenter(Scene scenePresenter, Root transform, game::GameContext& context) override;
  Presenter WinViewPresenter(Scene scenePresenter, Root transform, game::GameContext& context) override;
  Presenter TimerViewPresenter(Scene scenePresenter, Root transform, game::GameContext& context) override;
  Presenter LoseViewPresenter(Scene scenePresenter, Root transform, game::GameContext& context) override;
  Presenter ResultViewPresenter(Scene scenePresenter, Root transform, game::GameContext& context) override;
  Presenter UnlockLevelPresenter(Scene scenePresenter, Root transform, game::GameContext& context) override;
};

// Installs the screens through the boot services (the game's composition calls it); fingers reach
// the interface from then on.
void Install();

}  // namespace screens
