/*
 * Builds the game's screen presenters on demand and hands them to the boot as one factory object.
 * Each method receives the scene presenter, the root transform and the game context, picks from
 * the context what that screen's constructor takes, and returns the result of MakeScreen. Some
 * screens get the whole context, others only single services. Install puts the factory in place,
 * so it has to run before a screen is requested through the boot services.
 */
#include "screens/install/screen_presenter_factory.h"

#include "engine/ui/event_system.h"
#include "game/context/game_context.h"
#include "screens/gameplay/gameplay_view_presenter.h"
#include "screens/lose/lose_view_presenter.h"
#include "screens/pause/pause_view_presenter.h"
#include "screens/result/result_view_presenter.h"
#include "screens/select_level/select_level_presenter.h"
#include "screens/setting/setting_view_presenter.h"
#include "screens/splash/splash_view_presenter.h"
#include "screens/timer/timer_view_presenter.h"
#include "screens/unlock/unlock_level_presenter.h"
#include "screens/win/win_view_presenter.h"

namespace screens {

using P = game::IScreenPresenterFactory::Presenter;

// Inside these members the plain class name finds the factory method of the same name, so the
// presenter type needs its screens:: prefix.
P ScreenPresenterFactory::SplashViewPresenter(Scene s, Root r, game::GameContext& context) {
  return MakeScreen<screens::SplashViewPresenter>(s, r, context.GameSession());
}
// The context stays unnamed because this constructor takes only the scene presenter and the
// transform; the overlay declares its own Game() to reach it.
P ScreenPresenterFactory::GameplayViewPresenter(Scene s, Root r, game::GameContext&) {
  return MakeScreen<screens::GameplayViewPresenter>(s, r);
}
P ScreenPresenterFactory::SettingViewPresenter(Scene s, Root r, game::GameContext& context) {
  // The services are matched to the constructor's parameters by position, so a change in its order
  // must be repeated here.
  return MakeScreen<screens::SettingViewPresenter>(s, r, context.AudioService(), context.GameData(),
                                                   context.SaveManager(), context.VibrationService(),
                                                   context.Ads(), context.EventPublisher());
}
P ScreenPresenterFactory::PauseViewPresenter(Scene s, Root r, game::GameContext& context) {
  return MakeScreen<screens::PauseViewPresenter>(s, r, context);
}
P ScreenPresenterFactory::SelectLevelPresenter(Scene s, Root r, game::GameContext& context) {
  return MakeScreen<screens::SelectLevelPresenter>(s, r, context);
}
P ScreenPresenterFactory::WinViewPresenter(Scene s, Root r, game::GameContext& context) {
  return MakeScreen<screens::WinViewPresenter>(s, r, context);
}
P ScreenPresenterFactory::TimerViewPresenter(Scene s, Root r, game::GameContext& context) {
  return MakeScreen<screens::TimerViewPresenter>(s, r, context.AudioService(), context.DialogManager(),
                                                 context.Ads(), context.GameData(), context.SaveManager(),
                                                 context.EventPublisher());
}
P ScreenPresenterFactory::LoseViewPresenter(Scene s, Root r, game::GameContext& context) {
  return MakeScreen<screens::LoseViewPresenter>(s, r, context);
}
P ScreenPresenterFactory::ResultViewPresenter(Scene s, Root r, game::GameContext& context) {
  return MakeScreen<screens::ResultViewPresenter>(s, r, context.AudioService());
}
P ScreenPresenterFactory::UnlockLevelPresenter(Scene s, Root r, game::GameContext& context) {
  return MakeScreen<screens::UnlockLevelPresenter>(s, r, context);
}

void Install() {
  engine::UI::ConnectFingers();
  // The factory has no data members, so sharing one instance carries nothing over from one screen
  // to the next.
  game::BootServices::SetScreens(std::make_shared<ScreenPresenterFactory>());
}

}  // namespace screens
