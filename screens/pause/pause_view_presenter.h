#pragma once

#include "engine/core/ref.h"
#include "engine/tasks/lifetime.h"
#include "framework/ads/ad_records.h"
#include "screens/core/end_screen_ads.h"
#include "screens/core/screen_shell.h"
#include "screens/pause/pause_view.h"
#include "screens/setting/setting_toggles.h"

namespace game {
class GameContext;
}

namespace screens {

class TimerViewPresenter;

// The pause screen over a level: the setting toggles, Close and Resume (the countdown goes on),
// Home to level select (after an interstitial when one can show) and Skip for a rewarded video.
// Every way out restarts the level's play-time stopwatch.
class PauseViewPresenter final : public ScreenShell {
 public:
  static constexpr const char* kName = "PauseViewPresenter";
  static constexpr const char* kViewAddress = "screens/PauseView";
  PauseViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform,
                     game::GameContext& context);

  PauseView* View() const { return pauseView.get(); }
  EndScreenAds& Ads() { return ads_; }
  bool IsRewardReceive() const { return isRewardReceive; }

  void CloseHandler();
  void ResumeHandler();
  void HomeHandler();
  void SkipHandler();
  void ToggleSoundHandler(bool value) { toggles_.Sound(value); }
  void ToggleMusicHandler(bool value) { toggles_.Music(value); }
  void ToggleVibrationHandler(bool value) { toggles_.Vibration(value); }
  void ProcessBackToSelectLevel();
  void HandleSkipButton();

 protected:
  void AddViews() override;
  void OnShow() override;
  void OnHide() override;

 private:
  void VideoRewardedHandler(const framework::AdReward& reward);
  void RewardVideoClosedHandler(const framework::AdReward& reward);
  void InterstitialEndedHandler(const framework::AdPlacement& placement);
  void OfflineShowCompletedHandler();
  void OfflineRewardHandler();
  void SkipLevel();
  TimerViewPresenter* Timer() const;
  void ResumeTimer() const;
  void HideTimer() const;

  EndScreenAds ads_;
  SettingToggles toggles_;
  framework::DialogManager* dialogs_;
  engine::Ref<PauseView> pauseView;
  // The end type of the skip video's record; set by a skip reward, cleared by the record.
  bool isRewardReceive = false;
  // The buttons, bound for the presenter's life.
  engine::LifetimeScope forLife_;
};

}  // namespace screens
