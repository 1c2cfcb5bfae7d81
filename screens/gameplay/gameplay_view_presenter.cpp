/*
 * Connects the gameplay view to the game: hints, skipping, rewarded videos, music and the
 * neighbouring screens. AddViews places the view and attaches listeners for the presenter's life,
 * while OnShow adds those that hold only during a showing. A hint or skip that has to be earned
 * goes through AskForReward to a dialog, then WatchRewardAd, and comes back through OnRewarded or,
 * without a connection, OnOfflineReward. The flag isWatchHint_ ties these together: while it is
 * true the hint opens without spending anything. Game services and the view may be absent, so the
 * methods check for them.
 */
#include "screens/gameplay/gameplay_view_presenter.h"

#include "engine/content/assets.h"
#include "engine/log/log.h"
#include "engine/render/sprite.h"
#include "engine/tasks/tasks.h"
#include "framework/ads/ad_adapters.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "framework/services/service.h"
#include "game/catalogue/level_repository.h"
#include "game/catalogue/level_runtime.h"
#include "game/context/game_context.h"
#include "game/currency/currency.h"
#include "game/progress/game_data.h"
#include "game/records/records.h"
#include "screens/core/screen_views.h"
#include "screens/gameplay/gameplay_view.h"
#include "screens/pause/pause_view_presenter.h"
#include "screens/select_level/select_level_presenter.h"
#include "screens/timer/timer_view_presenter.h"
#include "screens/win/win_view_presenter.h"

namespace screens {

namespace {

constexpr const char* kClick = "SFX_Click";
constexpr const char* kAdPlacement = "Gameplay";
// Travels with the video request and comes back in the reward, where OnRewarded compares it to
// tell a hint from a skip.
constexpr const char* kHintReward = "Hint";
constexpr const char* kSkipReward = "FastSkip";
// The tracks a level's music replaces.
constexpr const char* kLevelTracks[] = {"BgMusic_Home2", "BgMusic_Halloween", "BgMusic1"};
// The top level at which the hint button asks to be noticed.
constexpr int kShakeLevelTop = 5;

// The countdown stands still under the pause screen, once the timer screen can pause.
template <typename Timer>
void PauseTimerOf(Timer* timer) {
  // The test is made at compile time, so a Timer type without PauseTimer still compiles and the
  // call does nothing.
  if constexpr (requires { timer->PauseTimer(); }) timer->PauseTimer();
}

}  // namespace

GameplayViewPresenter::GameplayViewPresenter(framework::BaseScenePresenter* scenePresenter,
                                             engine::Transform* transform)
    : ScreenShell(scenePresenter, transform, kName) {}

// Null when the context is of another type, so callers check the result before use.
game::GameContext* GameplayViewPresenter::Game() const { return dynamic_cast<game::GameContext*>(Context()); }

void GameplayViewPresenter::AddViews() {
  // PlaceView has already logged the reason; without a view no listener is attached.
  if (PlaceView(Transform(), kViewAddress, ScreenLayer::Overlay) == nullptr) return;
  GameplayView* view = AddView<GameplayView>("default", true);
  view_ = view;
  if (view == nullptr) return;
  // Held for the presenter's life, so a view that outlives it calls nothing.
  forLife_.Listen(view->OnClickHint, [this] { OnClickHint(); });
  forLife_.Listen(view->OnClickCheat, [this] { OnClickCheat(); });
  forLife_.Listen(view->OnClickPause, [this] { OnClickPause(); });
  forLife_.Listen(view->OnClickCloseHintPopup, [this] { OnClickCloseHintPopup(); });
  forLife_.Listen(view->OnClickSkip, [this] { OnClickSkip(); });
  // This message and UpdateHint are heard while the screen is hidden too, unlike those attached in
  // OnShow.
  forLife_.Listen(framework::MessageNames::CloseMenuView, this, &GameplayViewPresenter::OnCloseMenuView);
  forLife_.Listen(framework::MessageNames::UpdateHint, this, &GameplayViewPresenter::UpdateHint);
}

void GameplayViewPresenter::OnShow() {
  ScreenShell::OnShow();
  engine::Log::Info("show");
  // Listeners put in this scope end with the showing, so showing the screen again does not attach
  // them twice.
  engine::LifetimeScope& shown = whileShown();
  shown.Listen(framework::MessageNames::LevelComplete, this, &GameplayViewPresenter::OnLevelComplete);
  shown.Listen(framework::MessageNames::UpdateHintStage, this, &GameplayViewPresenter::OnUpdateHintStage);
  HandleSkipButton();
  GameplayView* view = View();
  if (view != nullptr) {
    // Also starts the delay after which the skip button slides in.
    view->SetButtonVisible(true);
    view->SetHintButtonVisible(true);
    view->SetHintButtonState(HintCount(), false);
  }
  game::GameContext* game = Game();
  if (view != nullptr && game != nullptr && game->GameData() != nullptr &&
      game->GameData()->LevelTop() == kShakeLevelTop)
    view->ShakeHintButton();
  if (game != nullptr && game->Ads() != nullptr)
    if (std::shared_ptr<framework::IRewardVideoAdapter> video = game->Ads()->RewardVideo()) {
      shown.Listen(video->OnVideoOpened, [this](framework::AdReward r) { OnVideoOpened(r); });
      shown.Listen(video->OnRewarded, [this](framework::AdReward r) { OnRewarded(r); });
    }
  shown.Listen(game::BootServices::OfflineAds().OnUserEarnedReward,
               [this](const std::string& id) { OnOfflineReward(id); });
  HideMrec();
  // The background starts dark and clears, which reveals the level.
  if (view != nullptr) view->FadeOut();
}

void GameplayViewPresenter::OnHide() {
  ScreenShell::OnHide();
  // The listeners of the showing end with whileShown() right after this.
  currentHintStage_ = 1;
  // Reset before UpdateHint, so that the button goes back to showing the count.
  isWatchHint_ = false;
  UpdateHint();
}

// ---- music

void GameplayViewPresenter::StopLevelTracks() const {
  game::GameContext* game = Game();
  framework::IAudioService* audio = game != nullptr ? game->AudioService() : nullptr;
  if (audio == nullptr) return;
  // Each possible track is stopped, so it does not matter which one was playing.
  for (const char* track : kLevelTracks) audio->StopSound(track);
}

void GameplayViewPresenter::PlaySound(const std::string& name) const {
  game::GameContext* game = Game();
  if (framework::IAudioService* audio = game != nullptr ? game->AudioService() : nullptr)
    audio->PlaySound(name);
}

void GameplayViewPresenter::PlayBgMusic(const std::string& bgMusic) {
  // Remembered so that PlayCurrentBgMusic can start the same track again.
  currentBgMusic_ = bgMusic;
  StopLevelTracks();
  PlaySound(bgMusic);
}

engine::Task<> GameplayViewPresenter::PlayCurrentBgMusic() {
  StopLevelTracks();
  co_await engine::Tasks::Delay(100);
  // The name is read after the wait, so a PlayBgMusic call made in the meantime decides what
  // plays.
  PlaySound(currentBgMusic_);
}

// Plays the fixed track BgMusic1 after stopping the other two; currentBgMusic_ is neither read nor
// changed.
void GameplayViewPresenter::PlayCurrentMusic() {
  game::GameContext* game = Game();
  if (framework::IAudioService* audio = game != nullptr ? game->AudioService() : nullptr) {
    audio->StopSound("BgMusic_Home2");
    audio->StopSound("BgMusic_Halloween");
    audio->PlaySound("BgMusic1");
  }
}

void GameplayViewPresenter::FadeBackground(float alpha, float seconds) {
  if (GameplayView* view = View()) view->FadeBackground(alpha, seconds);
}

// ---- hints

int GameplayViewPresenter::HintCount() const {
  game::GameContext* game = Game();
  game::CurrencyRepository* currencies = game != nullptr ? game->CurrencyRepository() : nullptr;
  // A missing repository or currency counts as no hints, which sends a tap on the hint button to
  // the reward offer.
  if (currencies == nullptr || !currencies->HasCurrencyType(game::CurrencyType::Hint)) return 0;
  return currencies->GetCurrency(game::CurrencyType::Hint)->TotalAmount();
}

void GameplayViewPresenter::UpdateHint() {
  GameplayView* view = View();
  if (view == nullptr) return;
  view->SetHintButtonState(HintCount(), isWatchHint_);
  game::GameContext* game = Game();
  // Equality, not a minimum: the button shakes while the top level is exactly 5 and stops once it
  // has moved on.
  if (game != nullptr && game->GameData() != nullptr && game->GameData()->LevelTop() == kShakeLevelTop)
    view->ShakeHintButton();
  else
    view->StopShakeHintButton();
}

void GameplayViewPresenter::HandleSkipButton() {
  game::GameContext* game = Game();
  GameplayView* view = View();
  if (view == nullptr || game == nullptr || game->GameData() == nullptr) return;
  // Skipping is offered up to and including the top level: with a top of 5, level 5 has the button
  // and level 6 does not.
  view->EnableSkipButton(game->GameData()->CurrentLevelOrder() <= game->GameData()->LevelTop());
}

std::string GameplayViewPresenter::HintImagePath() const {
  game::GameContext* game = Game();
  if (game == nullptr || game->LevelRepository() == nullptr || game->GameData() == nullptr) return {};
  std::shared_ptr<game::LevelRuntime> level =
      game->LevelRepository()->GetByOrder(game->GameData()->CurrentLevelOrder());
  if (level == nullptr) return {};
  std::string path = "HintImages/" + level->HintAddress();
  // A level with several stages has one picture for each: the address "door" at stage 2 gives
  // "HintImages/door-stage2". A single-stage level uses the address alone.
  if (level->IsMultiStage()) path += "-stage" + std::to_string(currentHintStage_);
  return path;
}

void GameplayViewPresenter::ShowHintImage() {
  GameplayView* view = View();
  if (view == nullptr) return;
  // The popup opens even when no picture is found, so the tap always has a visible answer while
  // the view exists.
  view->SetPopupHintVisible(true);
  std::string path = HintImagePath();
  std::shared_ptr<engine::Sprite> sprite;
  if (path.empty())
    engine::Log::Error("[Gameplay] no current level to show the hint of");
  else if (sprite = engine::Resources::Load<engine::Sprite>(path); sprite == nullptr)
    engine::Log::Error("[Gameplay] no hint picture at \"" + path + "\"");
  // A null sprite is passed on deliberately: it makes the view switch off the picture of an
  // earlier hint.
  view->SetHintImage(sprite);
}

void GameplayViewPresenter::OnClickHint() {
  PlaySound(kClick);
  // Already paid for or earned, so it can be reopened without spending another hint.
  if (isWatchHint_) {
    ShowHintImage();
  } else if (HintCount() >= 1) {
    game::GameContext* game = Game();
    // The spending is not awaited. The refresh below does not depend on it, because the view hides
    // the count once the hint is unlocked.
    if (game != nullptr && game->CurrencyConsumer() != nullptr)
      game->CurrencyConsumer()->Sink(game::CurrencyType::Hint, 1).Forget();
    ShowHintImage();
    isWatchHint_ = true;
  } else {
    // Nothing is unlocked yet, so the button is left as it is; the reward handlers refresh it once
    // the reward arrives.
    AskForReward({kHintReward, game::PlayGapAdPlacement::HintReward, framework::DialogId::Hint});
    return;
  }
  UpdateHint();
}

void GameplayViewPresenter::OnClickSkip() {
  PlaySound(kClick);
  // Only makes the offer; the level is skipped by the SkipLevel broadcast when the reward comes
  // in.
  AskForReward({kSkipReward, game::PlayGapAdPlacement::SkipReward, framework::DialogId::Skip});
}

void GameplayViewPresenter::OnClickCloseHintPopup() {
  PlaySound(kClick);
  if (GameplayView* view = View()) view->SetPopupHintVisible(false);
}

void GameplayViewPresenter::OnClickCheat() {
  // The view switches the cheat button off: the level loader has no screen here.
  PlaySound(kClick);
}

// ---- rewarded videos

void GameplayViewPresenter::ShowMrec() const {
  game::GameContext* game = Game();
  if (game == nullptr || game->Ads() == nullptr) return;
  if (std::shared_ptr<framework::IMrecAdapter> mrec = game->Ads()->Mrec())
    if (mrec->IsReady()) mrec->Show(framework::AdPlacement(kAdPlacement));
}

void GameplayViewPresenter::HideMrec() const {
  game::GameContext* game = Game();
  if (game == nullptr || game->Ads() == nullptr) return;
  if (std::shared_ptr<framework::IMrecAdapter> mrec = game->Ads()->Mrec()) mrec->Hide();
}

void GameplayViewPresenter::AskForReward(const RewardOffer& offer) {
  ShowMrec();
  game::GameContext* game = Game();
  framework::DialogManager* dialogs = game != nullptr ? game->DialogManager() : nullptr;
  if (dialogs == nullptr) return;
  framework::YesNoDialog* dialog = nullptr;
  if (!dialogs->TryShowModalDialogOnce(offer.dialogId, dialog) || dialog == nullptr) return;
  // Kept for the reward handlers, which close the dialog long after this method has returned.
  yesNoDialog_ = dialog;
  // The dialog stays up after Yes until a reward hides it or the player taps No.
  dialog->SetYesCallback([this, offer] {
    // The offer is captured by value, since the click handlers pass a temporary that is gone by
    // the time Yes is tapped.
    WatchRewardAd(offer);
    HideMrec();
  });
  dialog->SetNoCallback([this] { HideMrec(); });
}

// Takes one of three ways: without a connection the offline advert, with a video ready the
// network's video, and otherwise a short notice that no advert is available.
void GameplayViewPresenter::WatchRewardAd(const RewardOffer& offer) {
  game::GameContext* game = Game();
  if (game == nullptr || game->GameData() == nullptr) return;
  if (!game->GameData()->IsConnectedInternet()) {
    // Both fields are set before the advert is shown, because OnOfflineReward ignores a reward
    // with no request pending and uses the placement to pick what to grant.
    playGapAdPlacement_ = offer.offlinePlacement;
    offlineRequestPending_ = true;
    game::BootServices::OfflineAds().ShowRewarded();
    return;
  }
  std::shared_ptr<framework::IRewardVideoAdapter> video =
      game->Ads() != nullptr ? game->Ads()->RewardVideo() : nullptr;
  if (video != nullptr && video->IsReady()) {
    game::GameData::SetCanShowResumeAds(false);
    video->Show(framework::AdReward(offer.rewardId), framework::AdPlacement(kAdPlacement));
    return;
  }
  framework::DialogManager* dialogs = game->DialogManager();
  framework::AutoHideNotificationDialog* toast = nullptr;
  if (dialogs != nullptr && dialogs->TryShowModalDialogOnce(framework::DialogId::GenericAutoHide, toast) &&
      toast != nullptr)
    toast->SetText(GetLocalizedString("AdNetworkError"));
}

// Starts the time that PublishAdCompleted reports as the length of the viewing.
void GameplayViewPresenter::OnVideoOpened(const framework::AdReward&) { stopWatch_.Start(); }

void GameplayViewPresenter::OnRewarded(const framework::AdReward& reward) {
  if (reward.RewardId == kHintReward) {
    isWatchHint_ = true;
    // Must be set before publishing, which reads it for the end type and then clears it.
    isRewardReceive_ = true;
    PublishAdCompleted(reward.RewardId);
    ShowHintImage();
    // Comes after the unlock, so the button drops its count and icon at once.
    UpdateHint();
    HideYesNoDialog();
  } else if (reward.RewardId == kSkipReward) {
    // The hint stays unlocked: the next level's hint opens for free.
    isWatchHint_ = true;
    isRewardReceive_ = true;
    PublishAdCompleted(reward.RewardId);
    // Unlike a hint reward, this one opens no popup; it leaves the level change to the listeners
    // of the message.
    framework::Messenger::Broadcast(framework::MessageNames::SkipLevel);
    UpdateHint();
    framework::Messenger::Broadcast(framework::MessageNames::LogEventPlayLevel,
                                    game::StartLevelLocation::next);
    HideYesNoDialog();
  }
}

void GameplayViewPresenter::OnOfflineReward(const std::string&) {
  // Another screen's offline reward, or one already served, is not ours to act on.
  if (!offlineRequestPending_) return;
  // Cleared before the reward is granted, so a second report of the same advert grants nothing.
  offlineRequestPending_ = false;
  if (playGapAdPlacement_ == game::PlayGapAdPlacement::HintReward) {
    ShowHintImage();
    isWatchHint_ = true;
    UpdateHint();
    HideYesNoDialog();
  } else if (playGapAdPlacement_ == game::PlayGapAdPlacement::SkipReward) {
    framework::Messenger::Broadcast(framework::MessageNames::SkipLevel);
    // An offline skip leaves the hint locked, where the online one unlocks it.
    isWatchHint_ = false;
    UpdateHint();
    framework::Messenger::Broadcast(framework::MessageNames::LogEventPlayLevel,
                                    game::StartLevelLocation::next);
    HideYesNoDialog();
  }
}

void GameplayViewPresenter::PublishAdCompleted(const std::string& rewardId) {
  const int duration = static_cast<int>(stopWatch_.ElapsedMilliseconds());
  // A fresh stopwatch, so the next video's time does not add to this one's.
  stopWatch_ = {};
  // The record ends as done when the reward was received and as quit otherwise. A reward id of
  // "FastSkip" is reported as "skip_level", anything else as "show_hint".
  game::AdsCompleted record(framework::ToString(framework::AdFormat::RewardedVideo), "ApplovinMax", "",
                            game::ToString(isRewardReceive_ ? game::EndType::done : game::EndType::quit),
                            duration, rewardId == kSkipReward ? "skip_level" : "show_hint");
  game::GameContext* game = Game();
  if (game != nullptr && game->EventPublisher() != nullptr)
    game->EventPublisher()->PublishAsync(record).Forget();
  isRewardReceive_ = false;
}

void GameplayViewPresenter::HideYesNoDialog() {
  // The dialog may already be gone when the reward arrives, in which case there is nothing to
  // close.
  if (framework::YesNoDialog* dialog = yesNoDialog_.get()) dialog->Hide();
}

// ---- other screens

void GameplayViewPresenter::OnClickPause() {
  PlaySound(kClick);
  framework::BaseScenePresenter* scene = ScenePresenter();
  if (scene != nullptr) {
    if (auto* pause = scene->GetViewPresenter<PauseViewPresenter>("default")) pause->Show();
    if (auto* timer = scene->GetViewPresenter<TimerViewPresenter>("default")) PauseTimerOf(timer);
  }
  // Sent even when there is no scene or pause screen, so whoever listens for it stops counting
  // regardless.
  framework::Messenger::Broadcast(framework::MessageNames::PauseStopwatch);
}

// Listened for only during a showing, so a level completed while this screen is hidden does not
// open the win screen from here.
void GameplayViewPresenter::OnLevelComplete() {
  if (framework::BaseScenePresenter* scene = ScenePresenter()) {
    if (auto* win = scene->GetViewPresenter<WinViewPresenter>("default")) win->Show();
    if (auto* timer = scene->GetViewPresenter<TimerViewPresenter>("default")) timer->Hide();
  }
  // The unlock covers one level; the next has to spend or earn its own hint.
  isWatchHint_ = false;
}

void GameplayViewPresenter::OnCloseMenuView() {
  if (framework::BaseScenePresenter* scene = ScenePresenter())
    if (auto* select = scene->GetViewPresenter<SelectLevelPresenter>("default")) select->Hide();
}

}  // namespace screens
