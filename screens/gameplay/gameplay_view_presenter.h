#pragma once

#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/tasks/task.h"
#include "framework/ads/ad_records.h"
#include "framework/dialogs/modal_dialogs.h"
#include "game/context/boot_services.h"
#include "screens/core/screen_shell.h"
#include "screens/gameplay/gameplay_view.h"
#include "scripting/presentation/stopwatch.h"

namespace game {
class GameContext;
}

namespace screens {

// The overlay over a running level: hints paid with a hint or unlocked by a rewarded video, skips
// by a rewarded video (the offline-ads service without a connection), pause, the win screen on
// "lvcomplete", and the level's music.
class GameplayViewPresenter final : public ScreenShell, public game::IGameplayScreen {
 public:
  static constexpr const char* kName = "GameplayViewPresenter";
  // Where the view's template lives under the content root.
  static constexpr const char* kViewAddress = "screens/GameplayView";

  GameplayViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform);

  // IGameplayScreen.
  void PlayBgMusic(const std::string& bgMusic) override;
  void FadeBackground(float alpha, float seconds) override;

  // Stops the level tracks, waits 100 ms and plays the remembered one.
  engine::Task<> PlayCurrentBgMusic();
  void PlayCurrentMusic();
  void UpdateHint();
  void ShowHintImage();
  void HandleSkipButton();
  void ResetHintStage() { currentHintStage_ = 1; }

  // The path of the current level's hint picture below the resources ("HintImages/...").
  std::string HintImagePath() const;

  GameplayView* View() const { return view_.get(); }
  bool IsWatchHint() const { return isWatchHint_; }
  int CurrentHintStage() const { return currentHintStage_; }
  // The hint or skip dialog while it is on screen; null once it has gone.
  framework::YesNoDialog* YesNo() const { return yesNoDialog_.get(); }
  const std::string& CurrentBgMusic() const { return currentBgMusic_; }
  bool IsPremiumLevel = false;

 protected:
  void AddViews() override;
  void OnShow() override;
  void OnHide() override;

 private:
  // What a rewarded video bought: the reward id, the offline placement and the dialog that asks.
  struct RewardOffer {
    const char* rewardId;
    game::PlayGapAdPlacement offlinePlacement;
    framework::DialogId dialogId;
  };

  game::GameContext* Game() const;
  int HintCount() const;
  void PlaySound(const std::string& name) const;
  void StopLevelTracks() const;
  void ShowMrec() const;
  void HideMrec() const;

  void OnClickHint();
  void OnClickSkip();
  void OnClickPause();
  void OnClickCloseHintPopup();
  void OnClickCheat();
  void AskForReward(const RewardOffer& offer);
  void WatchRewardAd(const RewardOffer& offer);
  void OnVideoOpened(const framework::AdReward& reward);
  void OnRewarded(const framework::AdReward& reward);
  void OnOfflineReward(const std::string& rewardId);
  void PublishAdCompleted(const std::string& rewardId);
  void HideYesNoDialog();
  void OnLevelComplete();
  void OnUpdateHintStage() { ++currentHintStage_; }
  void OnCloseMenuView();

  engine::Ref<GameplayView> view_;
  bool isWatchHint_ = false;
  int currentHintStage_ = 1;
  game::PlayGapAdPlacement playGapAdPlacement_ = game::PlayGapAdPlacement::Home;
  // The offline rewarded ad this overlay asked for and has not been paid for yet: the service's
  // reward reaches every screen listening, and only a request of our own is served (once).
  bool offlineRequestPending_ = false;
  scripting::Stopwatch stopWatch_;
  bool isRewardReceive_ = false;
  engine::Ref<framework::YesNoDialog> yesNoDialog_;
  std::string currentBgMusic_;
  engine::LifetimeScope forLife_;
};

}  // namespace screens
