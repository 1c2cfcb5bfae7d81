/*
 * Drives the win screen: it turns button presses into an ad request or a move to another screen,
 * and finishes the delayed moves when the ad reports back. A press on Next or Home asks ads_
 * first; if no ad takes over, the move happens at once, otherwise a closed, failed or
 * offline-completed callback carries it out. Pending requests live in ads_, and each callback
 * takes its request before acting on it. OnShow ties the listeners to the shown scope, so they are
 * set up again on each show. Moves are announced to the rest of the game by broadcasts.
 */
#include "screens/win/win_view_presenter.h"

#include <string>

#include "engine/tasks/tasks.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/catalogue/level_config.h"
#include "game/catalogue/level_repository.h"
#include "game/context/game_context.h"
#include "game/currency/currency.h"
#include "game/progress/game_data.h"
#include "game/records/records.h"
#include "screens/core/end_screen_views.h"
#include "screens/core/screen_lookup.h"
#include "screens/core/screen_views.h"

namespace screens {

namespace {
// The Next and Home placements go out with the request and are compared again in the callbacks, so
// both ends must use the same constants. The record placement is used only for publishing ad
// records.
constexpr const char* kNextPlacement = "LevelComplete";
constexpr const char* kHomePlacement = "SelectLevel";
constexpr const char* kRecordPlacement = "level_win";
constexpr const char* kFreeHintReward = "GetFreeHint";
}  // namespace

// The level config is kept as a plain pointer to what the context returns by reference, so that
// object has to outlive this presenter. The currency consumer and level repository are held as
// shared pointers and checked for null before use.
WinViewPresenter::WinViewPresenter(framework::BaseScenePresenter* scenePresenter,
                                   engine::Transform* transform, game::GameContext& context)
    : ScreenShell(scenePresenter, transform, kName),
      ads_(context, "WinView"),
      currencyConsumer_(context.CurrencyConsumer()),
      levels_(context.LevelRepositoryShared()),
      showAdLevels_(&context.ShowAdLevelConfig()) {
  PlaceView(transform, kViewAddress, ScreenLayer::FullScreen);
}

void WinViewPresenter::AddViews() { view_ = AddView<WinView>("default", true); }

void WinViewPresenter::OnShow() {
  ScreenShell::OnShow();
  engine::LifetimeScope& life = whileShown();
  life.Listen(ads_.RewardVideo().OnRewarded, [this](framework::AdReward r) { OnRewarded(std::move(r)); });
  framework::IInterstitialAdapter& interstitial = ads_.Interstitial();
  life.Listen(interstitial.OnClosed,
              [this](framework::AdPlacement p) { OnInterstitialClosed(std::move(p)); });
  life.Listen(interstitial.OnShowFailed, [this](framework::AdPlacement p, framework::AdError e) {
    OnInterstitialShowFailed(std::move(p), std::move(e));
  });
  // The stopwatch starts when an interstitial is actually shown or a reward video opens, not when
  // one is requested.
  life.Listen(interstitial.OnShowSucceeded, [this](framework::AdPlacement) { ads_.StartStopwatch(); });
  life.Listen(ads_.RewardVideo().OnVideoOpened, [this](framework::AdReward) { ads_.StartStopwatch(); });
  life.Listen(ads_.Offline().OnShowCompleted, [this] { OnOfflineShowCompleted(); });
  // A hidden screen takes no presses.
  if (WinView* view = view_.get()) {
    life.Listen(view->OnClickNextLevel, [this] { OnClickNextLevel(); });
    life.Listen(view->OnClickReplay, [this] { OnClickReplay(); });
    life.Listen(view->OnClickHome, [this] { OnClickHome(); });
  }
  // Worked out on each show, since level progress may have changed since the last one.
  HandleNextButtonVisible();
  ads_.ListenCollapsible(life);
  framework::Messenger::Broadcast(framework::MessageNames::PlayWinParticle);
  ads_.ShowBannerOrMrec();
}

void WinViewPresenter::OnHide() {
  ScreenShell::OnHide();
  ads_.ShowBottomBanners();
  // Everything OnShow listened to ends with the shown scope, right after this hook.
  ads_.DestroyCollapsible();
  WinView* view = view_.get();
  // With no hide under way the ad can go now. Otherwise it stays until the view reports that its
  // hiding has ended, which the detached task below waits for.
  if (view == nullptr || !view->IsInHidingProcess()) {
    ads_.HideMrec();
    return;
  }
  std::weak_ptr<framework::BaseViewPresenter> alive = weak_from_this();
  engine::Ref<WinView> held = view_;
  // The lambda captures nothing and takes its state as parameters on purpose. Parameters are
  // copied into the coroutine's frame, while captures would die with this temporary lambda at the
  // first suspension.
  [](std::weak_ptr<framework::BaseViewPresenter> alive, engine::Ref<WinView> held,
     WinViewPresenter* self) -> engine::Task<> {
    // A destroyed view also ends the wait, otherwise the task would never finish.
    engine::Task<> wait = engine::Tasks::WaitUntil([held] { return !held || !held->IsInHidingProcess(); });
    co_await wait;
    // The presenter may be gone after the wait, so self is touched only while the weak pointer is
    // still alive.
    if (!alive.expired()) self->ads_.HideMrec();
  }(alive, held, this)
                                    .Forget();
}

void WinViewPresenter::HandleNextButtonVisible() {
  const game::GameData& data = ads_.Data();
  // With a top level of 10, Next is hidden at current level 11 but shown at 10. Unlocking all
  // levels shows it regardless.
  bool hidden = data.CurrentLevelOrder() > data.LevelTop() && !game::GameData::UnlockAllLevel();
  if (WinView* view = view_.get()) SetButtonActive(view->nextBtn, !hidden);
}

void WinViewPresenter::SetNextButtonVisible(bool isPremiumLevel) {
  if (WinView* view = view_.get()) view->SetNextButtonVisible(isPremiumLevel);
}

void WinViewPresenter::OnClickNextLevel() {
  const game::GameData& data = ads_.Data();
  int completed = data.LastCompletedLevelOrder();
  bool cooling = data.IsAdCoolDowning;
  // A level listed in the config is due even during the cooldown. Past the highest listed level an
  // ad is due after each win unless cooling: with a maximum of 20, level 25 is due when not
  // cooling, while an unlisted level 15 is not.
  bool due = showAdLevels_->HasLevel(std::to_string(completed)) ||
             (completed > showAdLevels_->MaxLevel() && !cooling);
  // True means an ad has taken over and the move waits for its callback; moving on here as well
  // would run it twice.
  if (!ads_.AskInterstitialFirst(game::PlayGapAdPlacement::NextLevel, kNextPlacement, due))
    ProcessNextLevel();
}

void WinViewPresenter::OnClickHome() {
  if (!ads_.AskInterstitialFirst(game::PlayGapAdPlacement::Home, kHomePlacement)) ProcessBackToSelectLevel();
}

void WinViewPresenter::OnClickReplay() {
  framework::Messenger::Broadcast(framework::MessageNames::PlayAgain);
  framework::Messenger::Broadcast(framework::MessageNames::ShowGameplayElement, true);
  framework::Messenger::Broadcast(framework::MessageNames::UpdateHint);
  Hide();
}

void WinViewPresenter::OnInterstitialClosed(framework::AdPlacement placement) {
  // The placement is checked first, so an interstitial asked for elsewhere is not taken here.
  // Taking the request is also the condition for moving on, so a close without a pending request
  // does nothing.
  if (IsPlacement(placement, kNextPlacement) && ads_.TakeInterstitial(placement)) {
    ads_.PublishInterstitial(kRecordPlacement);
    ProcessNextLevel();
  } else if (IsPlacement(placement, kHomePlacement) && ads_.TakeInterstitial(placement)) {
    ads_.PublishInterstitial(kRecordPlacement);
    ProcessBackToSelectLevel();
  }
}

// A failed ad must not hold the player on this screen, so the move goes ahead just as after a
// closed one, but no interstitial record is published.
void WinViewPresenter::OnInterstitialShowFailed(framework::AdPlacement placement, framework::AdError) {
  if (IsPlacement(placement, kNextPlacement) && ads_.TakeInterstitial(placement))
    ProcessNextLevel();
  else if (IsPlacement(placement, kHomePlacement) && ads_.TakeInterstitial(placement))
    ProcessBackToSelectLevel();
}

void WinViewPresenter::OnOfflineShowCompleted() {
  // This callback carries no placement, so the stored request tells which button was pressed. An
  // empty one means the offline ad was not asked for from here.
  std::optional<game::PlayGapAdPlacement> request = ads_.TakeOfflineRequest();
  if (!request) return;
  if (*request == game::PlayGapAdPlacement::NextLevel)
    ProcessNextLevel();
  else if (*request == game::PlayGapAdPlacement::Home)
    ProcessBackToSelectLevel();
}

void WinViewPresenter::OnRewarded(framework::AdReward reward) {
  // Nothing asks for this reward now; it is kept for the free-hint offer.
  if (reward.RewardId != kFreeHintReward) return;
  isRewardReceive = true;
  ads_.PublishRewarded(game::ToString(game::EndType::done), kRecordPlacement);
  isRewardReceive = false;
  if (currencyConsumer_) currencyConsumer_->Source(game::CurrencyType::Hint, 2).Forget();
  framework::Messenger::Broadcast(framework::MessageNames::UpdateHint);
}

void WinViewPresenter::ProcessNextLevel() {
  framework::BaseViewPresenter* overlay = FindScreen<game::IGameplayScreen>(ScenePresenter());
  if (overlay != nullptr) {
    // Showing it anew resets its hint stage.
    overlay->Hide();
    overlay->Show();
  }
  Hide();
  // CurrentLevelOrder already names the level to play next, so nothing is added to it.
  // PlayCurrentBgMusic reads the same value for the music.
  framework::Messenger::Broadcast(framework::MessageNames::PlayLevel, ads_.Data().CurrentLevelOrder());
  framework::Messenger::Broadcast(framework::MessageNames::ShowGameplayElement, true);
  framework::Messenger::Broadcast(framework::MessageNames::UpdateHint);
  framework::Messenger::Broadcast(framework::MessageNames::LogEventPlayLevel, game::StartLevelLocation::next);
  PlayCurrentBgMusic();
}

// The gameplay and level selection screens are looked up separately, and a missing one is skipped.
// This screen still hides and the level is still cleared.
void WinViewPresenter::ProcessBackToSelectLevel() {
  Hide();
  framework::Messenger::Broadcast(framework::MessageNames::ClearLevel);
  if (framework::BaseViewPresenter* overlay = FindScreen<game::IGameplayScreen>(ScenePresenter()))
    overlay->Hide();
  if (framework::BaseViewPresenter* select = FindScreen<game::ISelectLevelScreen>(ScenePresenter()))
    select->Show();
}

void WinViewPresenter::PlayCurrentBgMusic() {
  // FindScreen returns the general presenter type, so a cast is needed to reach PlayBgMusic.
  // Without a gameplay screen, a repository or a level at the current order, the music is left as
  // it is.
  auto* overlay = dynamic_cast<game::IGameplayScreen*>(FindScreen<game::IGameplayScreen>(ScenePresenter()));
  if (overlay == nullptr || !levels_) return;
  if (std::shared_ptr<game::LevelRuntime> level = levels_->GetByOrder(ads_.Data().CurrentLevelOrder()))
    overlay->PlayBgMusic(level->BgMusic());
}

}  // namespace screens
