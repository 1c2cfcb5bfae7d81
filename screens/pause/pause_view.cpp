/*
 * Turns the pause panel's button clicks into events for its presenter and shows or hides the panel
 * along with the view.
 */
#include "screens/pause/pause_view.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "screens/core/end_screen_views.h"

namespace screens {

ENGINE_REGISTER(PauseView)
    .Base<SettingTogglesView>()
    .Fields(ENGINE_FIELDS(closeBtn, homeBtn, resumeBtn, skipBtn, pausePanel))
    .Method("FadeOut", &PauseView::FadeOut);

void PauseView::Initialize() {
  // A second run would bind each button again, and one click would then raise its event twice.
  if (Initialized()) return;
  SettingTogglesView::Initialize();
  BindButton(*this, closeBtn, OnClickClose);
  BindButton(*this, homeBtn, OnClickHome);
  BindButton(*this, resumeBtn, OnClickResume);
  BindButton(*this, skipBtn, OnClickSkip);
}

void PauseView::Show() {
  // Calls BaseView by name, so a Show of SettingTogglesView's own would not run here.
  BaseView::Show();
  ShowPanel(pausePanel);
}

void PauseView::Hide() {
  BaseView::Hide();
  HidePanel(pausePanel);
}

void PauseView::EnableSkipButton(bool set) { SetButtonActive(skipBtn, set); }

void PauseView::FadeOut() { FadeInBackground(bgFade, 1.f, 0.3f); }

}  // namespace screens
