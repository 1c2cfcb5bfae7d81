/*
 * Adds a close button and a panel to the inherited toggles: a close click is passed on as
 * OnClickClose, and Show and Hide move the panel after the base view.
 */
#include "screens/setting/setting_view.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"

namespace screens {

ENGINE_REGISTER(SettingView).Base<SettingTogglesView>().Fields(ENGINE_FIELDS(closeBtn, settingPanel));

void SettingView::Initialize() {
  // A second call would add a second click listener.
  if (Initialized()) return;
  SettingTogglesView::Initialize();
  if (engine::Button* close = closeBtn.get()) close->onClick.AddListener([this] { OnClickClose.Invoke(); });
}

void SettingView::Show() {
  BaseView::Show();
  ShowPanel(settingPanel);
}

void SettingView::Hide() {
  BaseView::Hide();
  HidePanel(settingPanel);
}

}  // namespace screens
