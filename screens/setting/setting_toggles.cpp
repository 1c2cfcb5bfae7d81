/*
 * Connects three setting toggles with the stored settings and the services that apply them. The
 * view turns each toggle's change into an event, and SettingToggles answers it by storing the
 * value, applying it and saving. Open joins the two for as long as the given scope lasts. Any of
 * the services, and the game data, may be null; that step is then left out.
 */
#include "screens/setting/setting_toggles.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/math/ease.h"
#include "engine/math/vector3.h"
#include "engine/tween/tweens.h"
#include "screens/setting/sprite_swap_toggle.h"

namespace screens {

ENGINE_REGISTER(SettingTogglesView)
    .Base<framework::BaseView>()
    .Fields(ENGINE_FIELDS(soundToggle, musicToggle, vibrationToggle, bgFade));

void SettingTogglesView::Initialize() {
  // A second run would add the listeners again, and each change would then be applied and saved
  // twice.
  if (Initialized()) return;
  BaseView::Initialize();
  auto bind = [this](const engine::Ref<engine::Toggle>& toggle,
                     engine::Event<bool> SettingTogglesView::*event) {
    // The listener outlives this call, so it copies the member pointer and reaches the event
    // through the view.
    if (engine::Toggle* t = toggle.get())
      t->onValueChanged.AddListener([this, event](bool v) { (this->*event).Invoke(v); });
  };
  bind(soundToggle, &SettingTogglesView::OnToggleSound);
  bind(musicToggle, &SettingTogglesView::OnToggleMusic);
  bind(vibrationToggle, &SettingTogglesView::OnToggleVibration);
}

void SettingTogglesView::ShowPanel(const engine::Ref<engine::GameObject>& panel) {
  if (engine::Image* fade = bgFade.get()) {
    engine::Color c = fade->color();
    // The last show left the layer at 0.8, so it has to be cleared before it can fade in again.
    c.a = 0;
    fade->SetColor(c);
    engine::Tweens::Fade(fade, 0.8f, 0.3f).SetEase(engine::Ease::Linear);
  }
  // The tween starts from the panel's present scale, so it grows from nothing only after HidePanel
  // has set zero. OutBack goes a little past full size before it settles.
  if (engine::GameObject* p = panel.get())
    engine::Tweens::Scale(p->transform(), 1.f, 0.5f).SetEase(engine::Ease::OutBack);
}

void SettingTogglesView::HidePanel(const engine::Ref<engine::GameObject>& panel) {
  if (engine::GameObject* p = panel.get()) p->transform()->SetLocalScale(engine::Vector3::zero());
}

void SettingTogglesView::SetToggle(const engine::Ref<engine::Toggle>& toggle, bool value) {
  engine::Toggle* t = toggle.get();
  if (t == nullptr) return;
  t->SetIsOn(value);
  // Called directly because setting a toggle to the value it already has need not raise a change,
  // and the picture would then stay as it was.
  if (SpriteSwapToggle* swap = t->GetComponent<SpriteSwapToggle>()) swap->ValueChangeHandler(value);
}

// The audio service, game data and vibration service are held as plain pointers and must outlive
// this object. The save manager is shared and kept alive by it.
SettingToggles::SettingToggles(framework::IAudioService* audioService, game::GameData* gameData,
                               std::shared_ptr<framework::ISaveManager> saveManager,
                               framework::IVibrationService* vibrationService)
    : audioService_(audioService),
      gameData_(gameData),
      saveManager_(std::move(saveManager)),
      vibrationService_(vibrationService) {}

void SettingToggles::Open(engine::LifetimeScope& scope, SettingTogglesView& view) {
  scope.Listen(view.OnToggleSound, this, &SettingToggles::Sound);
  scope.Listen(view.OnToggleMusic, this, &SettingToggles::Music);
  scope.Listen(view.OnToggleVibration, this, &SettingToggles::Vibration);
  // Without game data the toggles keep their present state, but the listeners are in place, so a
  // change still reaches the services.
  if (gameData_ == nullptr) return;
  // If the toggle showed on and the stored value is false, the change comes back through
  // Music(false), which sets the volume to 0 and saves.
  view.SetMusicToggle(gameData_->Music);
  view.SetSoundToggle(gameData_->Sound);
  view.SetVibrationToggle(gameData_->Vibration);
}

void SettingToggles::Save() {
  if (saveManager_) saveManager_->Save();
}

void SettingToggles::Sound(bool value) {
  // The field is set before Save because Save passes no value along. The volume knows two levels
  // only, 100 for on and 0 for off.
  if (gameData_ != nullptr) gameData_->Sound = value;
  if (audioService_ != nullptr) audioService_->SetSoundVol(value ? 100.f : 0.f);
  Save();
}

void SettingToggles::Music(bool value) {
  if (gameData_ != nullptr) gameData_->Music = value;
  if (audioService_ != nullptr) audioService_->SetMusicVol(value ? 100.f : 0.f);
  Save();
}

void SettingToggles::Vibration(bool value) {
  if (gameData_ != nullptr) gameData_->Vibration = value;
  // Vibration is switched on or off as a whole, where sound and music go through a volume.
  if (vibrationService_ != nullptr) vibrationService_->SetEnable(value);
  Save();
}

}  // namespace screens
