#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/lifetime.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "framework/ads/ad_adapters.h"
#include "framework/ads/ad_records.h"
#include "framework/presentation/base_scene_controller.h"
#include "game/catalogue/level_runtime.h"
#include "game/context/game_context.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_player.h"
#include "game/records/records.h"
#include "game/scene/game_presenter.h"
#include "scripting/presentation/stopwatch.h"

namespace engine {
class Finger;
}

namespace game {

// The controller of the game's one scene and the owner of the level session: one level instance
// at a time, the current and next level, the level's timers and the session's flags.
class GameScene : public framework::BaseSceneControllerOf<GameContext, GamePresenter> {
 public:
  static constexpr int kSplashHideDelayMs = 1000;

  engine::Task<> RequestAssets() override;

  // Raised with the level's order once a level instance has been spawned, right before its script
  // runs (the headless game starts a level's finger script here).
  static engine::Event<int>& OnLevelSpawned();

  // ---- Message handlers.
  void LevelCompleteHandler();
  void PlayAgain();
  void ClearLevelHandler();
  void PlayLevelHandler(int levelOrder);
  void HintHandler();
  void SkipHandler();
  void AddTotalLevelTime();
  void LogLevelStart(StartLevelLocation location);
  void LogLevelEnd(LevelEndResult result, LoseBy loseBy);
  void StopStopwatchHandler();
  void PauseStopwatchHandler();
  void ResumeWatchHandler();
  void BannerLoadSucceededHandler(framework::AdPlacement placement);
  void InterstitialClosedHandler(framework::AdPlacement placement);
  void InterstitialShowFailedHandler(framework::AdPlacement placement, framework::AdError error);

  // ---- Level session.
  engine::Task<> StartNewLevel(std::shared_ptr<LevelRuntime> current, std::shared_ptr<LevelRuntime> next);
  void CleanCurrentLevel();
  void SetTimer();
  void StartTimer();
  void UpdateLevelProgress();
  void UpdateStreak();
  void SkipLevel();
  void ShowLevelComplete();
  void ShowRate();
  void RateHandler(int stars);
  void CloseRateHandler(framework::BaseModalDialog* dialog);
  // Shows the level-complete interstitial; "lvcomplete" then waits for it to close or fail.
  void ShowLevelCompleteInterstitial();
  // Hands a list of steps to the action-sequence recorder.
  void GetActionLogger(const std::vector<engine::Ref<scripting::VisualAction>>& visualActions);
  // The record of the level being abandoned, not published.
  LevelCompleted GetCurrentExitLevelCompleted() const;

  // ---- Read by tests and the headless game.
  engine::GameObject* LevelRoot() const { return levelRoot_.get(); }
  LevelPlayer* CurrentLevelPlayer() const { return levelPlayer_.get(); }
  const std::shared_ptr<LevelRuntime>& CurrentLevel() const { return currentLevel_; }
  const std::shared_ptr<LevelRuntime>& NextLevel() const { return nextLevel_; }
  ILevelLoader* LevelLoader() const { return levelLoader_.get(); }
  bool IsLevelCompleted() const { return isLevelCompleted_; }
  bool IsTimerStarted() const { return isTimerStarted_; }
  int CurrentLevelTotalTime() const { return currentLevelTotalTime_; }
  int CurrentPlayTime() const { return currentPlayTime_; }
  long long StopwatchMilliseconds() const { return stopwatch_.ElapsedMilliseconds(); }
  // The entry has run all its steps.
  bool EntryCompleted() const { return entryCompleted_; }

 protected:
  void OnEnter() override;

 private:
  engine::Task<> EnterScene();
  engine::Task<> PlayLevel(int levelOrder);
  engine::Task<> PlayLevelAgain();
  engine::Task<> PublishLevelStart(StartLevelLocation location);
  engine::Task<> PublishLevelEnd(LevelCompleted record);
  LevelCompleted BuildEndRecord(LevelEndResult result, std::string loseBy) const;
  void OnFingerDown(engine::Finger* finger);
  // Gives the level instance back to the pool (which destroys it at the end of the frame) and
  // forgets it with its players.
  void DespawnLevel();
  void Save() const;
  // Saves asked for while one lives are made once, when it ends: a level start that both stores
  // the current level and counts the play writes the save file once, with both.
  class SaveOnce {
   public:
    explicit SaveOnce(const GameScene& scene) : scene_(scene) { ++scene_.saveBatch_; }
    ~SaveOnce();
    SaveOnce(const SaveOnce&) = delete;
    SaveOnce& operator=(const SaveOnce&) = delete;

   private:
    const GameScene& scene_;
  };
  void AddListeners();
  // Presenters by their role, through the scene presenter.
  template <typename T>
  T* Screen() const {
    GamePresenter* presenter = ScenePresenter();
    return presenter != nullptr ? presenter->FindPresenter<T>() : nullptr;
  }
  template <typename T>
  framework::BaseViewPresenter* ScreenView() const {
    return dynamic_cast<framework::BaseViewPresenter*>(Screen<T>());
  }

  engine::Ref<engine::GameObject> levelRoot_;
  engine::Ref<LevelPlayer> levelPlayer_;
  engine::Ref<HintPlayer> hintPlayer_;
  std::shared_ptr<LevelRuntime> currentLevel_;
  std::shared_ptr<LevelRuntime> nextLevel_;
  std::unique_ptr<ILevelLoader> levelLoader_;
  bool showInterstitial_ = false;
  bool isLevelCompleted_ = false;
  bool isTimerStarted_ = false;
  int currentLevelTotalTime_ = 0;
  scripting::Stopwatch stopwatch_;
  std::shared_ptr<ISequenceActionLogger> sequenceActionLogger_;
  int currentPlayTime_ = 0;
  bool entryCompleted_ = false;
  // Counts level instances, so a win is counted once per instance.
  long levelSession_ = 0;
  long wonSession_ = -1;
  // The rate dialog's listeners, of its last show; they end with the scene too.
  engine::LifetimeScope rateDialog_;
  mutable int saveBatch_ = 0;
  mutable bool savePending_ = false;

 public:
  // ---- Kept for the game's ad and analytics set-ups; the game itself does not call them.
  static constexpr float kCollapsibleFirstDelaySeconds = 7.f;
  // Broadcasts the default user properties: level 1, normal mode, online, no streaks.
  void SetDefaultUserProperties();
  // A routine for the global scheduler: 7 s, then a collapsible banner load every
  // "time_reload_collap_ad" seconds, for as long as it runs.
  engine::Routine CollapsibleShow();
  // Loads the collapsible banner unless an app-open ad is on screen.
  void TryShowCollap();
  // "level_start" straight to the analytics SDK, with the level's start parameters.
  void LogEventStartLevel(StartLevelLocation location);
  // The same event with the end parameters; reads and resets the stopwatch first.
  void LogEventEndLevel();
};

}  // namespace game
