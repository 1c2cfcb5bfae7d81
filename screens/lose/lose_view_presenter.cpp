/*
 * Drives the lost-level panel: replay, return to level select, or skip, each possibly behind an
 * ad. A click either acts at once or leaves a request with ads_, and the matching ad callback
 * later takes that request and finishes the action. Online and offline ads arrive through
 * different callbacks but end in the same Replay, Skip and ProcessBackToSelectLevel. The listeners
 * live in the shown scope, so callbacks are handled only while the panel is up.
 */
#include "screens/lose/lose_view_presenter.h"

#include <string>

#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "framework/services/service.h"
#include "framework/services/service_locator.h"
#include "game/catalogue/level_repository.h"
#include "game/context/game_context.h"
#include "game/progress/game_data.h"
#include "game/records/records.h"
#include "screens/core/end_screen_views.h"
#include "screens/core/screen_lookup.h"
#include "screens/core/screen_views.h"

namespace screens {

namespace {
// The placement names work in both directions: they are sent with the interstitial request and
// compared again when it closes or fails, so both uses must share the same constant.
constexpr const char* kReplayPlacement = "Replay";
constexpr const char* kHomePlacement = "SelectLevel";
constexpr const char* kSkipReward = "SkipLevel";
constexpr const char* kSkipPlacement = "LoseView";
constexpr const char* kInterstitialRecord = "level_lose";
constexpr const char* kSkipRecord = "skip_level_lose";
}  // namespace

// A missing level repository gives a level count of 0; the view then has no counters and reports 0
// losses for each level.
LoseViewPresenter::LoseViewPresenter(framework::BaseScenePresenter* scenePresenter,
                                     engine::Transform* transform, game::GameContext& context)
    : ScreenShell(scenePresenter, transform, kName),
      ads_(context, "LoseView"),
      dialogs_(context.DialogManager()),
      levelCount_(context.LevelRepository() != nullptr ? context.LevelRepository()->LevelNumber() : 0) {
  PlaceView(transform, kViewAddress, ScreenLayer::FullScreen);
}

void LoseViewPresenter::AddViews() {
  view_ = AddView<LoseView>("default", true);
  LoseView* view = view_.get();
  if (view == nullptr) return;
  // The view skips counting while gameData is null, so this has to be set before its first Show.
  view->gameData = &ads_.Data();
  view->GetTotalLevels(levelCount_);
}

// Reads the counter that the view raises in its own Show; without a view the answer is 0.
int LoseViewPresenter::GetCurrentLevelLoseCount() const {
  LoseView* view = view_.get();
  return view != nullptr ? view->LoseCount(ads_.Data().CurrentLevelOrder()) : 0;
}

// Skip is offered up to and including the top level: with LevelTop at 12, levels 5 and 12 show the
// button and 13 hides it.
void LoseViewPresenter::HandleNextButtonVisible() {
  const game::GameData& data = ads_.Data();
  if (LoseView* view = view_.get())
    SetButtonActive(view->nextBtn, data.CurrentLevelOrder() <= data.LevelTop());
}

void LoseViewPresenter::SetNextButtonVisible(bool isPremiumLevel) {
  if (LoseView* view = view_.get()) view->SetNextButtonVisible(isPremiumLevel);
}

void LoseViewPresenter::OnShow() {
  ScreenShell::OnShow();
  HandleNextButtonVisible();
  // Listening is renewed on each show because this scope ends with the hide; a listener kept
  // longer would answer a click twice after reopening.
  engine::LifetimeScope& life = whileShown();
  if (LoseView* view = view_.get()) {
    life.Listen(view->OnBackHomeAction, [this] { OnBackHomeAction(); });
    life.Listen(view->OnClickReplay, [this] { OnClickReplay(); });
    life.Listen(view->OnClickNextLevel, [this] { OnClickNextLevel(); });
  }
  framework::IInterstitialAdapter& interstitial = ads_.Interstitial();
  life.Listen(interstitial.OnShowFailed, [this](framework::AdPlacement p, framework::AdError e) {
    OnInterstitialShowFailed(std::move(p), std::move(e));
  });
  // The stopwatch starts when the ad really appears, not when it is requested, so loading time is
  // not measured.
  life.Listen(interstitial.OnShowSucceeded, [this](framework::AdPlacement) { ads_.StartStopwatch(); });
  life.Listen(interstitial.OnClosed,
              [this](framework::AdPlacement p) { OnInterstitialClosed(std::move(p)); });
  framework::IRewardVideoAdapter& reward = ads_.RewardVideo();
  life.Listen(reward.OnVideoOpened, [this](framework::AdReward) { ads_.StartStopwatch(); });
  life.Listen(reward.OnRewarded, [this](framework::AdReward r) { OnRewarded(std::move(r)); });
  life.Listen(ads_.Offline().OnShowCompleted, [this] { OnOfflineShowCompleted(); });
  life.Listen(ads_.Offline().OnUserEarnedReward, [this](const std::string& id) { OnOfflineReward(id); });
  ads_.ListenCollapsible(life);
  if (auto* audio = framework::ServiceLocator::GetService<framework::IAudioService>())
    audio->PlaySound("SFX_Lose");
  ads_.ShowBannerOrMrec();
}

void LoseViewPresenter::OnHide() {
  ScreenShell::OnHide();
  // Everything OnShow listened to ends with the shown scope, right after this hook.
  ads_.DestroyCollapsible();
  // The ordinary banner comes back once the collapsible one is gone; without a connection the
  // offline banner is requested as well.
  ads_.Ads().Banner()->Show();
  ads_.HideMrec();
  if (!ads_.Online()) ads_.Offline().ShowBanner();
}

void LoseViewPresenter::OnClickReplay() {
  // True means an ad was asked for and the replay waits for its callback; false means there is
  // none to wait for, so the replay starts now.
  if (!ads_.AskInterstitialFirst(game::PlayGapAdPlacement::Replay, kReplayPlacement)) Replay();
}

void LoseViewPresenter::OnBackHomeAction() {
  if (!ads_.AskInterstitialFirst(game::PlayGapAdPlacement::Home, kHomePlacement)) ProcessBackToSelectLevel();
}

// Offline, the skip waits for the offline service's reward. Online, it needs a video that is
// ready; otherwise the player gets the network error dialog and stays on the panel.
void LoseViewPresenter::OnClickNextLevel() {
  if (!ads_.Online()) {
    ads_.AskOfflineRewarded(game::PlayGapAdPlacement::SkipReward);
    return;
  }
  if (ads_.RewardVideo().IsReady()) {
    // Set before Show, so the flag is already down when the video covers the game.
    game::GameData::SetCanShowResumeAds(false);
    ads_.RewardVideo().Show(framework::AdReward(kSkipReward), framework::AdPlacement(kSkipPlacement));
    return;
  }
  ShowAdNetworkError(dialogs_);
}

// Restarts the level purely by messages: play again, bring the gameplay elements back, refresh the
// hint. The panel hides last.
void LoseViewPresenter::Replay() {
  framework::Messenger::Broadcast(framework::MessageNames::PlayAgain);
  framework::Messenger::Broadcast(framework::MessageNames::ShowGameplayElement, true);
  framework::Messenger::Broadcast(framework::MessageNames::UpdateHint);
  Hide();
}

void LoseViewPresenter::Skip() {
  framework::Messenger::Broadcast(framework::MessageNames::SkipLevel);
  framework::Messenger::Broadcast(framework::MessageNames::LogEventPlayLevel, game::StartLevelLocation::next);
  Hide();
}

// The panel leaves first, then the level is cleared, the gameplay overlay hidden and level select
// shown. Screens are looked up by interface, and one that is not found is passed over.
void LoseViewPresenter::ProcessBackToSelectLevel() {
  Hide();
  framework::Messenger::Broadcast(framework::MessageNames::ClearLevel);
  if (framework::BaseViewPresenter* overlay = FindScreen<game::IGameplayScreen>(ScenePresenter()))
    overlay->Hide();
  if (framework::BaseViewPresenter* select = FindScreen<game::ISelectLevelScreen>(ScenePresenter()))
    select->Show();
}

void LoseViewPresenter::OnInterstitialClosed(framework::AdPlacement placement) {
  // The placement is compared first, so && keeps TakeInterstitial from consuming a request that
  // belongs to the other button.
  if (IsPlacement(placement, kReplayPlacement) && ads_.TakeInterstitial(placement)) {
    ads_.PublishInterstitial(kInterstitialRecord);
    Replay();
  } else if (IsPlacement(placement, kHomePlacement) && ads_.TakeInterstitial(placement)) {
    ads_.PublishInterstitial(kInterstitialRecord);
    ProcessBackToSelectLevel();
  }
}

// A failed ad does not hold the player up: the requested action still runs, but no interstitial
// record is published.
void LoseViewPresenter::OnInterstitialShowFailed(framework::AdPlacement placement, framework::AdError) {
  if (IsPlacement(placement, kReplayPlacement) && ads_.TakeInterstitial(placement))
    Replay();
  else if (IsPlacement(placement, kHomePlacement) && ads_.TakeInterstitial(placement))
    ProcessBackToSelectLevel();
}

void LoseViewPresenter::OnRewarded(framework::AdReward reward) {
  // Rewards with another id, such as one for a hint, are not this panel's and end here without a
  // record or a skip.
  if (reward.RewardId != kSkipReward) return;
  isRewardReceive = true;
  ads_.PublishRewarded(game::ToString(isRewardReceive ? game::EndType::done : game::EndType::quit),
                       kSkipRecord);
  isRewardReceive = false;
  Skip();
}

void LoseViewPresenter::OnOfflineShowCompleted() {
  // A reward request stays pending for its own callback.
  std::optional<game::PlayGapAdPlacement> request = ads_.PeekOfflineRequest();
  // An empty request equals neither placement, so a completed show that this panel did not ask for
  // changes nothing.
  if (request == game::PlayGapAdPlacement::Replay) {
    ads_.TakeOfflineRequest();
    Replay();
  } else if (request == game::PlayGapAdPlacement::Home) {
    ads_.TakeOfflineRequest();
    ProcessBackToSelectLevel();
  }
}

// The reward id is ignored; the pending request decides. It is taken before Skip, so a repeated
// callback finds nothing to serve and cannot skip a second level.
void LoseViewPresenter::OnOfflineReward(const std::string&) {
  if (ads_.PeekOfflineRequest() != game::PlayGapAdPlacement::SkipReward) return;
  ads_.TakeOfflineRequest();
  Skip();
}

}  // namespace screens
