#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tasks/task.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/recycling_list.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_effects.h"
#include "framework/assets/asset_loader.h"
#include "framework/presentation/base_view.h"
#include "game/catalogue/level_repository.h"
#include "game/save/save_schema.h"
#include "screens/recycle_list/base_recycle_list.h"

namespace screens {

// What one world cell shows.
struct WorldVisualData {
  int Order = 0;
  std::string StatueKey;
  std::string BackgroundKey;
  std::vector<std::string> Levels;
  bool IsEndMap = false;

  bool operator==(const WorldVisualData&) const = default;
};

// One level's button on a world cell.
class LevelView : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  // Content fields.
  engine::Ref<engine::Image> levelStateImage;
  engine::Ref<engine::Text> levelOrderText;
  engine::AssetRef<engine::Sprite> lockSprite;
  engine::AssetRef<engine::Sprite> completeSprite;
  engine::AssetRef<engine::Sprite> skipSprite;

  int WorldOrder() const { return worldOrder_; }
  int LevelOrder() const { return levelOrder_; }
  const std::string& LevelId() const { return levelId_; }
  game::LevelState State() const { return state_; }

  void SetLevelId(const std::string& id) { levelId_ = id; }
  void SetWorldOrder(int order) { worldOrder_ = order; }
  void SetOrderText(int order);
  void SetState(game::LevelState state);
  // The map's level buttons take no clicks of their own.
  void OnPointerClick(engine::PointerEventData&) override {}

 private:
  int worldOrder_ = 0;
  int levelOrder_ = 0;
  std::string levelId_;
  game::LevelState state_ = game::LevelState::Lock;
};

// A world on the map: its pictures, its level buttons and, on the last world, the end clouds.
class WorldCellView : public engine::RecyclingListCell {
 public:
  // Content fields.
  engine::Ref<engine::Image> bgImage;
  engine::Ref<engine::Image> statueImage;
  std::vector<engine::Ref<LevelView>> levelViews;
  std::vector<engine::Ref<engine::Transform>> endClouds;

  const WorldVisualData& Data() const { return data_; }

  engine::Task<> SetData(WorldVisualData data, framework::IAssetLoader* assetLoader,
                         game::ILevelRepository* levelRepository);
  LevelView* GetLevelView(int levelOrder) const;
  void ShowEndCloud() { SetEndClouds(true); }
  void HideEndCloud() { SetEndClouds(false); }

 private:
  void SetEndClouds(bool active);

  WorldVisualData data_;
};

// The scrolling list of world cells.
class MapVisualBuilder : public BaseRecycleList<WorldVisualData, WorldCellView> {
 public:
  void Init(framework::IAssetLoader* assetLoader, game::ILevelRepository* levelRepository) {
    assetLoader_ = assetLoader;
    levelRepository_ = levelRepository;
  }
  int GetNumberOfCells(engine::RecyclingList*) override { return static_cast<int>(Items().size()); }
  WorldCellView* OnGetCellView(engine::RecyclingList* list, int dataIndex, int cellIndex) override;

 private:
  framework::IAssetLoader* assetLoader_ = nullptr;
  game::ILevelRepository* levelRepository_ = nullptr;
};

// The world map: fades its backdrop out as it shows and plays the particles of a finished world.
class MapView : public framework::BaseView {
 public:
  // Content fields.
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Image> bgFade;
  engine::Ref<engine::Button> homeBtn;
  std::vector<engine::Ref<engine::UiParticleEffect>> uiParticleWin;

  engine::Event<> OnHomeClick;

  void Initialize() override;
  void Show() override;
  void Hide() override;
  void PlayFinishMapParticle();

 private:
  // Sets the backdrop's alpha and fades it to `to`, linear.
  void FadeBackdrop(float from, float to, float seconds);
};

}  // namespace screens
