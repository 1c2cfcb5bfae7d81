/*
 * Runs the settings screen over a placed SettingView. AddViews wires the view's close event to
 * CloseHandler; each showing then hands the view to toggles_ for as long as it lasts and puts up
 * an MREC if one is ready, and OnHide takes the MREC down.
 */
#include "screens/setting/setting_view_presenter.h"

#include "screens/core/screen_views.h"

namespace screens {

SettingViewPresenter::SettingViewPresenter(framework::BaseScenePresenter* scenePresenter,
                                           engine::Transform* transform,
                                           framework::IAudioService* audioService, game::GameData* gameData,
                                           std::shared_ptr<framework::ISaveManager> saveManager,
                                           framework::IVibrationService* vibrationService,
                                           std::shared_ptr<framework::IAdAdapter> adAdapter,
                                           framework::IAsyncPublisher* eventPublisher)
    : ScreenShell(scenePresenter, transform, kName),
      toggles_(audioService, gameData, std::move(saveManager), vibrationService),
      adAdapter_(std::move(adAdapter)),
      eventPublisher_(eventPublisher) {
  (void)eventPublisher_;
}

void SettingViewPresenter::AddViews() {
  // Without a placed view settingView stays null, and OnShow then does nothing.
  if (PlaceView(Transform(), "screens/SettingView", ScreenLayer::Popup) == nullptr) return;
  settingView = AddView<SettingView>("default", true);
  if (SettingView* view = settingView.get())
    view->OnClickClose.Add(this, &SettingViewPresenter::CloseHandler);
}

// Null when there is no ad adapter or it has no MREC, so callers check before use.
framework::IMrecAdapter* SettingViewPresenter::Mrec() const {
  return adAdapter_ ? adAdapter_->Mrec().get() : nullptr;
}

void SettingViewPresenter::OnShow() {
  SettingView* view = settingView.get();
  if (view == nullptr) return;
  toggles_.Open(whileShown(), *view);
  if (framework::IMrecAdapter* mrec = Mrec(); mrec != nullptr && mrec->IsReady())
    mrec->Show(framework::AdPlacement("Setting"));
}

// Hides without asking IsReady, since readiness matters just for showing.
void SettingViewPresenter::OnHide() {
  if (framework::IMrecAdapter* mrec = Mrec()) mrec->Hide();
}

// Finds the presenter registered as "default" through the scene and hides that one; with no scene
// or no such presenter the click has no effect.
void SettingViewPresenter::CloseHandler() {
  framework::BaseScenePresenter* scene = ScenePresenter();
  if (SettingViewPresenter* self =
          scene != nullptr ? scene->GetViewPresenter<SettingViewPresenter>("default") : nullptr)
    self->Hide();
}

}  // namespace screens
