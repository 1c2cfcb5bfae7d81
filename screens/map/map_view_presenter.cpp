/*
 * Runs the map screen: it adds the view, hides the banner on show, and leaves for level select
 * either on the home click or after the finish celebration. Both ways out pass through
 * HomeClickHandler, so the celebration ends with the same click sound and the same change of
 * screen as the button.
 */
#include "screens/map/map_view_presenter.h"

#include <memory>

#include "engine/tasks/tasks.h"
#include "framework/presentation/base_scene_presenter.h"
#include "screens/select_level/select_level_presenter.h"

namespace screens {

namespace {
constexpr int kFinishCelebrationMs = 3500;
}  // namespace

void MapViewPresenter::AddViews() {
  mapView_ = AddView<MapView>("default", true);
  if (MapView* view = mapView_.get()) home_ = view->OnHomeClick.Subscribe([this] { HomeClickHandler(); });
}

void MapViewPresenter::OnShow() {
  if (ads_ == nullptr) return;
  if (std::shared_ptr<framework::IBannerAdapter> banner = ads_->Banner()) banner->Hide();
}

void MapViewPresenter::HomeClickHandler() {
  if (audioService_ != nullptr) audioService_->PlaySound("SFX_Click");
  Hide();
  framework::BaseScenePresenter* scene = ScenePresenter();
  if (scene == nullptr) return;
  if (auto* select = scene->GetViewPresenter<SelectLevelPresenter>("default")) select->Show();
}

engine::Task<> MapViewPresenter::MapFinishHandler() {
  // The wait outlives the call: a shared owner keeps the presenter until the handler ends.
  const std::shared_ptr<BaseViewPresenter> keepAlive = weak_from_this().lock();
  if (MapView* view = mapView_.get()) view->PlayFinishMapParticle();
  co_await engine::Tasks::Delay(kFinishCelebrationMs);
  // The order goes up by one before level select is shown and before the save, so both come after
  // the new value.
  if (gameData_ != nullptr)
    gameData_->SetLastCompletedLevelOrder(gameData_->GetLastCompletedLevelOrder() + 1);
  HomeClickHandler();
  if (saveManager_ != nullptr) saveManager_->Save();
}

}  // namespace screens
