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
      audioService_(audioService),
      gameData_(gameData),
      saveManager_(std::move(saveManager)),
      vibrationService_(vibrationService),
      adAdapter_(std::move(adAdapter)),
      eventPublisher_(eventPublisher) {
  (void)eventPublisher_;
}

void SettingViewPresenter::AddViews() {
  if (PlaceView(Transform(), "screens/SettingView", ScreenLayer::Panel) == nullptr) return;
  settingView = AddView<SettingView>("default", true);
  if (SettingView* view = settingView.get())
    view->OnClickClose.Add(this, &SettingViewPresenter::CloseHandler);
}

framework::IMrecAdapter* SettingViewPresenter::Mrec() const {
  return adAdapter_ ? adAdapter_->Mrec().get() : nullptr;
}

void SettingViewPresenter::OnShow() {
  SettingView* view = settingView.get();
  if (view == nullptr) return;
  // Subscribed first: a toggle that shows otherwise than the setting applies and saves it again.
  whileShown().Listen(view->OnToggleSound, this, &SettingViewPresenter::ToggleSoundHandler);
  whileShown().Listen(view->OnToggleMusic, this, &SettingViewPresenter::ToggleMusicHandler);
  whileShown().Listen(view->OnToggleVibration, this, &SettingViewPresenter::ToggleVibrationHandler);
  if (gameData_ != nullptr) {
    view->SetMusicToggle(gameData_->Music);
    view->SetSoundToggle(gameData_->Sound);
    view->SetVibrationToggle(gameData_->Vibration);
  }
  if (framework::IMrecAdapter* mrec = Mrec(); mrec != nullptr && mrec->IsReady())
    mrec->Show(framework::AdPlacement("Setting"));
}

void SettingViewPresenter::OnHide() {
  if (framework::IMrecAdapter* mrec = Mrec()) mrec->Hide();
}

void SettingViewPresenter::CloseHandler() {
  framework::BaseScenePresenter* scene = ScenePresenter();
  if (SettingViewPresenter* self =
          scene != nullptr ? scene->GetViewPresenter<SettingViewPresenter>("default") : nullptr)
    self->Hide();
}

void SettingViewPresenter::Save() {
  if (saveManager_) saveManager_->Save();
}

void SettingViewPresenter::ToggleSoundHandler(bool value) {
  if (gameData_ != nullptr) gameData_->Sound = value;
  if (audioService_ != nullptr) audioService_->SetSoundVol(value ? 100.f : 0.f);
  Save();
}

void SettingViewPresenter::ToggleMusicHandler(bool value) {
  if (gameData_ != nullptr) gameData_->Music = value;
  if (audioService_ != nullptr) audioService_->SetMusicVol(value ? 100.f : 0.f);
  Save();
}

void SettingViewPresenter::ToggleVibrationHandler(bool value) {
  if (gameData_ != nullptr) gameData_->Vibration = value;
  if (vibrationService_ != nullptr) vibrationService_->SetEnable(value);
  Save();
}

}  // namespace screens
