#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "engine/events/subscription.h"
#include "engine/math/color.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/recycling_list.h"
#include "engine/ui/selectable.h"

namespace game {
class LevelRuntime;
}

namespace screens {

enum class CellStatus { Lock = 1, Playing = 2, Complete = 3, PlainCell = 4 };
enum class PageType { Normal = 1, PremiumBottomRight = 2 };

// "Lock", "Playing", "Complete", "PlainCell".
const char* ToString(CellStatus status);

using LevelList = std::vector<std::shared_ptr<game::LevelRuntime>>;

// A level button of a page, in slot order.
class ILevelCell {
 public:
  virtual ~ILevelCell() = default;
  virtual void SetLevelOrderText(int order) = 0;
  virtual void SetData(int order, const std::string& iconAddress, CellStatus cellStatus) = 0;
};

// One level button: its number, its icon and a badge for a locked level or the level to play now.
// An empty slot hides its content, the button with it.
class LevelCellView : public engine::Behaviour, public ILevelCell {
 public:
  static constexpr engine::Color32 lockColor{125, 125, 125, 255};
  static constexpr engine::Color32 currentLevelColor{170, 170, 170, 255};
  static constexpr const char* kPlainIcon = "Icons/icon_level-001";

  // Content fields.
  engine::Ref<engine::Button> selectBtn;
  engine::Ref<engine::Text> levelOrderText;
  engine::Ref<engine::Image> levelIcon;
  engine::Ref<engine::Image> lockIcon;
  engine::AssetRef<engine::Sprite> lockSprite;
  engine::AssetRef<engine::Sprite> playSprite;
  engine::Ref<engine::GameObject> cell;
  engine::Ref<engine::Behaviour> grayscaleFx;  // referenced only

  int levelOrder = 0;
  std::string iconAddress;
  CellStatus cellStatus = CellStatus::PlainCell;

  void OnEnable() override;
  void OnDisable() override;

  void SetLevelOrderText(int order) override;
  void SetData(int order, const std::string& iconAddress, CellStatus status) override;
  void SetState(CellStatus status);
  void SetButtonInteractable(bool interactable);
  int GetLevelOrder() const { return levelOrder; }
  CellStatus GetLevelStatus() const { return cellStatus; }
  // Tells level select this button was pressed ("selectlv").
  void SelectLevel();

 private:
  void SetBadge(const std::shared_ptr<engine::Sprite>& sprite);
  engine::ListenerToken clickToken_{};
  bool listening_ = false;
};

// A page of the level list: a cell of the recycling list.
class PageCell : public engine::RecyclingListCell {
 public:
  PageType pageType{};

  virtual void SetData(int dataIndex, int levelTop, const LevelList& levelData,
                       const std::vector<int>& unlockedLevelsByAds);
  virtual void SetPageType(PageType type) { pageType = type; }
};

// A page of 15 level buttons: slot i of page p shows level 15p + i.
class NormalPageCell : public PageCell {
 public:
  static constexpr int TotalLevelInAPage = 15;
  int totalPages = 1;  // not read
  std::vector<LevelCellView*> cells;
  const LevelList* levelData = nullptr;
  std::set<int> unlockedLevelsByAds;
  int levelTop = 0;

  void OnEnable() override;
  void SetData(int pageOrder, int top, const LevelList& levels, const std::vector<int>& unlocked) override;
  void SetPageType(PageType) override { pageType = PageType::Normal; }
  // The status of a level order on this page's terms.
  CellStatus SetCellStatus(int order) const;

 private:
  void GatherCells();
};

// A premium level button: it keeps its order and icon and does nothing else.
class PremiumLevelCellView : public engine::Behaviour, public ILevelCell {
 public:
  engine::Ref<engine::Button> playButton;
  engine::Ref<engine::Image> levelIcon;
  int levelOrder = 0;
  std::string iconAddress;

  void OnEnable() override;
  void OnDisable() override;
  void SetLevelOrderText(int) override {}
  void SetData(int order, const std::string& icon, CellStatus) override {
    levelOrder = order;
    iconAddress = icon;
  }
  void Play() {}

 private:
  engine::ListenerToken clickToken_{};
  bool listening_ = false;
};

// A page of premium levels; never shown.
class PremiumPageCell : public PageCell {
 public:
  std::vector<ILevelCell*> cells;
  const LevelList* levelData = nullptr;
  int levelTop = 0;
  int pageIndex = 0;

  void OnEnable() override;
  void SetData(int dataIndex, int top, const LevelList& levels, const std::vector<int>& unlocked) override;
  void SetPageType(PageType) override { pageType = PageType::PremiumBottomRight; }
  CellStatus SetCellStatus(int order) const;
};

}  // namespace screens
