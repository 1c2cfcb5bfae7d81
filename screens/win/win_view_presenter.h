#pragma once

#include <memory>
#include <optional>

#include "game/context/null_boot_services.h"
#include "screens/core/end_screen_ads.h"
#include "screens/core/screen_shell.h"
#include "screens/win/win_view.h"

namespace game {
class GameContext;
class ICurrencyConsumer;
class ILevelRepository;
class LevelConfig;
}  // namespace game

namespace screens {

// The screen of a won level: Next (after an interstitial when one is due), Home (after one when
// ready) and Replay. Shown when the level is recorded won: LastCompletedLevelOrder is the level just
// won, CurrentLevelOrder the one to play next.
class WinViewPresenter final : public ScreenShell, public game::NullWinRole {
 public:
  static constexpr const char* kName = "WinViewPresenter";
  static constexpr const char* kViewAddress = "screens/WinView";
  WinViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform,
                   game::GameContext& context);

  WinView* View() const { return view_.get(); }
  EndScreenAds& Ads() { return ads_; }

  void HandleNextButtonVisible();
  void SetNextButtonVisible(bool isPremiumLevel);
  void ProcessNextLevel();
  void ProcessBackToSelectLevel();

 protected:
  void AddViews() override;
  void OnShow() override;
  void OnHide() override;

 private:
  void OnClickNextLevel();
  void OnClickHome();
  void OnClickReplay();
  void OnInterstitialClosed(framework::AdPlacement placement);
  void OnInterstitialShowFailed(framework::AdPlacement placement, framework::AdError error);
  void OnRewarded(framework::AdReward reward);
  void OnOfflineShowCompleted();
  void PlayCurrentBgMusic();

  EndScreenAds ads_;
  std::shared_ptr<game::ICurrencyConsumer> currencyConsumer_;
  std::shared_ptr<game::ILevelRepository> levels_;
  game::LevelConfig* showAdLevels_;
  engine::Ref<WinView> view_;
  bool isRewardReceive = false;
};

}  // namespace screens
