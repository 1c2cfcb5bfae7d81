#include "screens/install/screen_presenter_factory.h"

#include "engine/ui/event_system.h"
#include "screens/gameplay/gameplay_view_presenter.h"
#include "screens/lose/lose_view_presenter.h"
#include "screens/pause/pause_view_presenter.h"
#include "screens/result/result_view_presenter.h"
#include "screens/select_level/select_level_presenter.h"
#include "screens/setting/setting_view_presenter.h"
#include "screens/splash/splash_view_presenter.h"
#include "screens/timer/timer_view_presenter.h"
#include "screens/unlock_level/unlock_level_presenter.h"
#include "screens/win/win_view_presenter.h"

namespace screens {

using P = game::IScreenPresenterFactory::Presenter;

P ScreenPresenterFactory::SplashViewPresenter(Scene s, Root r, Sp<game::IGameSession> gameSession) {
  return MakeScreen<screens::SplashViewPresenter>(s, r, std::move(gameSession));
}
P ScreenPresenterFactory::GameplayViewPresenter(Scene s, Root r, game::GameData*, Sp<framework::IAdAdapter>,
                                                framework::DialogManager*, Sp<game::CurrencyRepository>,
                                                Sp<game::ICurrencyConsumer>, Sp<game::ILevelRepository>,
                                                framework::IAsyncSubscriber*, Sp<game::IAnalyticTracker>,
                                                Sp<framework::ISaveManager>, Sp<framework::IAssetLoader>,
                                                framework::IAudioService*, Sp<framework::IConfigProvider>,
                                                framework::IAsyncPublisher*) {
  return MakeScreen<screens::GameplayViewPresenter>(s, r);
}
P ScreenPresenterFactory::SettingViewPresenter(Scene s, Root r, framework::IAudioService*, game::GameData*,
                                               Sp<framework::ISaveManager>, framework::IVibrationService*,
                                               Sp<framework::IAdAdapter>, framework::IAsyncPublisher*) {
  return MakeScreen<screens::SettingViewPresenter>(s, r);
}
P ScreenPresenterFactory::PauseViewPresenter(Scene s, Root r, framework::IAudioService*, game::GameData*,
                                             Sp<framework::ISaveManager>, framework::IVibrationService*,
                                             Sp<framework::IAdAdapter>, framework::DialogManager*,
                                             framework::IAsyncPublisher*) {
  return MakeScreen<screens::PauseViewPresenter>(s, r);
}
P ScreenPresenterFactory::SelectLevelPresenter(Scene s, Root r, Sp<game::ILevelRepository>, game::GameData*,
                                               framework::DialogManager*, framework::IAudioService*,
                                               Sp<framework::IAdAdapter>, framework::IAsyncPublisher*) {
  return MakeScreen<screens::SelectLevelPresenter>(s, r);
}
P ScreenPresenterFactory::WinViewPresenter(Scene s, Root r, game::GameData*, Sp<framework::IAdAdapter>,
                                           framework::DialogManager*, Sp<game::ICurrencyConsumer>,
                                           Sp<framework::ICollapsible>, Sp<framework::IConfigProvider>,
                                           game::LevelConfig*, framework::IAsyncPublisher*) {
  return MakeScreen<screens::WinViewPresenter>(s, r);
}
P ScreenPresenterFactory::TimerViewPresenter(Scene s, Root r, framework::IAudioService*,
                                             framework::DialogManager*, Sp<framework::IAdAdapter>,
                                             game::GameData*, Sp<framework::ISaveManager>,
                                             framework::IAsyncPublisher*) {
  return MakeScreen<screens::TimerViewPresenter>(s, r);
}
P ScreenPresenterFactory::LoseViewPresenter(Scene s, Root r, game::GameData*, Sp<framework::IAdAdapter>,
                                            framework::DialogManager*, Sp<framework::ICollapsible>,
                                            Sp<framework::IConfigProvider>, framework::IAsyncPublisher*) {
  return MakeScreen<screens::LoseViewPresenter>(s, r);
}
P ScreenPresenterFactory::ResultViewPresenter(Scene s, Root r, framework::IAudioService*) {
  return MakeScreen<screens::ResultViewPresenter>(s, r);
}
P ScreenPresenterFactory::UnlockLevelPresenter(Scene s, Root r, game::GameData*, Sp<framework::IAdAdapter>,
                                               Sp<game::ILevelRepository>, framework::IAudioService*,
                                               framework::IAsyncPublisher*, framework::DialogManager*) {
  return MakeScreen<screens::UnlockLevelPresenter>(s, r);
}

void Install() {
  engine::UI::ConnectFingers();
  game::BootServices::SetScreens(std::make_shared<ScreenPresenterFactory>());
}

}  // namespace screens
