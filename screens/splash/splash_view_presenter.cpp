/*
 * Carries the boot's loading bar from 0 to 1 and holds it back for the start-up tasks. Load awaits
 * its stages in turn: to 20% with the config task, a pause and the loading music, to 80% with the
 * initialize task, then a short run to full. FillTo tweens loadingProgress through SetProgress,
 * which also updates the view.
 */
#include "screens/splash/splash_view_presenter.h"

#include <fmt/format.h>

#include <string>

#include "engine/runtime/time.h"
#include "engine/tasks/tasks.h"
#include "engine/tween/tweens.h"
#include "game/context/config_keys.h"
#include "game/context/game_context.h"
#include "game/context/null_boot_services.h"
#include "platform/device/device.h"
#include "screens/core/screen_views.h"
#include "screens/splash/splash_view.h"

namespace screens {

SplashViewPresenter::SplashViewPresenter(framework::BaseScenePresenter* scenePresenter,
                                         engine::Transform* transform,
                                         std::shared_ptr<game::IGameSession> gameSession)
    : ScreenShell(scenePresenter, transform, kName), gameSession_(std::move(gameSession)) {}

void SplashViewPresenter::AddViews() {
  if (PlaceView(Transform(), kViewAddress, ScreenLayer::FullScreen) == nullptr) return;
  view_ = AddView<SplashView>("default", true);
}

// The value is kept even when no view was placed, so loading runs to its end without a bar.
void SplashViewPresenter::SetProgress(float value) {
  loadingProgress = value;
  if (view_ != nullptr) view_->SetLoadingPercentage(value);
}

engine::Task<> SplashViewPresenter::FillTo(float to, float seconds) {
  // The presenter may go with its scene while the bar still moves.
  std::weak_ptr<BaseViewPresenter> weak = weak_from_this();
  // The tween starts from the current progress, so stages join without a jump. Both callbacks test
  // the weak pointer before they touch this.
  engine::TweenHandle tween =
      engine::Tweens::To([weak, this] { return weak.expired() ? 0.f : loadingProgress; },
                         [weak, this](float v) {
                           if (!weak.expired()) SetProgress(v);
                         },
                         to, seconds);
  co_await tween.AwaitCompletion();
}

engine::Task<> SplashViewPresenter::Load(engine::Task<> initConfigTask, engine::Task<> initializeTask,
                                         game::GameContext& context) {
  std::string marks;
  // Adds one entry per stage, such as "20% at 2.10 s", with a comma before all but the first.
  auto mark = [this, &marks] {
    marks += fmt::format("{}{:.0f}% at {:.2f} s", marks.empty() ? "" : ", ", loadingProgress * 100.f,
                         engine::Time::unscaledTimeAsDouble());
  };
  engine::Task<> first = FillTo(0.2f, 1.f);
  // The stage lasts as long as the slower of the two: a quick task still waits for the bar, and a
  // slow one leaves it standing at 20%.
  engine::Task<> firstDone = engine::Tasks::WhenAll(first, initConfigTask);
  co_await firstDone;
  mark();
  engine::Task<> pause = engine::Tasks::Delay(1000);
  co_await pause;
  if (framework::IAudioService* audio = context.AudioService()) audio->PlaySound("BgMusic_Loading");
  float seconds = 1.f;
  // The config is read here, after its task has ended. The editor fills in 1 s; elsewhere a later
  // session with IsShowAOA on takes 10 s, and a first session or one with it off takes 6 s. A
  // missing game session counts as a later one.
  if (!platform::Device::IsEditor()) {
    const bool firstSession = gameSession_ && gameSession_->IsFirstSession();
    const bool showAoa =
        context.Config() != nullptr && context.Config()->GetValue(game::ConfigKey::IsShowAOA)->Boolean();
    seconds = !firstSession && showAoa ? 10.f : 6.f;
  }
  engine::Task<> second = FillTo(0.8f, seconds);
  engine::Task<> secondDone = engine::Tasks::WhenAll(second, initializeTask);
  co_await secondDone;
  mark();
  engine::Task<> last = FillTo(1.f, 0.3f);
  co_await last;
  mark();
  game::PlayerView::Show("Loading progress: " + marks);
}

}  // namespace screens
