/*
 * Handles the pause panel: going on with the level, leaving for level select, or skipping the
 * level for a reward. Home and Skip may have to wait for an ad, so a click only starts the request
 * and an ad callback finishes the job. Online ads are matched by placement or reward id, offline
 * ones by the pending request kept in the ads helper. Button listeners last as long as the
 * presenter, while ad listeners belong to one showing. The countdown lives in another presenter,
 * looked up in the scene at each use.
 */
#include "screens/pause/pause_view_presenter.h"

#include <optional>
#include <string>

#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/context/game_context.h"
#include "game/progress/game_data.h"
#include "game/records/records.h"
#include "screens/core/screen_lookup.h"
#include "screens/core/screen_views.h"
#include "screens/timer/timer_view_presenter.h"

namespace screens {

namespace names = framework::MessageNames;
using framework::Messenger;

namespace {
// The same text is given with the request and compared when the interstitial ends, so both uses
// must share this constant.
constexpr const char* kHomePlacement = "Pause";
// Sent with the video and checked when the reward comes back; rewards with another id are ignored.
constexpr const char* kSkipReward = "Skip";
constexpr const char* kSkipPlacement = "PauseView";
constexpr const char* kSkipRecord = "skip_level_at_pause";
}  // namespace

PauseViewPresenter::PauseViewPresenter(framework::BaseScenePresenter* scenePresenter,
                                       engine::Transform* transform, game::GameContext& context)
    : ScreenShell(scenePresenter, transform, kName),
      ads_(context, "PauseView"),
      toggles_(context.AudioService(), context.GameData(), context.SaveManager(), context.VibrationService()),
      dialogs_(context.DialogManager()) {}

void PauseViewPresenter::AddViews() {
  // The placed view comes first; without it there is nothing to add or bind, and the later uses of
  // pauseView check for null.
  if (PlaceView(Transform(), kViewAddress, ScreenLayer::FullScreen) == nullptr) return;
  pauseView = AddView<PauseView>("default", true);
  PauseView* view = pauseView.get();
  if (view == nullptr) return;
  forLife_.Listen(view->OnClickClose, this, &PauseViewPresenter::CloseHandler);
  forLife_.Listen(view->OnClickHome, this, &PauseViewPresenter::HomeHandler);
  forLife_.Listen(view->OnClickResume, this, &PauseViewPresenter::ResumeHandler);
  forLife_.Listen(view->OnClickSkip, this, &PauseViewPresenter::SkipHandler);
}

void PauseViewPresenter::OnShow() {
  ScreenShell::OnShow();
  HandleSkipButton();
  // Ad listeners go into the scope of this showing, not into forLife_: the ad adapters can report
  // on ads that other screens asked for.
  engine::LifetimeScope& life = whileShown();
  PauseView* view = pauseView.get();
  framework::IRewardVideoAdapter& video = ads_.RewardVideo();
  framework::IInterstitialAdapter& interstitial = ads_.Interstitial();
  if (view != nullptr) toggles_.Open(life, *view);
  life.Listen(video.OnRewarded, this, &PauseViewPresenter::VideoRewardedHandler);
  life.Listen(interstitial.OnClosed, this, &PauseViewPresenter::InterstitialEndedHandler);
  // A failed show ends like a closed ad, so the player still gets home.
  life.Listen(interstitial.OnShowFailed,
              [this](framework::AdPlacement p, framework::AdError) { InterstitialEndedHandler(p); });
  // Kept as it was: the home interstitial's show starts the stopwatch that the skip record reads.
  life.Listen(interstitial.OnShowSucceeded, [this](framework::AdPlacement) { ads_.StartStopwatch(); });
  life.Listen(ads_.Offline().OnShowCompleted, this, &PauseViewPresenter::OfflineShowCompletedHandler);
  // The reward id is not used; the pending request decides whether the reward is for this screen.
  life.Listen(ads_.Offline().OnUserEarnedReward, [this](const std::string&) { OfflineRewardHandler(); });
  life.Listen(video.OnVideoOpened, [this](framework::AdReward) { ads_.StartStopwatch(); });
  ads_.ShowMrec();
}

void PauseViewPresenter::OnHide() {
  ScreenShell::OnHide();
  // An offline ad asked for from this showing is no longer this screen's to act on.
  ads_.TakeOfflineRequest();
  // Sent on each hide, whether the player resumes, skips or goes home.
  Messenger::Broadcast(names::ResumeStopwatch);
  ads_.HideMrec();
}

void PauseViewPresenter::HandleSkipButton() {
  const game::GameData& data = ads_.Data();
  // With a top level of 5, level 5 can be skipped and level 6 cannot.
  if (PauseView* view = pauseView.get()) view->EnableSkipButton(data.CurrentLevelOrder() <= data.LevelTop());
}

TimerViewPresenter* PauseViewPresenter::Timer() const {
  framework::BaseScenePresenter* scene = ScenePresenter();
  return scene != nullptr ? scene->GetViewPresenter<TimerViewPresenter>("default") : nullptr;
}

void PauseViewPresenter::ResumeTimer() const {
  if (TimerViewPresenter* timer = Timer()) timer->ResumeTimer();
}

// A hidden countdown stops: it cannot time out where nobody sees it.
void PauseViewPresenter::HideTimer() const {
  if (TimerViewPresenter* timer = Timer()) timer->Hide();
}

// Takes the same two steps as ResumeHandler in the opposite order, so here OnHide's messages go
// out before the countdown resumes.
void PauseViewPresenter::CloseHandler() {
  Hide();
  ResumeTimer();
}

void PauseViewPresenter::ResumeHandler() {
  ResumeTimer();
  Hide();
}

void PauseViewPresenter::HomeHandler() {
  // When an ad was asked for, leaving waits for InterstitialEndedHandler or
  // OfflineShowCompletedHandler; otherwise it happens at once.
  if (!ads_.AskInterstitialFirst(game::PlayGapAdPlacement::Home, kHomePlacement)) ProcessBackToSelectLevel();
}

void PauseViewPresenter::ProcessBackToSelectLevel() {
  // The quit is logged before the level is cleared, while the level it refers to is still in
  // place.
  Messenger::Broadcast(names::LogEventEndLevel, game::LevelEndResult::quit, game::LoseBy::none);
  Messenger::Broadcast(names::ClearLevel);
  if (framework::BaseViewPresenter* overlay = FindScreen<game::IGameplayScreen>(ScenePresenter()))
    overlay->Hide();
  if (framework::BaseViewPresenter* select = FindScreen<game::ISelectLevelScreen>(ScenePresenter()))
    select->Show();
  HideTimer();
  Hide();
}

void PauseViewPresenter::SkipHandler() {
  // Offline, the skip waits for OfflineRewardHandler, and the countdown stays up until SkipLevel
  // hides it.
  if (!ads_.Online()) {
    ads_.AskOfflineRewarded(game::PlayGapAdPlacement::SkipReward);
    return;
  }
  framework::IRewardVideoAdapter& video = ads_.RewardVideo();
  // No ready video means only an error dialog: the pause panel stays open and the countdown is
  // left alone.
  if (!video.IsReady()) {
    ShowAdNetworkError(dialogs_);
    return;
  }
  // Set before Show, so it already holds when the video opens.
  game::GameData::SetCanShowResumeAds(false);
  video.Show(framework::AdReward(kSkipReward), framework::AdPlacement(kSkipPlacement));
  HideTimer();
}

void PauseViewPresenter::SkipLevel() {
  // The skipped level's countdown goes before the next level starts: hidden, the next start
  // shows it afresh for a timed level (an offline skip reaches here with it still up).
  HideTimer();
  // The skip goes out first, because the play event is about the level that follows.
  Messenger::Broadcast(names::SkipLevel);
  Messenger::Broadcast(names::LogEventPlayLevel, game::StartLevelLocation::next);
  Hide();
}

void PauseViewPresenter::VideoRewardedHandler(const framework::AdReward& reward) {
  if (reward.RewardId != kSkipReward) return;
  // The flag must be set before the next call, which reads it to report done instead of quit and
  // then clears it for the next video.
  isRewardReceive = true;
  RewardVideoClosedHandler(reward);
  SkipLevel();
}

void PauseViewPresenter::RewardVideoClosedHandler(const framework::AdReward& reward) {
  if (reward.RewardId != kSkipReward) return;
  ads_.PublishRewarded(game::ToString(isRewardReceive ? game::EndType::done : game::EndType::quit),
                       kSkipRecord);
  isRewardReceive = false;
}

void PauseViewPresenter::InterstitialEndedHandler(const framework::AdPlacement& placement) {
  // Not reported, as the home interstitial of this screen never was.
  if (IsPlacement(placement, kHomePlacement) && ads_.TakeInterstitial(placement)) ProcessBackToSelectLevel();
}

void PauseViewPresenter::OfflineShowCompletedHandler() {
  // A reward request stays pending for its own callback.
  if (ads_.PeekOfflineRequest() != game::PlayGapAdPlacement::Home) return;
  // Taken before leaving, so a repeated callback finds no Home request and does not leave twice.
  ads_.TakeOfflineRequest();
  ProcessBackToSelectLevel();
}

void PauseViewPresenter::OfflineRewardHandler() {
  // Only a pending skip request is answered; a Home request is left for
  // OfflineShowCompletedHandler.
  if (ads_.PeekOfflineRequest() != game::PlayGapAdPlacement::SkipReward) return;
  ads_.TakeOfflineRequest();
  isRewardReceive = true;
  SkipLevel();
}

}  // namespace screens
