/*
 * Trades rewarded videos for level unlocks. A request from the view's button or from a message
 * reaches ShowRewardedAds, which takes the online video or the offline ad; the reward comes back
 * as an event, and a broadcast then tells the rest of the game to unlock. Single-level rewards
 * broadcast at once, while unlock-all rewards first add to a count kept in GameData. OnShow ties
 * the subscriptions to the time the screen is shown, and OnHide drops what is still open.
 */
#include "screens/unlock/unlock_level_presenter.h"

#include "engine/content/assets.h"
#include "engine/log/log.h"
#include "engine/render/sprite.h"
#include "engine/runtime/clock.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/catalogue/level_repository.h"
#include "game/catalogue/level_runtime.h"
#include "game/context/game_context.h"
#include "game/records/records.h"
#include "screens/core/date_ticks.h"
#include "screens/core/screen_views.h"

namespace screens {

namespace names = framework::MessageNames;
using framework::Messenger;

// Without a repository the level list stays empty; the single-level panel then still opens, but
// with an error in the log and no icon.
UnlockLevelPresenter::UnlockLevelPresenter(framework::BaseScenePresenter* scenePresenter,
                                           engine::Transform* transform, game::GameContext& context)
    : ScreenShell(scenePresenter, transform, kName),
      ads_(context, kMrecPlacement),
      dialogs_(context.DialogManager()) {
  // An own copy, as level select keeps one: the orders the panel is told index it.
  if (game::ILevelRepository* repository = context.LevelRepository())
    for (const auto& level : repository->GetAll())
      if (level) listLevel.push_back(std::make_shared<game::LevelRuntime>(*level));
}

void UnlockLevelPresenter::AddViews() {
  // If the view cannot be placed, unlockLevelView stays empty, and the methods that use it test
  // for that.
  if (PlaceView(Transform(), kViewAddress, ScreenLayer::Popup) == nullptr) return;
  unlockLevelView = AddView<UnlockLevelView>("default", true);
}

void UnlockLevelPresenter::OnShow() {
  ScreenShell::OnShow();
  UnlockLevelView* view = unlockLevelView.get();
  // Without a view nothing below is subscribed, so such a screen hears neither panel messages nor
  // rewards.
  if (view == nullptr) return;
  // The count comes from GameData and not from this presenter, so videos watched in an earlier
  // showing are included.
  view->UpdateRewardAdsCountText(game::GameData::RewardVideoCount(), UnlockAllRewardVideoCount);
  ShowMrecAds();
  // Listeners held by this scope end when the screen hides. Were they to stay, a second showing
  // would add them again and one reward would be handled twice.
  engine::LifetimeScope& life = whileShown();
  life.Listen(view->OnClickCloseButton, [this] { Hide(); });
  life.Hold(view->AddUnlockAllListener([this] { ShowAdsForUnlockingAll(); }));
  framework::IRewardVideoAdapter& video = ads_.RewardVideo();
  life.Listen(video.OnRewarded, this, &UnlockLevelPresenter::RewardAdsSuccessHandler);
  life.Listen(video.OnShowFailed, this, &UnlockLevelPresenter::RewardShowFailedHandler);
  life.Listen(video.OnVideoOpened, this, &UnlockLevelPresenter::RewardVideoOpenedHandler);
  std::shared_ptr<framework::IMrecAdapter> mrec = ads_.Ads().Mrec();
  life.Listen(mrec->OnLoadSucceeded, this, &UnlockLevelPresenter::MrecOnLoadSucceededHandler);
  life.Listen(mrec->OnLoadFailed, this, &UnlockLevelPresenter::MrecOnLoadFailedHandler);
  life.Listen(ads_.Offline().OnUserEarnedReward, this, &UnlockLevelPresenter::OnVideoRewardedPlayGap);
  // These three messages are heard only while the screen is shown, so the sender must show it
  // first; a panel message sent earlier is lost.
  life.Listen(names::OnShowUnlockLevelAds, this, &UnlockLevelPresenter::ShowAdsForUnlockingLevel);
  life.Listen(names::OpenUnlockLevelPanel, this, &UnlockLevelPresenter::EnableUnLockLevelPanel);
  life.Listen(names::OpenUnlockAllLevelPanel, this, &UnlockLevelPresenter::EnableUnlockAllLevelPanel);
}

void UnlockLevelPresenter::OnHide() {
  // The subscriptions of OnShow end with the shown scope, right after this.
  ScreenShell::OnHide();
  HideMrecAds();
  // A hidden screen hears no reward: a request left open would be served by a later one.
  ads_.TakeOfflineRequest();
  if (UnlockLevelView* view = unlockLevelView.get()) {
    // Both panels go off, so the next showing starts with neither and waits for the message that
    // names one.
    view->EnableUnlockLevelPanel(false);
    view->EnableUnlockAllPanel(false);
  }
}

void UnlockLevelPresenter::EnableUnLockLevelPanel(int currentSelectedLevel) {
  UnlockLevelView* view = unlockLevelView.get();
  if (view == nullptr) return;
  view->EnableUnlockLevelPanel(true);
  std::shared_ptr<engine::Sprite> icon;
  // Levels count from 1 and the list from 0, so level 5 is index 4. For level 0 the cast wraps to
  // a huge number, which is why the test below looks at the level itself as well as the index.
  // With 20 levels, 20 passes and 21 does not.
  const auto index = static_cast<std::size_t>(currentSelectedLevel - 1);
  if (currentSelectedLevel >= 1 && index < listLevel.size())
    icon = engine::Resources::Load<engine::Sprite>("Icons/" + listLevel[index]->IconName());
  else
    engine::Log::Error("[UnlockLevelPresenter] No level " + std::to_string(currentSelectedLevel) +
                       " in the level list of " + std::to_string(listLevel.size()));
  // Runs with a null icon too, so the text still names the level that was asked for.
  view->SetUnlockLevelUI(icon, currentSelectedLevel);
}

void UnlockLevelPresenter::EnableUnlockAllLevelPanel() {
  if (UnlockLevelView* view = unlockLevelView.get()) view->EnableUnlockAllPanel(true);
}

void UnlockLevelPresenter::ShowRewardedAds(const std::string& adRewardId) {
  // Offline, the request is remembered as a placement, not as the reward id. Any id other than
  // kUnlockAllReward counts as a single level.
  if (!ads_.Online()) {
    ads_.AskOfflineRewarded(adRewardId == kUnlockAllReward ? game::PlayGapAdPlacement::UnlockAllLevel
                                                           : game::PlayGapAdPlacement::UnlockLevel);
    return;
  }
  framework::IRewardVideoAdapter& video = ads_.RewardVideo();
  if (video.IsReady()) {
    // The id travels with the video and comes back in RewardAdsSuccessHandler, which tells the two
    // unlocks apart by it and ignores any other id.
    video.Show(framework::AdReward(adRewardId), framework::AdPlacement(kRewardPlacement));
    return;
  }
  // Reached when the game is online but no video is ready.
  ShowAdNetworkError(dialogs_.get());
}

void UnlockLevelPresenter::RewardAdsSuccessHandler(framework::AdReward reward) {
  if (reward.RewardId == kUnlockLevelReward) {
    // Must be set before the call below, which reads the flag to report the video as done and then
    // clears it.
    isRewardReceive = true;
    RewardVideoClosedHandler(reward);
    Messenger::Broadcast(names::UnlockLevel);
  } else if (reward.RewardId == kUnlockAllReward) {
    isRewardReceive = true;
    RewardVideoClosedHandler(reward);
    CheckUnlockAllLevel();
  }
}

// Reports how a video ended: done if the reward flag is set, quit if not. Ids of other screens are
// left alone.
void UnlockLevelPresenter::RewardVideoClosedHandler(framework::AdReward reward) {
  const bool all = reward.RewardId == kUnlockAllReward;
  if (!all && reward.RewardId != kUnlockLevelReward) return;
  ads_.PublishRewarded(game::ToString(isRewardReceive ? game::EndType::done : game::EndType::quit),
                       all ? "unlock_all_levels" : "unlock_level_by_ad");
  // Cleared so that the next video counts as quit until its own reward arrives.
  isRewardReceive = false;
}

void UnlockLevelPresenter::CheckUnlockAllLevel() {
  // Counts the video just watched. With 3 needed, a stored 0 or 1 becomes 1 or 2, is saved and the
  // method returns; a stored 2 becomes 3, which sets the count back to 0 and sends the unlock.
  const int count = game::GameData::RewardVideoCount() + 1;
  // The date moves with each counted video, the last one included.
  SetStartWatchingAdsDate(DateTicksOf(engine::Clock::Now()));
  if (UnlockLevelView* view = unlockLevelView.get())
    view->UpdateRewardAdsCountText(count, UnlockAllRewardVideoCount);
  if (count <= UnlockAllRewardVideoCount - 1) {
    game::GameData::SetRewardVideoCount(count);
    return;
  }
  // The text is not updated again here, so it keeps showing 3/3 until the screen is next shown.
  game::GameData::SetRewardVideoCount(0);
  Messenger::Broadcast(names::UnlockAllLevel);
}

void UnlockLevelPresenter::OnVideoRewardedPlayGap(const std::string&) {
  // Only the request this screen has open, once: every screen hears every offline reward.
  std::optional<game::PlayGapAdPlacement> request = ads_.TakeOfflineRequest();
  // An empty optional equals neither value, so a reward with no open request does nothing. The
  // reward id is not looked at, because the request already says what was asked for.
  if (request == game::PlayGapAdPlacement::UnlockLevel)
    Messenger::Broadcast(names::UnlockLevel);
  else if (request == game::PlayGapAdPlacement::UnlockAllLevel)
    CheckUnlockAllLevel();
}

// A failed show is only reported: nothing is retried and no unlock is sent.
void UnlockLevelPresenter::RewardShowFailedHandler(framework::AdReward, framework::AdError) {
  ads_.PublishRewardedShowFailed(kRewardPlacement);
}

void UnlockLevelPresenter::MrecOnLoadSucceededHandler() {
  // Load results are reported under kRewardPlacement, not under the kMrecPlacement that ads_ was
  // built with.
  LogAdsRequested(framework::AdFormat::Mrec, kRewardPlacement, true);
}

void UnlockLevelPresenter::MrecOnLoadFailedHandler(framework::AdError) {
  LogAdsRequested(framework::AdFormat::Mrec, kRewardPlacement, false);
}

// The stopwatch starts when the video opens, so the wait before that is not counted.
void UnlockLevelPresenter::RewardVideoOpenedHandler(framework::AdReward) { ads_.StartStopwatch(); }

void UnlockLevelPresenter::LogAdsRequested(framework::AdFormat format, const std::string& placement,
                                           bool value) {
  ads_.PublishRequested(format, placement, value);
}

void UnlockLevelPresenter::ShowMrecAds() { ads_.ShowMrec(); }

void UnlockLevelPresenter::HideMrecAds() { ads_.HideMrec(); }

}  // namespace screens
