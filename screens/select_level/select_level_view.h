#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/lifetime.h"
#include "engine/tasks/task.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/recycling_list.h"
#include "engine/ui/selectable.h"
#include "framework/presentation/base_view.h"
#include "screens/select_level/level_cells.h"
#include "screens/tweens/looping_tweens.h"

namespace screens {

// Level select: the level list as pages of a horizontal recycling list, the page arrows and dots,
// the settings and unlock-all buttons and the unlock-all countdown.
class SelectLevelView : public framework::BaseView, public engine::IRecyclingListDelegate {
 public:
  static constexpr int TotalLevelInAPage = 15;
  static constexpr float kPageWidth = 965.f;
  static constexpr float kCellOffset = 0.035f;
  static constexpr float kPageTweenSeconds = 0.15f;
  static constexpr float kFadeAlpha = 0.8f;
  static constexpr float kFadeSeconds = 0.2f;
  static constexpr int kHideWaitMilliseconds = 200;

  // Content fields.
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Image> bgFade;
  engine::Ref<engine::Text> unlockingTimeText;
  engine::Ref<engine::Button> previousButton;
  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Button> settingButton;
  engine::Ref<engine::Button> unlockAllButton;
  engine::Ref<TweenShake> tweenShake;
  engine::Ref<engine::RecyclingList> scroller;
  engine::Ref<NormalPageCell> cellViewPrefab;
  engine::Ref<PremiumPageCell> premiumCellViewPrefab;  // not used
  engine::Ref<engine::Transform> nodeGroupParent;
  engine::Ref<engine::GameObject> bigNode;
  engine::Ref<engine::GameObject> smallNode;

  int levelTop = 0;
  LevelList levelData;
  std::vector<int> unlockedLevelByAds;
  int totalPages = 1;
  int currentPage = 0;

  engine::Event<> OnClickPrevious;
  engine::Event<> OnClickNext;
  engine::Event<> OnClickSetting;
  engine::Event<> OnClickUnlockButton;

  void Initialize() override;
  void Show() override;
  void Hide() override;

  int GetNumberOfCells(engine::RecyclingList* list) override;
  float GetCellViewSize(engine::RecyclingList* list, int dataIndex) override;
  engine::RecyclingListCell* GetCellView(engine::RecyclingList* list, int dataIndex, int cellIndex) override;

  void InitNodes(int nodeNumber);
  void LoadPageData(const LevelList& levels, int top, int page);
  void LoadUnlockedLevelByAdsList(const std::vector<int>& levels);
  void JumpToCurrentPage(int page);
  void ChangePage(bool isJumpToNextPage);
  void NodeSlotSwap(int slot);
  void SetTimeText(std::chrono::milliseconds span);
  void UpdateButtonStatus(int pageOrder);
  void UpdateChangeLevelGroup(int page);
  void EnableTimeText(bool enable);

  // "{0:D2}:{1:D2}:{2:D2}": whole hours (days counted in), minutes, seconds.
  static std::string FormatTimeSpan(std::chrono::milliseconds span);
  // The page the scroll list's normalised position points at while it moves.
  static int PageOfScroll(float normalizedX);

 private:
  engine::Task<> HideAsync(int generation);
  void OnSnapped(int index);
  void OnScrolled(engine::Vector2 position);

  engine::LifetimeScope listCallbacks_;
  // A show after a hide began cancels the rest of that hide.
  int showGeneration_ = 0;
};

}  // namespace screens
