/*
 * Runs the level countdown and what follows when it ends. StartTimer launches the Countdown
 * routine, which ticks once a second into the view, warns near the end and at zero offers a
 * revive. The extra-time button pauses it and offers more time. Both offers lead to a rewarded
 * video or, without internet, an offline ad; the reward events restart the timer, while a refused
 * revive goes to the lose screen. currentTime, isPaused and isTimeRunningOut are shared by all
 * these paths.
 */
#include "screens/timer/timer_view_presenter.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "fmt/format.h"
#include "framework/dialogs/dialog_id.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/records/records.h"
#include "screens/core/screen_views.h"
#include "screens/lose/lose_view_presenter.h"
#include "screens/timer/timer_view.h"
#include "screens/win/win_view_presenter.h"

namespace screens {

namespace names = framework::MessageNames;
using framework::Messenger;

namespace {
// Added to the time left for extra time, and the whole new count after a revive.
constexpr float kBonusSeconds = 60;
constexpr const char* kTicToc = "SFX_TicToc";
// These two ids go out with the video request and come back in OnRewarded, which compares them to
// choose the grant.
constexpr const char* kGetMoreTime = "GetMoreTime";
constexpr const char* kTimeOutRevive = "TimeOutRevive";
}  // namespace

TimerViewPresenter::TimerViewPresenter(framework::BaseScenePresenter* scenePresenter,
                                       engine::Transform* transform, framework::IAudioService* audioService,
                                       framework::DialogManager* dialogManager,
                                       std::shared_ptr<framework::IAdAdapter> adAdapter,
                                       game::GameData* gameData,
                                       std::shared_ptr<framework::ISaveManager> saveManager,
                                       framework::IAsyncPublisher* eventPublisher)
    : ScreenShell(scenePresenter, transform, kName),
      audioService_(audioService),
      dialogManager_(dialogManager),
      adAdapter_(std::move(adAdapter)),
      gameData_(gameData),
      saveManager_(std::move(saveManager)),
      eventPublisher_(eventPublisher) {}

void TimerViewPresenter::AddViews() {
  if (PlaceView(Transform(), "screens/TimerView", ScreenLayer::Overlay) == nullptr) return;
  timerView_ = AddView<TimerView>("default", true);
}

// Null without an adapter or a rewarded video; callers then skip the listening or take the failure
// path.
framework::IRewardVideoAdapter* TimerViewPresenter::RewardVideo() const {
  return adAdapter_ ? adAdapter_->RewardVideo().get() : nullptr;
}

// Every listener is bound to this showing, so each new showing has to register them again.
void TimerViewPresenter::OnShow() {
  if (framework::IRewardVideoAdapter* video = RewardVideo()) {
    whileShown().Listen(video->OnRewarded, this, &TimerViewPresenter::OnRewarded);
    whileShown().Listen(video->OnVideoOpened, this, &TimerViewPresenter::OnVideoOpened);
  }
  if (TimerView* view = timerView_.get())
    whileShown().Listen(view->OnClickGetExtraTime, this, &TimerViewPresenter::OnClickGetExtraTime);
  whileShown().Listen(game::BootServices::OfflineAds().OnUserEarnedReward, this,
                      &TimerViewPresenter::OnOfflineReward);
  // A skip however granted (an offline one included, which the timer has no request for) ends the
  // level: the next level's start decides afresh whether it is timed.
  whileShown().Listen(names::SkipLevel, this, &TimerViewPresenter::OnSkip);
  SetTimerVisibility(true);
}

// Resets the view and the count before the screen itself hides.
void TimerViewPresenter::OnSkip() {
  HideTimer();
  Hide();
}

void TimerViewPresenter::OnHide() {
  // A hidden countdown must not run on into the next level and time out there.
  StopTimer();
  SetTimerVisibility(false);
}

void TimerViewPresenter::ShowTimer() {
  if (TimerView* view = timerView_.get()) view->ShowTimer();
}

// Also restarts a running count: the old routine is stopped first, so two never tick together. Any
// pause is lifted.
void TimerViewPresenter::StartTimer(float time) {
  isPaused = false;
  StopTimer();
  // Kept as the upper bound for the clamp in Countdown.
  startTime = time;
  currentTime = time;
  if (!countdown_.IsRunning()) countdown_ = engine::Timing::RunCoroutine(Countdown(), whileShown());
}

// May be called when nothing runs. Clearing isTimeRunningOut lets the next countdown give its
// warning again; the text colour is left to the callers.
void TimerViewPresenter::StopTimer() {
  if (audioService_ != nullptr) audioService_->StopSound(kTicToc);
  if (countdown_.IsValid()) engine::Timing::KillCoroutines(countdown_);
  countdown_ = {};
  isTimeRunningOut = false;
}

void TimerViewPresenter::HideTimer() {
  if (TimerView* view = timerView_.get()) view->HideTimer();
  StopTimer();
}

void TimerViewPresenter::SetTimerVisibility(bool visible) {
  if (TimerView* view = timerView_.get()) view->SetTimerVisibility(visible);
}

void TimerViewPresenter::HideYesNoDialog() {
  if (framework::YesNoDialog* dialog = yesNoDialog.get()) dialog->Hide();
}

// Whole minutes and seconds, rounded down: 125.9 gives "02:05". Minutes are not wrapped into
// hours, so 3600 gives "60:00".
std::string TimerViewPresenter::FormatTime(float time) {
  const int minutes = static_cast<int>(std::floor(time / 60));
  const int seconds = static_cast<int>(std::floor(std::fmod(time, 60.f)));
  return fmt::format("{:02}:{:02}", minutes, seconds);
}

// The first tick comes as soon as the routine runs, so a start at 12 shows 00:11 first. While
// paused it keeps waking each second but changes nothing, and a time-out waits for the pause to
// end as well.
engine::Routine TimerViewPresenter::Countdown() {
  while (true) {
    if (currentTime > 0) {
      if (!isPaused) {
        currentTime -= 1;
        TimerView* view = timerView_.get();
        // The flag makes the sound and the pulse start once per countdown, not on each of the last
        // ticks. From 12 the warning begins on the second tick, at 10.
        if (currentTime <= 10 && !isTimeRunningOut) {
          isTimeRunningOut = true;
          if (audioService_ != nullptr) audioService_->PlaySound(kTicToc);
          if (view != nullptr) view->ChangeCountDownTextColor();
        }
        // A fractional time can step below zero: 0.5 becomes -0.5 and is shown as 00:00.
        currentTime = std::clamp(currentTime, 0.f, startTime);
        if (view != nullptr) view->SetCountDownText(FormatTime(currentTime));
      }
    } else if (!isPaused) {
      // Reached one wait after 00:00 was shown, so the player sees the zero before the dialog.
      ShowTimeOutDialogHandler();
      if (audioService_ != nullptr) audioService_->StopSound(kTicToc);
      SetTimerVisibility(false);
      // Clears the handle and the warning flag, so a later StartTimer begins afresh.
      StopTimer();
      co_return;
    }
    co_yield engine::Timing::WaitForSeconds(1);
  }
}

bool TimerViewPresenter::WinScreenShowing() const {
  framework::BaseScenePresenter* scene = ScenePresenter();
  WinViewPresenter* win = scene != nullptr ? scene->GetViewPresenter<WinViewPresenter>("default") : nullptr;
  return win != nullptr && win->IsShowing();
}

// A win already on screen takes precedence over the time-out. The dialog is kept in yesNoDialog so
// that a grant can close it.
void TimerViewPresenter::ShowTimeOutDialogHandler() {
  framework::DialogManager* dialogs = dialogManager_.get();
  if (WinScreenShowing() || dialogs == nullptr) return;
  framework::YesNoDialog* dialog = nullptr;
  if (!dialogs->TryShowModalDialogOnce(framework::DialogId::TimeOut, dialog) || dialog == nullptr) return;
  yesNoDialog = dialog;
  // The stopwatch stands still during the choice; GrantRevive resumes it.
  Messenger::Broadcast(names::StopStopwatch);
  dialog->SetYesCallback([this] { ReviveAd(); });
  dialog->SetNoCallback([this] { ShowLoseView(); });
}

void TimerViewPresenter::ShowAdNetworkError() {
  framework::DialogManager* dialogs = dialogManager_.get();
  framework::AutoHideNotificationDialog* toast = nullptr;
  if (dialogs != nullptr && dialogs->TryShowModalDialog(framework::DialogId::GenericAutoHide, toast) &&
      toast != nullptr)
    toast->SetText(GetLocalizedString("AdNetworkError"));
}

// Unlike a failed request for more time, a revive with no ad to show ends in the lose screen, as
// there is no time left to play on. Missing game data counts as being online.
void TimerViewPresenter::ReviveAd() {
  framework::IRewardVideoAdapter* video = RewardVideo();
  if (gameData_ != nullptr && !gameData_->IsConnectedInternet()) {
    // Set before the ad is asked for: OnOfflineReward tells by it which grant was wanted.
    playGapAdPlacement = game::PlayGapAdPlacement::OutOfTimeReviveReward;
    game::BootServices::OfflineAds().ShowRewarded();
  } else if (video != nullptr && video->IsReady()) {
    game::GameData::SetCanShowResumeAds(false);
    video->Show(framework::AdReward(kTimeOutRevive), framework::AdPlacement("Gameplay"));
  } else {
    ShowAdNetworkError();
    ShowLoseView();
  }
}

// Does nothing at all while the win screen shows, so the streaks stay as they are. Otherwise a
// lose streak of 2 becomes 3 and the win streak drops to 0.
void TimerViewPresenter::ShowLoseView() {
  if (WinScreenShowing()) return;
  framework::BaseScenePresenter* scene = ScenePresenter();
  if (LoseViewPresenter* lose =
          scene != nullptr ? scene->GetViewPresenter<LoseViewPresenter>("default") : nullptr)
    lose->Show();
  if (TimerView* view = timerView_.get()) view->ResetCountDownTextColor();
  if (gameData_ != nullptr) {
    gameData_->SetWinStreak(0);
    gameData_->SetLoseStreak(gameData_->LoseStreak() + 1);
    Messenger::Broadcast(names::UpdateWinStreak, 0);
    Messenger::Broadcast(names::UpdateLostStreak, gameData_->LoseStreak());
  }
  // Comes after the streak changes, so that they are in place when the save is made.
  if (saveManager_) saveManager_->Save();
  Messenger::Broadcast(names::LogEventEndLevel, game::LevelEndResult::lose, game::LoseBy::out_of_time);
  Hide();
}

void TimerViewPresenter::OnClickGetExtraTime() {
  if (audioService_ != nullptr) audioService_->PlaySound("SFX_Click");
  // Paused before the dialog comes up, so no time is lost while the player decides.
  isPaused = true;
  framework::DialogManager* dialogs = dialogManager_.get();
  framework::YesNoDialog* dialog = nullptr;
  // Already up: the countdown stays paused until that dialog's No.
  if (dialogs == nullptr || !dialogs->TryShowModalDialogOnce(framework::DialogId::MoreTime, dialog) ||
      dialog == nullptr)
    return;
  yesNoDialog = dialog;
  dialog->SetYesCallback([this] { MoreTimeAd(); });
  dialog->SetNoCallback([this] { ResumeTimer(); });
}

// Starts the ad and adds no time itself: that waits for the reward event. With no ad to show, a
// notice appears and the level goes on with the time it had.
void TimerViewPresenter::MoreTimeAd() {
  framework::IRewardVideoAdapter* video = RewardVideo();
  if (gameData_ != nullptr && !gameData_->IsConnectedInternet()) {
    playGapAdPlacement = game::PlayGapAdPlacement::GetMoreTimeReward;
    game::BootServices::OfflineAds().ShowRewarded();
  } else if (video != nullptr && video->IsReady()) {
    game::GameData::SetCanShowResumeAds(false);
    video->Show(framework::AdReward(kGetMoreTime), framework::AdPlacement("Gameplay"));
  } else {
    ShowAdNetworkError();
  }
  isPaused = false;
}

// Measures from the opening of the video; PublishRecord reads the elapsed time.
void TimerViewPresenter::OnVideoOpened(framework::AdReward) {
  stopWatch = scripting::Stopwatch();
  stopWatch.Start();
}

// Reports the video's length in milliseconds, then clears the stopwatch and the reward flag so
// that neither carries over into the next record.
void TimerViewPresenter::PublishRecord() {
  const int duration = static_cast<int>(stopWatch.ElapsedMilliseconds());
  stopWatch = scripting::Stopwatch();
  if (eventPublisher_ != nullptr) {
    game::AdsCompleted record("RewardedVideo", "ApplovinMax", "",
                              game::ToString(isRewardReceive ? game::EndType::done : game::EndType::quit),
                              duration, "get_more_time");
    eventPublisher_->PublishAsync(record).Forget();
  }
  isRewardReceive = false;
}

// The level's time budget grows only when the reward really arrives.
void TimerViewPresenter::GrantMoreTime() {
  SetTimerVisibility(true);
  Messenger::Broadcast(names::AddTime);
  // With 8 s left the new count starts at 68, which also becomes its upper bound. StartTimer lifts
  // the pause too.
  StartTimer(currentTime + kBonusSeconds);
  if (TimerView* view = timerView_.get()) view->ResetCountDownTextColor();
  HideYesNoDialog();
}

// The old count has run out, so the new one starts at the bonus alone, with the badge shown again
// and the level's stopwatch resumed.
void TimerViewPresenter::GrantRevive() {
  SetTimerVisibility(true);
  if (TimerView* view = timerView_.get()) view->ResetCountDownTextColor();
  Messenger::Broadcast(names::AddTime);
  Messenger::Broadcast(names::ResumeStopwatch);
  StartTimer(kBonusSeconds);
  HideYesNoDialog();
}

void TimerViewPresenter::OnRewarded(framework::AdReward reward) {
  const std::string& id = reward.RewardId;
  if (id == kTimeOutRevive || id == kGetMoreTime) {
    // Must be set before PublishRecord, which picks the done or quit result from it.
    isRewardReceive = true;
    PublishRecord();
    if (id == kTimeOutRevive)
      GrantRevive();
    else
      GrantMoreTime();
  } else if (id == "FastSkip" || id == "Skip") {
    // Skip rewards end the timer without a record or extra time; other ids are ignored.
    OnSkip();
  }
}

// The event's text is not used: the remembered placement says what was asked for. With none set,
// as when another screen asked for the ad, nothing is granted.
void TimerViewPresenter::OnOfflineReward(const std::string&) {
  if (!playGapAdPlacement) return;
  const game::PlayGapAdPlacement placement = *playGapAdPlacement;
  // Cleared before the grant, so one request gives one grant even if another reward event follows.
  playGapAdPlacement.reset();
  if (placement == game::PlayGapAdPlacement::GetMoreTimeReward)
    GrantMoreTime();
  else if (placement == game::PlayGapAdPlacement::OutOfTimeReviveReward)
    GrantRevive();
}

}  // namespace screens
