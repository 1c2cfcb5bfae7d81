#include "screens/setting/setting_view.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/math/ease.h"
#include "engine/math/vector3.h"
#include "engine/tween/tweens.h"
#include "screens/setting/sprite_swap_toggle.h"

namespace screens {

ENGINE_REGISTER(SettingView)
    .Base<framework::BaseView>()
    .Fields(ENGINE_FIELDS(soundToggle, musicToggle, vibrationToggle, closeBtn, settingPanel, bgFade));

void SettingView::Initialize() {
  if (Initialized()) return;
  BaseView::Initialize();
  auto bind = [this](const engine::Ref<engine::Toggle>& toggle, engine::Event<bool> SettingView::*event) {
    if (engine::Toggle* t = toggle.get())
      t->onValueChanged.AddListener([this, event](bool v) { (this->*event).Invoke(v); });
  };
  bind(soundToggle, &SettingView::OnToggleSound);
  bind(musicToggle, &SettingView::OnToggleMusic);
  bind(vibrationToggle, &SettingView::OnToggleVibration);
  if (engine::Button* close = closeBtn.get()) close->onClick.AddListener([this] { OnClickClose.Invoke(); });
}

void SettingView::Show() {
  BaseView::Show();
  if (engine::Image* fade = bgFade.get()) {
    engine::Color c = fade->color();
    c.a = 0;
    fade->SetColor(c);
    engine::Tweens::Fade(fade, 0.8f, 0.3f).SetEase(engine::Ease::Linear);
  }
  if (engine::GameObject* panel = settingPanel.get())
    engine::Tweens::Scale(panel->transform(), 1.f, 0.5f).SetEase(engine::Ease::OutBack);
}

void SettingView::Hide() {
  BaseView::Hide();
  if (engine::GameObject* panel = settingPanel.get())
    panel->transform()->SetLocalScale(engine::Vector3::zero());
}

void SettingView::SetToggle(const engine::Ref<engine::Toggle>& toggle, bool value) {
  engine::Toggle* t = toggle.get();
  if (t == nullptr) return;
  t->SetIsOn(value);
  if (SpriteSwapToggle* swap = t->GetComponent<SpriteSwapToggle>()) swap->ValueChangeHandler(value);
}

}  // namespace screens
