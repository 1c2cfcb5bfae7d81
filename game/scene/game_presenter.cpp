/*
 * Boots the game behind a splash screen, creates the screen presenters once the services are
 * ready, and ties plugins to the life of the context. StartLoadingScene hands the context's
 * configuration and service tasks to the splash, waits for it, then publishes the end of the boot
 * and calls InitPresenters. GamePluginInstaller waits separately until the context reports itself
 * initialised before it installs and begins its plugins.
 */
#include "game/scene/game_presenter.h"

#include <fmt/format.h>

#include <functional>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "game/context/boot_services.h"
#include "game/context/game_context.h"
#include "game/context/null_boot_services.h"
#include "game/records/records.h"
#include "game/scene/game_scene.h"

namespace game {

ENGINE_REGISTER(GamePresenter).Base<framework::BaseScenePresenter>();
ENGINE_REGISTER(GamePluginInstaller)
    .Base<framework::MonoPluginInstaller>()
    .Fields(ENGINE_FIELDS(gameContext, persistent));

GameContext* GamePresenter::Context() const {
  // Null while there is no scene controller; StartLoadingScene treats a null context as fatal.
  GameScene* scene = SceneController();
  return scene != nullptr ? scene->Context() : nullptr;
}

engine::Task<> GamePresenter::StartLoadingScene() {
  GameContext* context = Context();
  if (context == nullptr) throw std::logic_error("GamePresenter: the scene has no game context");

  std::shared_ptr<framework::BaseViewPresenter> splash =
      BootServices::Screens().SplashViewPresenter(this, Transform(), *context);
  // Registered before it is shown, and under the same id as the screens that follow, so
  // FindPresenter can reach it.
  AddViewPresenter(splash, kPresenterId);
  splash->Show();

  // Both tasks are created before either is awaited, so the splash can follow the two together.
  engine::Task<> initConfigTask = context->InitConfigService();
  engine::Task<> initializeTask = context->InitServices();
  // A splash that lacks the loading role must not block the boot: the same two tasks are then
  // awaited directly.
  if (auto* loader = dynamic_cast<ISplashPresenter*>(splash.get())) {
    engine::Task<> load = loader->Load(initConfigTask, initializeTask, *context);
    co_await load;
  } else {
    engine::Log::Error("GamePresenter: the splash presenter cannot load; waiting for the start-up alone");
    engine::Task<> both = engine::Tasks::WhenAll(initConfigTask, initializeTask);
    co_await both;
  }

  // Not awaited, so the screens are created without waiting for subscribers to finish.
  context->EventPublisher()->PublishAsync(BootGameCompleted{}).Forget();
  InitPresenters(*context);
  const ILevelRepository* levels = context->LevelRepository();
  // The splash is also among the presenters, hence the minus one: ten registered presenters are
  // reported as nine screens.
  PlayerView::Show(fmt::format("Boot complete at {:.2f} s: session {}, {} levels, {} screens ready",
                               engine::Time::unscaledTimeAsDouble(), context->GameSession()->SessionCount(),
                               levels != nullptr ? levels->LevelNumber() : 0, Presenters().size() - 1));
}

void GamePresenter::InitPresenters(GameContext& c) {
  IScreenPresenterFactory& screens = BootServices::Screens();
  using Make = IScreenPresenterFactory::Presenter (IScreenPresenterFactory::*)(
      IScreenPresenterFactory::Scene, IScreenPresenterFactory::Root, GameContext&);
  // The screens are registered in the order of this table, and FindPresenter returns the first
  // match, so the order matters if two presenters ever share a role.
  static constexpr Make kScreens[] = {
      &IScreenPresenterFactory::GameplayViewPresenter, &IScreenPresenterFactory::SettingViewPresenter,
      &IScreenPresenterFactory::PauseViewPresenter,    &IScreenPresenterFactory::SelectLevelPresenter,
      &IScreenPresenterFactory::WinViewPresenter,      &IScreenPresenterFactory::TimerViewPresenter,
      &IScreenPresenterFactory::LoseViewPresenter,     &IScreenPresenterFactory::ResultViewPresenter,
      &IScreenPresenterFactory::UnlockLevelPresenter};
  // A factory method that returns null leaves its screen out, and searches for that role then find
  // nothing.
  for (Make make : kScreens)
    if (std::shared_ptr<framework::BaseViewPresenter> presenter = (screens.*make)(this, Transform(), c))
      AddViewPresenter(std::move(presenter), kPresenterId);
}

// ---- plugin installer ----

void GamePluginInstaller::Awake() {
  MonoPluginInstaller::Awake();
  // A persistent installer outlives a scene change together with its plugins, which is why
  // OnDestroy does not shut them down for it.
  if (persistent) engine::Object::DontDestroyOnLoad(gameObject());
  InstallWhenReady().Forget();
}

void GamePluginInstaller::OnDestroy() {
  if (!persistent) Shutdown().Forget();
}

engine::Task<> GamePluginInstaller::InstallWhenReady() {
  // A local reference, so falling back on the running context leaves the content field as it was
  // set.
  engine::Ref<GameContext> context = gameContext;
  if (!context) {
    engine::Log::Error("GamePluginInstaller on \"" + name() +
                       "\": no gameContext; using the running context");
    context = dynamic_cast<GameContext*>(framework::BaseContext::Instance());
  }
  // With no context at all the condition cannot become true, and Install is not reached.
  std::function<bool()> ready = [context] { return context && context->IsInitialized(); };
  engine::Task<> wait = engine::Tasks::WaitUntil(ready);
  co_await wait;
  // Destroyed while it waited: its plugins go with it, uninstalled.
  if (IsDestroyed()) co_return;
  // Install has to complete before Begin starts; Shutdown undoes the two in reverse, End first and
  // then Uninstall.
  engine::Task<> install = Install();
  co_await install;
  engine::Task<> begin = Begin();
  co_await begin;
}

engine::Task<> GamePluginInstaller::Shutdown() {
  engine::Task<> end = End();
  co_await end;
  engine::Task<> uninstall = Uninstall();
  co_await uninstall;
}

}  // namespace game
