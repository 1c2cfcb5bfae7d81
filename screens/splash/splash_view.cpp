/*
 * Shows loading progress with two routines beside the bar, one cycling the dots and one playing
 * the logo. Show starts both and keeps their handles, and Hide stops them; the bar moves when
 * SetLoadingPercentage is called.
 */
#include "screens/splash/splash_view.h"

#include "engine/core/type_registry.h"
#include "engine/math/mathf.h"

namespace screens {

ENGINE_REGISTER(SplashView).Base<framework::BaseView>().Fields(ENGINE_FIELDS(loadingImage, txtLoading, logo));

void SplashView::Show() {
  BaseView::Show();
  // Shown again: the routines of the earlier showing give way.
  engine::Timing::KillCoroutines(textRoutine_);
  engine::Timing::KillCoroutines(logoRoutine_);
  textRoutine_ = engine::Timing::RunCoroutine(TextRoutine(txtLoading));
  logoRoutine_ = engine::Timing::RunCoroutine(LogoRoutine(logo));
}

void SplashView::Hide() {
  BaseView::Hide();
  // Show sets both handles together, so one check serves for both.
  if (textRoutine_.IsValid()) {
    engine::Timing::KillCoroutines(textRoutine_);
    engine::Timing::KillCoroutines(logoRoutine_);
  }
}

// Takes a fraction, not a percentage: 0.2 fills a fifth of the bar.
void SplashView::SetLoadingPercentage(float percentage) {
  if (engine::Image* image = loadingImage.get()) image->SetFillAmount(engine::Mathf::Clamp01(percentage));
}

engine::Routine SplashView::TextRoutine(engine::Ref<engine::Text> text) {
  static const char* const kTexts[] = {"Loading.", "Loading..", "Loading..."};
  for (;;)
    for (const char* line : kTexts) {
      // Checked on every step, as the text may go during the 0.3 s wait.
      if (!text) co_return;
      text->SetText(line);
      co_yield engine::Timing::WaitForSeconds(0.3f);
    }
}

engine::Routine SplashView::LogoRoutine(engine::Ref<engine::BaseSkeletonAnimation> logo) {
  if (!logo || logo->state() == nullptr) co_return;
  logo->state()->SetAnimation(0, "action1", false);
  co_yield engine::Timing::WaitForSeconds(3.9f);
  // The logo may have gone during the wait, so it is checked again before the looping animation
  // starts.
  if (!logo || logo->state() == nullptr) co_return;
  logo->state()->SetAnimation(0, "action2", true);
}

}  // namespace screens
