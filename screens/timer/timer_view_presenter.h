/*
 * Declares the screen that runs a timed level's countdown, driven through game::ITimerScreen or
 * through its own wider public methods. The remaining time, the pause flag and the coroutine
 * handle are separate pieces of state, and the small accessors read them directly. Extra time does
 * not patch a running countdown: it goes through StartTimer again with the new total.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/tasks/routine.h"
#include "framework/ads/ad_adapters.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/dialogs/modal_dialogs.h"
#include "framework/events/async_message_bus.h"
#include "framework/save/save_manager.h"
#include "framework/services/service.h"
#include "game/context/boot_services.h"
#include "game/progress/game_data.h"
#include "screens/core/screen_shell.h"
#include "screens/timer/timer_view.h"
#include "scripting/presentation/stopwatch.h"

namespace screens {

// The countdown overlay of a timed level: a countdown in whole seconds, more time or a revive for
// a rewarded video, and the lose screen when the time is out.
class TimerViewPresenter final : public ScreenShell, public game::ITimerScreen {
 public:
  static constexpr const char* kName = "TimerViewPresenter";
  TimerViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform,
                     framework::IAudioService* audioService, framework::DialogManager* dialogManager,
                     std::shared_ptr<framework::IAdAdapter> adAdapter, game::GameData* gameData,
                     std::shared_ptr<framework::ISaveManager> saveManager,
                     framework::IAsyncPublisher* eventPublisher);

  // The scene's role.
  void ShowTimer() override;
  // The cast picks the float overload; passing the int on unchanged would make this method call
  // itself without end.
  void StartTimer(int seconds) override { StartTimer(static_cast<float>(seconds)); }
  void StopTimer() override;

  void StartTimer(float time);
  void HideTimer();
  // Sets the flag and nothing else. The coroutine handle is not touched, so pausing by itself does
  // not change what IsCounting() says.
  void PauseTimer() { isPaused = true; }
  void ResumeTimer() { isPaused = false; }
  void SetTimerVisibility(bool visible);
  // The extra time is added to what is left, not to startTime: with 12 seconds left and 30
  // granted, StartTimer gets 42.
  void AddExtraTimeHandler(float time) { StartTimer(currentTime + time); }
  void HideYesNoDialog();
  static std::string FormatTime(float time);

  float CurrentTime() const { return currentTime; }
  float StartTime() const { return startTime; }
  bool IsPaused() const { return isPaused; }
  bool IsTimeRunningOut() const { return isTimeRunningOut; }
  bool IsCounting() const { return countdown_.IsRunning(); }
  TimerView* View() const { return timerView_.get(); }

 protected:
  void AddViews() override;
  void OnShow() override;
  void OnHide() override;

 private:
  engine::Routine Countdown();
  void ShowTimeOutDialogHandler();
  void ReviveAd();
  void ShowLoseView();
  void OnClickGetExtraTime();
  void MoreTimeAd();
  void OnRewarded(framework::AdReward reward);
  void OnVideoOpened(framework::AdReward reward);
  void OnOfflineReward(const std::string& rewardId);
  void OnSkip();
  void GrantMoreTime();
  void GrantRevive();
  void PublishRecord();
  bool WinScreenShowing() const;
  void ShowAdNetworkError();
  framework::IRewardVideoAdapter* RewardVideo() const;

  // The plain pointers among these fields do not keep their objects alive, so those must outlive
  // the presenter; the shared_ptr fields hold a share of theirs.
  framework::IAudioService* audioService_;
  engine::Ref<framework::DialogManager> dialogManager_;
  std::shared_ptr<framework::IAdAdapter> adAdapter_;
  game::GameData* gameData_;
  std::shared_ptr<framework::ISaveManager> saveManager_;
  framework::IAsyncPublisher* eventPublisher_;
  engine::Ref<TimerView> timerView_;

  float startTime = 60;
  // Zero before the first start, so extra time added then is the whole new time: 0 + 30 starts at
  // 30.
  float currentTime = 0;
  bool isTimeRunningOut = false;
  bool isPaused = false;
  engine::CoroutineHandle countdown_;
  scripting::Stopwatch stopWatch;
  bool isRewardReceive = false;
  // Reads as null once the dialog is gone.
  engine::Ref<framework::YesNoDialog> yesNoDialog;
  // The offline rewarded ad the timer asked for and has not been granted yet.
  std::optional<game::PlayGapAdPlacement> playGapAdPlacement;
};

}  // namespace screens
