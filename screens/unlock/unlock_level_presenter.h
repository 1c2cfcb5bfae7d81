/*
 * Holds the state of an unlock screen paid for with rewarded videos. Two reward ids run through
 * it: one stands for a single level, the other for one step towards unlocking all. An offline
 * request waits in ads_ until a reward takes it or the screen hides, while the online path uses
 * isRewardReceive for the short time between reward and report. The handlers are public, but
 * events reach them only between OnShow and OnHide.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "framework/ads/ad_adapters.h"
#include "game/context/boot_services.h"
#include "game/progress/game_data.h"
#include "screens/core/end_screen_ads.h"
#include "screens/core/screen_shell.h"
#include "screens/unlock/unlock_level_view.h"

namespace framework {
class DialogManager;
}

namespace game {
class GameContext;
class LevelRuntime;
}  // namespace game

namespace screens {

// Unlocking one level, or every level for a day, by rewarded videos. Level select shows it and
// then says which panel to open.
class UnlockLevelPresenter final : public ScreenShell {
 public:
  static constexpr const char* kName = "UnlockLevelPresenter";
  static constexpr const char* kViewAddress = "screens/UnlockLevelView";
  // Used both for the text on the panel and for the threshold in CheckUnlockAllLevel, so the two
  // cannot drift apart.
  static constexpr int UnlockAllRewardVideoCount = 3;
  // The reward ids are compared as text when a reward returns, so they must differ from each other
  // and from the ids of other screens on the same adapter.
  static constexpr const char* kUnlockLevelReward = "UnlockALevel";
  static constexpr const char* kUnlockAllReward = "UnlockAllLevel";
  static constexpr const char* kRewardPlacement = "unlock_level";
  static constexpr const char* kMrecPlacement = "UnlockLevel";

  UnlockLevelPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform,
                       game::GameContext& context);

  // Null if the view could not be placed.
  UnlockLevelView* View() const { return unlockLevelView.get(); }
  const std::vector<std::shared_ptr<game::LevelRuntime>>& Levels() const { return listLevel; }
  // The offline rewarded ad asked for and not granted yet.
  const std::optional<game::PlayGapAdPlacement>& PendingOfflineRequest() const {
    return ads_.PeekOfflineRequest();
  }

  void EnableUnLockLevelPanel(int currentSelectedLevel);
  void EnableUnlockAllLevelPanel();
  void ShowAdsForUnlockingLevel() { ShowRewardedAds(kUnlockLevelReward); }
  void ShowAdsForUnlockingAll() { ShowRewardedAds(kUnlockAllReward); }
  void ShowRewardedAds(const std::string& adRewardId);
  void RewardAdsSuccessHandler(framework::AdReward reward);
  void RewardVideoClosedHandler(framework::AdReward reward);
  // Counts one watched video each time it is called, so it must run once per reward.
  void CheckUnlockAllLevel();
  void OnVideoRewardedPlayGap(const std::string& rewardId);
  void RewardShowFailedHandler(framework::AdReward reward, framework::AdError error);
  void MrecOnLoadSucceededHandler();
  void MrecOnLoadFailedHandler(framework::AdError error);
  void RewardVideoOpenedHandler(framework::AdReward reward);
  void LogAdsRequested(framework::AdFormat format, const std::string& placement, bool value);
  void ShowMrecAds();
  void HideMrecAds();
  // Writes to the static GameData, so the date outlives this presenter.
  void SetStartWatchingAdsDate(game::DateTicks date) { game::GameData::SetStartWatchingRewardAdsDate(date); }
  // With true, the next RewardVideoClosedHandler call for one of the two ids reports done and sets
  // the flag back.
  void SetRewardReceiveState(bool state) { isRewardReceive = state; }

 protected:
  void AddViews() override;
  void AddChildren() override {}
  void OnShow() override;
  void OnHide() override;

 private:
  EndScreenAds ads_;
  engine::Ref<framework::DialogManager> dialogs_;
  engine::Ref<UnlockLevelView> unlockLevelView;
  // Position matters: level n is looked up at n - 1, so the list must keep the repository's order.
  std::vector<std::shared_ptr<game::LevelRuntime>> listLevel;
  bool isRewardReceive = false;
};

}  // namespace screens
