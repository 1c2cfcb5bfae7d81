#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "game/context/boot_services.h"
#include "game/progress/game_data.h"
#include "screens/core/date_ticks.h"
#include "screens/core/screen_shell.h"
#include "screens/select_level/select_level_view.h"

namespace framework {
class IAdAdapter;
class IAudioService;
}  // namespace framework

namespace game {
class GameContext;
}

namespace screens {

// Level select, the home screen: the level pages, unlocking by rewarded videos and the daily
// reset of the unlock-all videos.
class SelectLevelPresenter final : public ScreenShell, public game::ISelectLevelScreen {
 public:
  static constexpr const char* kName = "SelectLevelPresenter";
  static constexpr const char* kViewAddress = "screens/SelectLevelView";
  static constexpr int UnlockingAllLevelSecondsCooldown = 86400;
  static constexpr int kClaimDelayMilliseconds = 1000;

  SelectLevelPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform,
                       game::GameContext& context);
  ~SelectLevelPresenter() override;

  SelectLevelView* View() const { return selectLevelView.get(); }
  const LevelList& Levels() const { return listLevel; }
  int CurrentPageOrder() const { return currentPageOrder; }
  int CurrentSelectedLevel() const { return currentSelectedLevel; }
  bool IsShowPlayGap() const { return isShowPlayGap; }

  void SelectLevel(LevelCellView* cell);
  void PlayLockedLevel();
  void UnlockAllLevel();
  void SetCanShowPlayGap();
  void PreviousHandler();
  void NextHandler();
  void OnClickSettingHandler();
  void OnClickUnlockHandler();
  void SetUnlockAllDate(game::DateTicks date) { game::GameData::SetUnlockAllDate(date); }
  void ReloadLevelSelectionPage();

  // "Level select page P of T: N Status, ..." for the 0-based page, as the player is told it.
  std::string PageLine(int page) const;

 protected:
  void AddViews() override;
  void AddChildren() override {}
  void OnShow() override;
  void OnHide() override;

 private:
  int CalculatePageNumber() const;
  void LoadLevelPageData();
  void JumpToCurrentPage();
  void CheckUnlockingAllState();
  void SetUnlockAllState(bool state);
  void RestartCountDown();
  void HandleRewardAdsClickingTime();
  void PlaySelectedLevel();
  void CheckAndClaimPlayGap();
  // Tells the page line; while unlock all runs, not before the countdown has shown its time left.
  void TellPage(int page);
  void TellPageIfNew(int page);
  engine::Routine CountDownUnlockAll();
  engine::Routine WaitForDayChange();
  engine::Task<> ClaimPlayGapLater();
  template <typename P>
  P* Screen() const;

  engine::Ref<SelectLevelView> selectLevelView;
  LevelList listLevel;
  int currentPageOrder = 1;
  int currentSelectedLevel = 1;
  bool isShowPlayGap = false;
  // The page the player was last told of.
  int toldPage_ = -1;
  engine::CoroutineHandle countDownHandle_;
  bool countDownShown_ = false;  // the countdown's first pass has set its text
  int pageWaits_ = -1;           // the page whose line waits for that pass
  engine::CoroutineHandle dayChangeHandle_;
  game::GameData* gameData_;
  framework::IAudioService* audio_;
  std::shared_ptr<framework::IAdAdapter> ads_;
};

}  // namespace screens
