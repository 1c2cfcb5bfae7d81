/*
 * Runs the game scene: boots it through the presenter, then starts, replays, skips, clears and
 * completes levels in answer to broadcast messages. PlayLevel chooses the current and next level,
 * and StartNewLevel loads, spawns and plays the prefab. A win passes through LevelCompleteHandler
 * and UpdateLevelProgress, which store the progress before the completion is announced. The
 * handlers share currentLevel_, nextLevel_ and levelRoot_; a null levelRoot_ means that no level
 * is spawned. Several handlers start a coroutine without waiting for it, so state they depend on
 * must be set before its first wait.
 */
#include "game/scene/game_scene.h"

#include <fmt/format.h>

#include "engine/core/type_registry.h"
#include "engine/input/touch.h"
#include "engine/log/log.h"
#include "engine/runtime/time.h"
#include "engine/tasks/tasks.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service.h"
#include "framework/services/service_locator.h"
#include "game/analytics/loggable_actions.h"
#include "game/context/boot_services.h"
#include "game/context/null_boot_services.h"
#include "game/scene/rate_dialog.h"
#include "platform/analytics/analytics_sdk.h"

namespace game {

namespace names = framework::MessageNames;
using framework::Messenger;

ENGINE_REGISTER(GameScene).Base<framework::BaseSceneController>();

namespace {

constexpr const char* kPlayLevelTag = "PlayLevelHandler";
constexpr const char* kUpdateProgressTag = "UpdateLevelProgress";

}  // namespace

engine::Event<int>& GameScene::OnLevelSpawned() {
  // A function-local static, so the event is shared by all GameScene objects and can be subscribed
  // to before one exists.
  static engine::Event<int> event;
  return event;
}

// Nothing is requested up front; level prefabs are loaded one by one through levelLoader_.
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
  // The screens and services used below are ready only after this completes, so nothing else in
  // the entry may move above it.
  engine::Task<> boot = presenter->StartLoadingScene();
  co_await boot;

  GameContext* context = Context();
  if (context == nullptr) throw std::logic_error("GameScene: no game context");
  // Advertising is optional: without the service both adapters stay null, and each use below tests
  // its own.
  const std::shared_ptr<framework::IAdAdapter>& ads = context->Ads();
  std::shared_ptr<framework::IBannerAdapter> banner = ads ? ads->Banner() : nullptr;
  std::shared_ptr<framework::IInterstitialAdapter> interstitial = ads ? ads->Interstitial() : nullptr;
  // Only loads the banner; BannerLoadSucceededHandler decides whether a level is in play for it to
  // be shown with.
  if (banner)
    banner->Load(framework::AdPlacement("Bottom"), framework::BannerSize::Adaptive,
                 framework::BannerPosition::Bottom);
  if (framework::IAudioService* audio = context->AudioService()) audio->StopSound("BgMusic_Loading");
  // The adapters may be shared beyond this scene: the scene's listeners go with the scene.
  engine::LifetimeScope& scope = untilDestroyed();
  // Both ways an interstitial can end are followed, because the level completion waits for one of
  // them.
  if (interstitial) {
    scope.Listen(interstitial->OnClosed, this, &GameScene::InterstitialClosedHandler);
    scope.Listen(interstitial->OnShowFailed, this, &GameScene::InterstitialShowFailedHandler);
  }
  if (banner) scope.Listen(banner->OnLoadSucceeded, this, &GameScene::BannerLoadSucceededHandler);
  if (GameData* data = context->GameData(); data != nullptr && !data->IsConnectedInternet())
    BootServices::OfflineAds().ShowBanner();
  scope.Listen(engine::TouchInput::OnFingerDown, this, &GameScene::OnFingerDown);
  // No wait lies between this call and the creation of levelLoader_, which PlayLevel uses without
  // a test.
  AddListeners();
  // Held weakly so that the loader does not keep the repository alive. The address is looked up at
  // each call, and an unknown id or a repository that is gone gives no address.
  std::weak_ptr<ILevelRepository> repository = context->LevelRepositoryShared();
  levelLoader_ = std::make_unique<AddressableLevelLoader>(
      [repository](const std::string& id) -> std::optional<std::string> {
        std::shared_ptr<ILevelRepository> levels = repository.lock();
        if (!levels) return std::nullopt;
        std::shared_ptr<LevelRuntime> level = levels->GetById(id);
        if (!level) return std::nullopt;
        return level->PrefabAddress();
      });
  sequenceActionLogger_ = BootServices::Analytics().CreateSequenceActionLogger();

  // A first session goes straight into the top level; later sessions get the level select screen
  // further down.
  const bool firstSession = context->GameSession() && context->GameSession()->IsFirstSession();
  if (firstSession && context->GameData() != nullptr) {
    // Saves asked for within this block are merged into one when it ends.
    SaveOnce once(*this);
    // Comes before LogLevelStart because the start record is built from currentLevel_, which
    // PlayLevel sets.
    PlayLevelHandler(context->GameData()->LevelTop());
    LogLevelStart(StartLevelLocation::home);
  }
  // The splash stays up during this delay, so a level started just above is covered while it
  // begins to load.
  engine::Task<> delay = engine::Tasks::Delay(kSplashHideDelayMs);
  co_await delay;
  if (auto* splash = dynamic_cast<framework::BaseViewPresenter*>(Screen<ISplashPresenter>())) splash->Hide();
  if (!firstSession) {
    if (framework::BaseViewPresenter* select = ScreenView<ISelectLevelScreen>()) select->Show();
    if (GameData* data = context->GameData())
      PlayerView::Show(fmt::format("Level select shows: top level {}, last completed {}, win streak {}",
                                   data->LevelTop(), data->LastCompletedLevelOrder(), data->WinStreak()));
  }
  // Reached only when the whole entry ran through; the early return for a missing presenter leaves
  // it unset.
  entryCompleted_ = true;
}

void GameScene::AddListeners() {
  // These subscriptions end with the scene object, so no message can call a handler on a destroyed
  // scene.
  engine::LifetimeScope& scope = untilDestroyed();
  scope.Listen(names::LevelWin, this, &GameScene::LevelCompleteHandler);
  scope.Listen(names::PlayAgain, this, &GameScene::PlayAgain);
  scope.Listen(names::ClearLevel, this, &GameScene::ClearLevelHandler);
  scope.Listen(names::PlayLevel, this, &GameScene::PlayLevelHandler);
  scope.Listen(names::Hint, this, &GameScene::HintHandler);
  scope.Listen(names::SkipLevel, this, &GameScene::SkipHandler);
  scope.Listen(names::AddTime, this, &GameScene::AddTotalLevelTime);
  scope.Listen(names::LogEventPlayLevel, this, &GameScene::LogLevelStart);
  scope.Listen(names::LogEventEndLevel, this, &GameScene::LogLevelEnd);
  scope.Listen(names::StopStopwatch, this, &GameScene::StopStopwatchHandler);
  scope.Listen(names::PauseStopwatch, this, &GameScene::PauseStopwatchHandler);
  scope.Listen(names::ResumeStopwatch, this, &GameScene::ResumeWatchHandler);
  // The dialog's listeners live in a scope of their own, because ShowRate renews them at each
  // show; this ends the last set with the scene.
  scope.OnEnd([this] { rateDialog_.End(); });
}

GameScene::SaveOnce::~SaveOnce() {
  // Only the outermost batch writes. With two nested batches the count goes from 2 to 1 and
  // returns, then from 1 to 0 and saves once, and only if something asked for a save in between.
  if (--scene_.saveBatch_ > 0 || !scene_.savePending_) return;
  // Cleared before saving; the count is 0 by now, so this call of Save writes instead of marking
  // itself pending again.
  scene_.savePending_ = false;
  scene_.Save();
}

void GameScene::Save() const {
  // Inside a SaveOnce batch the request is only remembered, and the destructor carries it out.
  if (saveBatch_ > 0) {
    savePending_ = true;
    return;
  }
  if (GameContext* context = Context())
    if (const auto& save = context->SaveManager()) save->Save();
}

// ---- small handlers ----

void GameScene::BannerLoadSucceededHandler(framework::AdPlacement) {
  // Loading may finish at any time, so the banner is shown only while a level is set and not yet
  // completed.
  if (!currentLevel_ || isLevelCompleted_) return;
  if (GameContext* context = Context())
    if (context->Ads())
      if (auto banner = context->Ads()->Banner()) banner->Show();
}

void GameScene::InterstitialClosedHandler(framework::AdPlacement) {
  // Closings of ads that ShowLevelCompleteInterstitial did not start are ignored. The flag is
  // cleared before going on, so a second closing event does not announce the level's end again.
  if (!showInterstitial_) return;
  showInterstitial_ = false;
  ShowLevelComplete();
}

void GameScene::InterstitialShowFailedHandler(framework::AdPlacement placement, framework::AdError error) {
  engine::Log::Error(fmt::format("{} {} {}", error.Placement.ToString(), framework::ToString(error.ErrorCode),
                                 error.Message));
  // A failed show continues exactly like a closed ad; otherwise the player would be left waiting
  // for a completion that never comes.
  InterstitialClosedHandler(std::move(placement));
}

void GameScene::ShowLevelCompleteInterstitial() {
  GameContext* context = Context();
  if (context == nullptr || !context->Ads()) return;
  std::shared_ptr<framework::IInterstitialAdapter> interstitial = context->Ads()->Interstitial();
  if (!interstitial) return;
  // Set before Show, so that a failure reported from within that call is already accepted by the
  // handler.
  showInterstitial_ = true;
  BootServices::AppOpenAds().SetResumeFromAds(true);
  interstitial->Show(framework::AdPlacement("LevelComplete"));
}

void GameScene::GetActionLogger(const std::vector<engine::Ref<scripting::VisualAction>>& visualActions) {
  if (sequenceActionLogger_) sequenceActionLogger_->SetActions(visualActions);
}

void GameScene::HintHandler() {
  // Ignored between levels and for levels without a HintPlayer.
  if (!levelRoot_ || !hintPlayer_) return;
  hintPlayer_->ShowNextHint().Forget();
}

void GameScene::SkipHandler() { SkipLevel(); }

// ---- level start and clean-up ----

void GameScene::PlayLevelHandler(int levelOrder) { PlayLevel(levelOrder).Forget(); }

engine::Task<> GameScene::PlayLevel(int levelOrder) {
  GameContext* context = Context();
  if (context == nullptr || context->LevelRepository() == nullptr || context->GameData() == nullptr)
    throw std::logic_error("GameScene: a level was asked for before the services exist");
  ILevelRepository* levels = context->LevelRepository();
  // An order the list lacks is refused before anything is touched: the level in play goes on.
  std::shared_ptr<LevelRuntime> current = levels->GetByOrder(levelOrder);
  // A missing next level refuses the start too, because StartNewLevel dereferences both.
  std::shared_ptr<LevelRuntime> next = current ? levels->GetNextLevel(levelOrder) : nullptr;
  if (!current || !next) {
    engine::Log::Error(fmt::format("[{}] No level of order {} in the level list", kPlayLevelTag, levelOrder));
    co_return;
  }
  // After SkipLevel or ClearLevelHandler the root is already null and the prefab released, so this
  // block does not release it a second time.
  if (levelRoot_) {
    if (currentLevel_) levelLoader_->Release(currentLevel_->Id());
    CleanCurrentLevel();
  }
  currentLevel_ = current;
  nextLevel_ = next;
  // The chosen order is stored and saved before the prefab loads, so the file names this level
  // even if loading fails.
  context->GameData()->SetCurrentLevelOrder(levelOrder);
  Save();
  if (context->CanMonitorInternet())
    if (framework::IInternetMonitor* monitor = context->InternetMonitor()) monitor->StartMonitor();
  engine::Log::Error(
      fmt::format("[{}] Current Level: {} {}", kPlayLevelTag, current->Order(), current->PrefabAddress()));
  engine::Log::Error(
      fmt::format("[{}] Next Level: {} {}", kPlayLevelTag, next->Order(), next->PrefabAddress()));
  engine::Task<> start = StartNewLevel(current, next);
  co_await start;
}

void GameScene::PlayAgain() { PlayLevelAgain().Forget(); }

engine::Task<> GameScene::PlayLevelAgain() {
  GameContext* context = Context();
  if (context == nullptr || !currentLevel_) co_return;
  // The prefab is not released here, unlike in PlayLevel, since the same level is loaded again at
  // once.
  if (levelRoot_) CleanCurrentLevel();
  const int order = currentLevel_->Order();
  // Both levels are looked up again by order, so the replay follows the level list as it now
  // stands.
  std::shared_ptr<LevelRuntime> current = context->LevelRepository()->GetByOrder(order);
  std::shared_ptr<LevelRuntime> next = context->LevelRepository()->GetNextLevel(order);
  if (!current || !next) co_return;
  currentLevel_ = current;
  nextLevel_ = next;
  context->GameData()->SetCurrentLevelOrder(order);
  Save();
  engine::Log::Error(
      fmt::format("[{}] Current Level: {} {}", kPlayLevelTag, current->Order(), current->PrefabAddress()));
  engine::Log::Error(
      fmt::format("[{}] Next Level: {} {}", kPlayLevelTag, next->Order(), next->PrefabAddress()));
  engine::Task<> start = StartNewLevel(current, next);
  // A replay is a start like any other: its record goes out as it starts, not when it ends.
  LogLevelStart(StartLevelLocation::restart);
  co_await start;
}

engine::Task<> GameScene::StartNewLevel(std::shared_ptr<LevelRuntime> current,
                                        std::shared_ptr<LevelRuntime> next) {
  GameContext* context = Context();
  GameData* data = context->GameData();
  // Outside the direct line of progress the next level's prefab is released first; it is loaded
  // again near the end of this method.
  if (!context->LevelRepository()->IsNextLevel(data->LastCompletedLevelOrder(), current->Order()))
    levelLoader_->Release(next->Id());
  GameData::SetCanShowResumeAds(false);
  // An ad left over from the previous level can no longer announce the completion of this one.
  showInterstitial_ = false;

  std::shared_ptr<engine::GameObject> level;
  try {
    engine::Task<std::shared_ptr<engine::GameObject>> load = levelLoader_->Load(current->Id());
    level = co_await load;
  } catch (const std::exception& e) {
    engine::Log::Error(fmt::format("[StartNewLevel] Can't load level {} \"{}\": {}", current->Order(),
                                   current->PrefabAddress(), e.what()));
    PlayerView::Show(fmt::format("Level {} ({}) could not be loaded: {}", current->Order(),
                                 current->PrefabAddress(), e.what()));
    // Passed on because nothing below can run without the prefab. currentLevel_ stays set while
    // levelRoot_ stays null, so a replay can still be asked for.
    throw;
  }
  engine::Log::Error("[StartNewLevel] Load current Level prefab: " + level->name());

  auto* pool = framework::ServiceLocator::GetService<framework::IPoolService>();
  // Spawning needs the pool, and its absence is an error here, whereas DespawnLevel can fall back
  // on destroying the object.
  engine::GameObject* instance = pool != nullptr ? pool->Spawn(level.get()) : nullptr;
  if (instance == nullptr) throw std::runtime_error("StartNewLevel: the level could not be spawned");
  // An instance taken from the pool may still stand where an earlier use left it.
  instance->transform()->SetPosition(engine::Vector3(0.f, 0.f, 0.f));
  levelRoot_ = instance;
  // Numbers each spawned instance. LevelCompleteHandler compares it with wonSession_, so one
  // instance counts one win while a replay can be won again.
  ++levelSession_;
  levelPlayer_ = instance->GetComponent<LevelPlayer>();
  hintPlayer_ = instance->GetComponent<HintPlayer>();

  // The automatic hint appears once for each configured level and only on the way up. With hints
  // for levels 3 and 7 and a stored top of 3, replaying level 3 shows none, while level 7 shows
  // one and moves the top to 7.
  if (context->HintLevelConfig().HasLevel(std::to_string(current->Order())) &&
      GameData::HintLevelTop() < current->Order() && hintPlayer_) {
    hintPlayer_->ShowNextHint().Forget();
    GameData::SetHintLevelTop(current->Order());
  }
  if (auto* loggable = instance->GetComponent<LoggableActions>();
      loggable != nullptr && sequenceActionLogger_)
    sequenceActionLogger_->SetActions(loggable->actions);

  // Screen gives the role interface for screen-specific calls, ScreenView the presenter behind it
  // for showing and hiding; either may be null.
  if (auto* gameplay = Screen<IGameplayScreen>()) gameplay->FadeBackground(0.8f, 1.f);
  if (framework::BaseViewPresenter* gameplay = ScreenView<IGameplayScreen>()) gameplay->Show();
  if (framework::BaseViewPresenter* result = ScreenView<IResultScreen>()) result->Show();
  if (auto* gameplay = Screen<IGameplayScreen>()) gameplay->PlayBgMusic(currentLevel_->BgMusic());
  // From here on BannerLoadSucceededHandler may show the banner again.
  isLevelCompleted_ = false;
  SetTimer();
  // The units differ: play time is kept in milliseconds, the level's total in seconds, and
  // BuildEndRecord converts the latter.
  currentPlayTime_ = 0;
  currentLevelTotalTime_ = currentLevel_->CountDownTime();
  // A new watch drops any time or pause left over from the previous level.
  stopwatch_ = scripting::Stopwatch();
  stopwatch_.Start();
  // Loads the next prefab ahead and is not awaited, so the present level starts without delay.
  levelLoader_->Load(next->Id()).Forget();
  Messenger::Broadcast(names::UpdateCurrentLevel, current->Order());
  PlayerView::Show(fmt::format("Level {} ({}) starts at {:.2f} s", current->Order(), current->PrefabAddress(),
                               engine::Time::unscaledTimeAsDouble()));
  // Raised once the instance, the screens and the watch are in place, but before the level begins
  // to play.
  OnLevelSpawned().Invoke(current->Order());

  if (!levelPlayer_) throw std::runtime_error("StartNewLevel: the level has no LevelPlayer");
  // A local copy, because DespawnLevel clears levelPlayer_ and may run while this coroutine is
  // suspended in Play.
  engine::Ref<LevelPlayer> player = levelPlayer_;
  engine::Task<> play = player->Play();
  // PlayLevel and PlayLevelAgain wait on this method, so they end only when the level's play does.
  co_await play;
}

void GameScene::SetTimer() {
  framework::BaseViewPresenter* view = ScreenView<ITimerScreen>();
  ITimerScreen* timer = Screen<ITimerScreen>();
  // A timer already on screen is left alone.
  if (view == nullptr || timer == nullptr || view->IsShowing()) return;
  // A countdown of 0 means the level has no time limit. The view only appears here; the count
  // itself begins in StartTimer.
  if (currentLevel_ && currentLevel_->CountDownTime() != 0) {
    view->Show();
  } else {
    timer->StopTimer();
    view->Hide();
  }
}

// The countdown waits for the player's first touch, so time spent looking at a new level costs
// nothing.
void GameScene::OnFingerDown(engine::Finger*) { StartTimer(); }

void GameScene::StartTimer() {
  framework::BaseViewPresenter* view = ScreenView<ITimerScreen>();
  ITimerScreen* timer = Screen<ITimerScreen>();
  // Later touches change nothing, because isTimerStarted_ stays set until the level is won,
  // cleaned or cleared.
  if (view == nullptr || timer == nullptr || !view->IsShowing() || isTimerStarted_ || !currentLevel_) return;
  isTimerStarted_ = true;
  timer->ShowTimer();
  timer->StartTimer(currentLevel_->CountDownTime());
}

void GameScene::CleanCurrentLevel() {
  // Cancelled before DespawnLevel, which clears levelPlayer_ and would leave nothing to cancel.
  // The prefab is not released here; PlayLevel and SkipLevel do that themselves.
  if (levelPlayer_) levelPlayer_->Cancel();
  isTimerStarted_ = false;
  if (sequenceActionLogger_) sequenceActionLogger_->ClearActions();
  DespawnLevel();
}

void GameScene::DespawnLevel() {
  if (engine::GameObject* root = levelRoot_.get()) {
    if (auto* pool = framework::ServiceLocator::GetService<framework::IPoolService>())
      pool->Despawn(root);
    else
      engine::Object::Destroy(root);
  }
  // Cleared whether or not an object was found, since HintHandler, PlayLevel and PlayLevelAgain
  // read these to learn whether a level is spawned.
  levelRoot_ = nullptr;
  levelPlayer_ = nullptr;
  hintPlayer_ = nullptr;
}

void GameScene::ClearLevelHandler() {
  // Restores normal speed, so a level cleared while time is slowed or halted does not leave the
  // game that way.
  engine::Time::SetTimeScale(1.f);
  isTimerStarted_ = false;
  // Releases the prefab as well, which CleanCurrentLevel does not. currentLevel_ itself stays set,
  // so PlayLevelAgain still knows which level to start.
  if (currentLevel_ && levelLoader_) levelLoader_->Release(currentLevel_->Id());
  if (sequenceActionLogger_) sequenceActionLogger_->ClearActions();
  if (levelPlayer_) levelPlayer_->Cancel();
  DespawnLevel();
}

void GameScene::LogLevelStart(StartLevelLocation location) { PublishLevelStart(location).Forget(); }

engine::Task<> GameScene::PublishLevelStart(StartLevelLocation location) {
  GameContext* context = Context();
  if (context == nullptr || !currentLevel_ || context->GameData() == nullptr) co_return;
  GameData* data = context->GameData();
  const int order = currentLevel_->Order();
  // Read before SetLevelPlayIndex changes it, and the record adds one: a level with a count of 0
  // is reported as play 1.
  const int played = data->GetLevelPlayIndex(order);
  data->SetLevelPlayIndex(order);
  // The countdown goes out in milliseconds, so 90 seconds become 90000.
  LevelStarted record(order, location, played + 1, data->GetLevelLoseIndex(order),
                      currentLevel_->CountDownTime() * 1000, "normal");
  if (framework::IAsyncPublisher* bus = context->EventPublisher()) {
    engine::Task<> publish = bus->PublishAsync(record);
    co_await publish;
  }
  // Follows the publishing and also runs without a publisher, so the new play count is stored
  // either way.
  Save();
}

// ---- level end, skip and progress ----

void GameScene::LevelCompleteHandler() {
  // The first win of a level instance ends its session; a second "lvwin" from it counts nothing.
  if (wonSession_ == levelSession_) {
    engine::Log::Error("[LevelCompleteHandler] The level was already won; this win is ignored");
    return;
  }
  // Marked before anything else can return or wait, so a repeated message for the same instance
  // stops at the test above.
  wonSession_ = levelSession_;
  // Keeps a banner that finishes loading after the win from being shown.
  isLevelCompleted_ = true;
  isTimerStarted_ = false;
  GameContext* context = Context();
  if (context == nullptr || !currentLevel_) return;
  // When the configuration requires a connection, a win also makes sure that the monitor is
  // running; one already running is not started twice.
  if (context->Config() && context->Config()->GetValue("require_internet")->Boolean())
    if (framework::IInternetMonitor* monitor = context->InternetMonitor();
        monitor && !monitor->IsMonitoring())
      monitor->StartMonitor();
  // Progress is stored before any dialog opens, so closing the game at the rating dialog does not
  // lose the win.
  UpdateLevelProgress();
  const auto& config = context->Config();
  // Asks for a rating only when none was given, the configured level is the one just won, and the
  // popup is switched on.
  if (config && !context->GameData()->Rated() &&
      config->GetValue("rating_location")->Int() == currentLevel_->Order() &&
      config->GetValue("rating_popup")->Boolean())
    ShowRate();
  PlayerView::Show(
      fmt::format("Level {} won at {:.2f} s", currentLevel_->Order(), engine::Time::unscaledTimeAsDouble()));
  ShowLevelComplete();
}

void GameScene::UpdateLevelProgress() {
  GameContext* context = Context();
  if (context == nullptr || !currentLevel_ || !nextLevel_) return;
  GameData* data = context->GameData();
  // Example with top level 5: winning 5 gives last completed 5, current 6 and top 6, while winning
  // 3 again gives last completed 3, current 4 and leaves the top at 5.
  data->SetLastCompletedLevelOrder(currentLevel_->Order());
  data->SetCurrentLevelOrder(nextLevel_->Order());
  UpdateStreak();
  // The whole win is set before anything saves (the end record saves once it is published, at
  // once when no subscriber waits): a kill between two saves must not keep half of it.
  const bool raiseTop = !GameData::UnlockAllLevel() && currentLevel_->Order() == data->LevelTop();
  if (raiseTop) data->SetLevelTop(nextLevel_->Order());
  // Only GameData has moved on; currentLevel_ still names the level just finished, so the record
  // describes that one.
  LogLevelEnd(LevelEndResult::win, LoseBy::none);
  engine::Log::Error(fmt::format("[{}] Update Last Level: {} {}", kUpdateProgressTag, currentLevel_->Order(),
                                 currentLevel_->PrefabAddress()));
  engine::Log::Error(fmt::format("[{}] Update Current Level: {} {}", kUpdateProgressTag, nextLevel_->Order(),
                                 nextLevel_->PrefabAddress()));
  // With all levels unlocked this returns without its own save; PublishLevelEnd saves after the
  // record.
  if (GameData::UnlockAllLevel()) return;
  if (raiseTop)
    engine::Log::Error(fmt::format("[{}] Update Top Level: {} {}", kUpdateProgressTag, nextLevel_->Order(),
                                   nextLevel_->PrefabAddress()));
  Save();
}

void GameScene::UpdateStreak() {
  GameData* data = Context() != nullptr ? Context()->GameData() : nullptr;
  if (data == nullptr) return;
  data->SetLoseStreak(0);
  // Broadcast after the change, so listeners get the new value: a streak of 2 is announced as 3.
  data->SetWinStreak(data->WinStreak() + 1);
  Messenger::Broadcast(names::UpdateWinStreak, data->WinStreak());
  Messenger::Broadcast(names::UpdateLostStreak, 0);
}

LevelCompleted GameScene::BuildEndRecord(LevelEndResult result, std::string loseBy) const {
  GameContext* context = Context();
  GameData* data = context != nullptr ? context->GameData() : nullptr;
  // Without a level the record carries order 0 and a countdown of 0.
  const int order = currentLevel_ ? currentLevel_->Order() : 0;
  const int countdown = currentLevel_ ? currentLevel_->CountDownTime() : 0;
  // Covers only the present run of the watch; currentPlayTime_ holds what StopStopwatchHandler
  // added earlier.
  const int elapsed = static_cast<int>(stopwatch_.ElapsedMilliseconds());
  std::vector<std::string> sequence;
  if (sequenceActionLogger_) sequence = sequenceActionLogger_->GetSequenceAction();
  // Times are in milliseconds. Example: a 120 second countdown, one AddTime of 60 seconds and 50
  // seconds played give 120000 for the countdown, 180000 in total, 50000 played and 130000 left.
  return LevelCompleted(order, "normal", data != nullptr ? data->GetLevelPlayIndex(order) : 0,
                        data != nullptr ? data->GetLevelLoseIndex(order) : 0, countdown * 1000,
                        currentLevelTotalTime_ * 1000, currentPlayTime_ + elapsed,
                        currentLevelTotalTime_ * 1000 - currentPlayTime_ - elapsed, 0, 0, std::move(sequence),
                        ToString(result), std::move(loseBy));
}

void GameScene::LogLevelEnd(LevelEndResult result, LoseBy loseBy) {
  if (!currentLevel_) return;
  // The record is built now and passed by value, so cleaning the level or resetting the watch
  // while it is being published cannot change it.
  PublishLevelEnd(BuildEndRecord(result, loseBy == LoseBy::none ? std::string() : ToString(loseBy))).Forget();
}

engine::Task<> GameScene::PublishLevelEnd(LevelCompleted record) {
  GameContext* context = Context();
  if (context == nullptr) co_return;
  if (framework::IAsyncPublisher* bus = context->EventPublisher()) {
    engine::Task<> publish = bus->PublishAsync(record);
    co_await publish;
  }
  // Saves even without a publisher, so the progress set before the record is written in any case.
  Save();
}

LevelCompleted GameScene::GetCurrentExitLevelCompleted() const {
  // Only builds the record for an exit; publishing and saving are left to the caller.
  return BuildEndRecord(LevelEndResult::exit, ToString(LoseBy::none));
}

void GameScene::ShowLevelComplete() {
  // A lose screen on display takes precedence, and the completion is not announced over it.
  if (framework::BaseViewPresenter* lose = ScreenView<ILoseScreen>(); lose != nullptr && lose->IsShowing())
    return;
  Messenger::Broadcast(names::LevelComplete);
}

void GameScene::ShowRate() {
  GameContext* context = Context();
  framework::DialogManager* dialogs = context != nullptr ? context->DialogManager() : nullptr;
  if (dialogs == nullptr) return;
  // The table names the contract class and its template holds the screens' own dialog, which the
  // manager's exact-class test does not see as shown: the scene keeps to one itself.
  for (framework::BaseModalDialog* shown : dialogs->CurrentShowDialogs())
    if (shown->DialogId == framework::DialogId::Rate && dynamic_cast<RateDialog*>(shown) != nullptr) return;
  RateDialog* dialog = nullptr;
  // The manager may decline to show the dialog; no listeners are attached then.
  if (!dialogs->TryShowModalDialogOnce(framework::DialogId::Rate, dialog) || dialog == nullptr) return;
  // The dialog is shown again later: its listeners of an earlier show end first.
  rateDialog_.End();
  // Hiding the dialog leads on to the level's completion, whether or not a rating was given.
  rateDialog_.Listen(dialog->OnHiding, this, &GameScene::CloseRateHandler);
  rateDialog_.Listen(dialog->OnRated, this, &GameScene::RateHandler);
}

void GameScene::RateHandler(int) {
  // Only sets the flag, which keeps LevelCompleteHandler from asking again; the file gets it with
  // the next save.
  if (GameContext* context = Context())
    if (GameData* data = context->GameData()) data->SetRated(true);
}

void GameScene::CloseRateHandler(framework::BaseModalDialog*) { ShowLevelComplete(); }

void GameScene::SkipLevel() {
  GameContext* context = Context();
  if (context == nullptr || !currentLevel_ || !nextLevel_) return;
  // Leaves levelRoot_ null, so the PlayLevel call at the end does not release the skipped prefab
  // again.
  CleanCurrentLevel();
  levelLoader_->Release(currentLevel_->Id());
  // A skip advances the player as a win does, including the win streak and the published end
  // record.
  UpdateLevelProgress();
  context->GameData()->SetCurrentLevelOrder(nextLevel_->Order());
  Save();
  PlayLevelHandler(nextLevel_->Order());
}

// Adds 60 seconds to the total that BuildEndRecord reports and subtracts from; the timer screen is
// not touched here.
void GameScene::AddTotalLevelTime() { currentLevelTotalTime_ += 60; }

void GameScene::StopStopwatchHandler() {
  stopwatch_.Stop();
  // Books the level's full countdown as played instead of the watch's reading, so 90 seconds add
  // 90000. The new watch then measures only what follows.
  if (currentLevel_) currentPlayTime_ += currentLevel_->CountDownTime() * 1000;
  stopwatch_ = scripting::Stopwatch();
}

// Keeps the same watch, unlike StopStopwatchHandler, so ResumeWatchHandler can start it again.
void GameScene::PauseStopwatchHandler() { stopwatch_.Stop(); }

void GameScene::ResumeWatchHandler() {
  if (!stopwatch_.IsRunning()) stopwatch_.Start();
}

// ---- kept with no caller ----

void GameScene::SetDefaultUserProperties() {
  // The analytics layer owns the connection type; 1 is its "online".
  constexpr auto kOnline = static_cast<analytics::ConnectionType>(1);
  // Sends the starting values as messages only; GameData is not changed.
  Messenger::Broadcast(names::UpdateCurrentLevel, 1);
  Messenger::Broadcast(names::UpdateCurrentMode, std::string("normal"));
  Messenger::Broadcast(names::UpdateConnectionType, kOnline);
  Messenger::Broadcast(names::UpdateWinStreak, 0);
  Messenger::Broadcast(names::UpdateLostStreak, 0);
}

engine::Routine GameScene::CollapsibleShow() {
  co_yield engine::Timing::WaitForSeconds(kCollapsibleFirstDelaySeconds);
  while (true) {
    TryShowCollap();
    GameContext* context = Context();
    if (context == nullptr || context->Config() == nullptr) {
      engine::Log::Error(
          "[CollapsibleShow] No configuration for \"time_reload_collap_ad\"; the reloads stop");
      co_return;
    }
    // Read again in each round, so a changed interval applies from the next wait on.
    co_yield engine::Timing::WaitForSeconds(context->Config()->GetValue("time_reload_collap_ad")->Float());
  }
}

void GameScene::TryShowCollap() {
  // While an app-open ad is on screen this round is passed over, and CollapsibleShow tries again
  // after its next wait.
  if (BootServices::AppOpenAds().IsShowingAd()) return;
  GameContext* context = Context();
  if (context == nullptr) return;
  if (const std::shared_ptr<framework::ICollapsible>& banner = context->CollapsibleBanner()) banner->Load();
}

void GameScene::LogEventStartLevel(StartLevelLocation location) {
  if (!currentLevel_) {
    engine::Log::Error("[LogEventStartLevel] No level is being played; \"level_start\" is not sent");
    return;
  }
  // The lose count comes from the lose screen, not from GameData, and is 0 when that screen does
  // not exist.
  const ILoseScreen* lose = Screen<ILoseScreen>();
  // Goes straight to the analytics SDK instead of through the event publisher, with the countdown
  // in seconds where LevelStarted carries milliseconds.
  platform::AnalyticsSdk::LogEvent("level_start",
                                   {{"level", currentLevel_->Order()},
                                    {"play_type", ToString(location)},
                                    {"lose_index", lose != nullptr ? lose->GetCurrentLevelLoseCount() : 0},
                                    {"total_duration_start", currentLevel_->CountDownTime()},
                                    {"mode", "normal"}});
}

void GameScene::LogEventEndLevel() {
  // The reading is taken and the watch reset even though the event carries no duration.
  [[maybe_unused]] const long long elapsed = stopwatch_.ElapsedMilliseconds();
  stopwatch_ = scripting::Stopwatch();
  if (!currentLevel_) {
    engine::Log::Error("[LogEventEndLevel] No level is being played; \"level_start\" is not sent");
    return;
  }
  const ILoseScreen* lose = Screen<ILoseScreen>();
  platform::AnalyticsSdk::LogEvent("level_start",
                                   {{"level", currentLevel_->Order()},
                                    {"mode", "normal"},
                                    {"lose_index", lose != nullptr ? lose->GetCurrentLevelLoseCount() : 0},
                                    {"total_duration_start", currentLevel_->CountDownTime()}});
}

}  // namespace game
