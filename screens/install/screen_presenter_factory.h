#pragma once

#include <memory>

#include "game/context/boot_services.h"

namespace screens {

// The game's screen presenters, as the boot makes them.
class ScreenPresenterFactory final : public game::IScreenPresenterFactory {
 public:
  Presenter SplashViewPresenter(Scene scenePresenter, Root transform,
                                Sp<game::IGameSession> gameSession) override;
  Presenter GameplayViewPresenter(Scene, Root, game::GameData*, Sp<framework::IAdAdapter>,
                                  framework::DialogManager*, Sp<game::CurrencyRepository>,
                                  Sp<game::ICurrencyConsumer>, Sp<game::ILevelRepository>,
                                  framework::IAsyncSubscriber*, Sp<game::IAnalyticTracker>,
                                  Sp<framework::ISaveManager>, Sp<framework::IAssetLoader>,
                                  framework::IAudioService*, Sp<framework::IConfigProvider>,
                                  framework::IAsyncPublisher*) override;
  Presenter SettingViewPresenter(Scene, Root, framework::IAudioService*, game::GameData*,
                                 Sp<framework::ISaveManager>, framework::IVibrationService*,
                                 Sp<framework::IAdAdapter>, framework::IAsyncPublisher*) override;
  Presenter PauseViewPresenter(Scene, Root, framework::IAudioService*, game::GameData*,
                               Sp<framework::ISaveManager>, framework::IVibrationService*,
                               Sp<framework::IAdAdapter>, framework::DialogManager*,
                               framework::IAsyncPublisher*) override;
  Presenter SelectLevelPresenter(Scene, Root, Sp<game::ILevelRepository>, game::GameData*,
                                 framework::DialogManager*, framework::IAudioService*,
                                 Sp<framework::IAdAdapter>, framework::IAsyncPublisher*) override;
  Presenter WinViewPresenter(Scene, Root, game::GameData*, Sp<framework::IAdAdapter>,
                             framework::DialogManager*, Sp<game::ICurrencyConsumer>,
                             Sp<framework::ICollapsible>, Sp<framework::IConfigProvider>, game::LevelConfig*,
                             framework::IAsyncPublisher*) override;
  Presenter TimerViewPresenter(Scene, Root, framework::IAudioService*, framework::DialogManager*,
                               Sp<framework::IAdAdapter>, game::GameData*, Sp<framework::ISaveManager>,
                               framework::IAsyncPublisher*) override;
  Presenter LoseViewPresenter(Scene, Root, game::GameData*, Sp<framework::IAdAdapter>,
                              framework::DialogManager*, Sp<framework::ICollapsible>,
                              Sp<framework::IConfigProvider>, framework::IAsyncPublisher*) override;
  Presenter ResultViewPresenter(Scene, Root, framework::IAudioService*) override;
  Presenter UnlockLevelPresenter(Scene, Root, game::GameData*, Sp<framework::IAdAdapter>,
                                 Sp<game::ILevelRepository>, framework::IAudioService*,
                                 framework::IAsyncPublisher*, framework::DialogManager*) override;
};

// Installs the screens through the boot services (the game's composition calls it); fingers reach
// the interface from then on.
void Install();

}  // namespace screens
