#pragma once

#include <memory>
#include <optional>

#include "game/context/boot_services.h"
#include "screens/core/end_screen_ads.h"
#include "screens/core/screen_shell.h"
#include "screens/lose/lose_view.h"

namespace game {
class GameContext;
}

namespace screens {

// The screen of a lost timed level: Replay and Home (each after an interstitial when one is
// ready) and Skip (for a rewarded video). It counts the losses of each level.
class LoseViewPresenter final : public ScreenShell, public game::ILoseScreen {
 public:
  static constexpr const char* kName = "LoseViewPresenter";
  static constexpr const char* kViewAddress = "screens/LoseView";
  LoseViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform,
                    game::GameContext& context);

  LoseView* View() const { return view_.get(); }
  EndScreenAds& Ads() { return ads_; }

  int GetCurrentLevelLoseCount() const override;
  void HandleNextButtonVisible();
  void SetNextButtonVisible(bool isPremiumLevel);
  void ProcessBackToSelectLevel();

 protected:
  void AddViews() override;
  void OnShow() override;
  void OnHide() override;

 private:
  void OnClickReplay();
  void OnBackHomeAction();
  void OnClickNextLevel();
  void Replay();
  void Skip();
  void OnInterstitialClosed(framework::AdPlacement placement);
  void OnInterstitialShowFailed(framework::AdPlacement placement, framework::AdError error);
  void OnRewarded(framework::AdReward reward);
  void OnOfflineShowCompleted();
  void OnOfflineReward(const std::string& rewardId);

  EndScreenAds ads_;
  framework::DialogManager* dialogs_;
  int levelCount_;
  engine::Ref<LoseView> view_;
  bool isRewardReceive = false;
};

}  // namespace screens
