/*
 * Declares the presenter that joins the map view to the game's services. The view reports the home
 * click through an event, the presenter answers it by changing screens, and a finished world runs
 * as a task that ends in the same handler. Services come in through the constructor as plain
 * pointers.
 */
#pragma once

#include "engine/core/ref.h"
#include "engine/events/subscription.h"
#include "engine/tasks/task.h"
#include "framework/ads/ad_adapters.h"
#include "framework/assets/asset_loader.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/presentation/base_view_presenter.h"
#include "framework/save/save_manager.h"
#include "framework/services/service.h"
#include "game/catalogue/level_repository.h"
#include "game/progress/game_data.h"
#include "screens/map/map_views.h"

namespace screens {

// The world map: a way home to level select, and the celebration of a finished world.
class MapViewPresenter : public framework::BaseViewPresenter {
 public:
  static constexpr const char* kName = "MapViewPresenter";
  MapViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform,
                   game::GameData* gameData, game::ILevelRepository* levelRepository,
                   framework::IAssetLoader* assetLoader, framework::DialogManager* dialogManager,
                   framework::IAdAdapter* ads, framework::ISaveManager* saveManager,
                   framework::IAudioService* audioService)
      : BaseViewPresenter(scenePresenter, transform),
        gameData_(gameData),
        levelRepository_(levelRepository),
        assetLoader_(assetLoader),
        dialogManager_(dialogManager),
        ads_(ads),
        saveManager_(saveManager),
        audioService_(audioService) {}

  MapView* View() const { return mapView_.get(); }
  // Callable without a click, as MapFinishHandler does; it hides this screen first and then shows
  // level select, if the scene has one.
  void HomeClickHandler();
  // Plays the particles, lets them run 3.5 s of game time, opens the next world's first level,
  // goes home and saves.
  engine::Task<> MapFinishHandler();

 protected:
  void AddViews() override;
  void AddChildren() override {}
  void OnShow() override;

 private:
  // These service pointers are borrowed: the presenter never deletes them, and those it uses are
  // checked for null first.
  game::GameData* gameData_;
  game::ILevelRepository* levelRepository_;
  framework::IAssetLoader* assetLoader_;
  framework::DialogManager* dialogManager_;
  framework::IAdAdapter* ads_;
  framework::ISaveManager* saveManager_;
  framework::IAudioService* audioService_;
  engine::Ref<MapView> mapView_;
  // Holds the subscription to the view's OnHomeClick, whose callback captures this presenter.
  engine::Subscription home_;
};

}  // namespace screens
