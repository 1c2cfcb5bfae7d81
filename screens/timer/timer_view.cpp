/*
 * Animates the countdown badge and its text and passes on extra-time clicks. The badge is seen
 * when its object is active and its scale is above zero: SetTimerVisibility controls the first,
 * ShowTimer and HideTimer the second. The two tween handles are shared by the methods that start
 * and stop each effect, and each kills the old tween first.
 */
#include "screens/timer/timer_view.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"

namespace screens {

ENGINE_REGISTER(TimerView)
    .Base<framework::BaseView>()
    .Fields(ENGINE_FIELDS(timer, timerTextGO, timerText, extraTimeButton))
    .Method("ShowTimer", &TimerView::ShowTimer)
    .Method("HideTimer", &TimerView::HideTimer);

namespace {
const engine::Color kWarning(1.f, 0.3f, 0.3f, 1.f);
}

void TimerView::Initialize() {
  // Keeps a repeated call from adding a second click listener.
  if (Initialized()) return;
  BaseView::Initialize();
  if (engine::Button* button = extraTimeButton.get())
    button->onClick.AddListener([this] { OnClickGetExtraTime.Invoke(); });
}

void TimerView::Show() {
  BaseView::Show();
  // The view comes up with the badge shrunk to nothing; ShowTimer makes it grow.
  if (engine::Transform* badge = timer.get()) badge->SetLocalScale(engine::Vector3::zero());
}

void TimerView::Hide() {
  BaseView::Hide();
  HideTimer();
}

void TimerView::ShowTimer() {
  engine::Transform* badge = timer.get();
  if (badge == nullptr) return;
  scaleTween_.Kill();
  badge->SetLocalScale(engine::Vector3::zero());
  if (engine::GameObject* text = timerTextGO.get()) text->SetActive(false);
  // The callback checks this Ref, as the text object may be gone half a second later when the
  // badge is full size.
  engine::Ref<engine::GameObject> text = timerTextGO;
  scaleTween_ = engine::Tweens::Scale(badge, 1.f, 0.5f).SetEase(engine::Ease::OutBack).OnComplete([text] {
    if (engine::GameObject* go = text.get()) go->SetActive(true);
  });
}

void TimerView::HideTimer() {
  // Killed before the reset, or the tween would go on scaling the badge up again.
  scaleTween_.Kill();
  if (engine::Transform* badge = timer.get()) badge->SetLocalScale(engine::Vector3::zero());
  if (engine::GameObject* text = timerTextGO.get()) text->SetActive(false);
  ResetCountDownTextColor();
}

void TimerView::SetTimerVisibility(bool visible) {
  if (engine::Transform* badge = timer.get()) badge->gameObject()->SetActive(visible);
}

void TimerView::ChangeCountDownTextColor() {
  colorTween_.Kill();
  // Loops without end, 0.2 s towards the warning colour and 0.2 s back, until the handle is
  // killed.
  if (engine::Text* text = timerText.get())
    colorTween_ = engine::Tweens::Color(text, kWarning, 0.2f).SetLoops(-1, engine::LoopType::Yoyo);
}

void TimerView::ResetCountDownTextColor() {
  // The pulse must stop first, or its next step would paint over the white.
  colorTween_.Kill();
  if (engine::Text* text = timerText.get()) text->SetColor(engine::Color::white());
}

void TimerView::SetCountDownText(const std::string& text) {
  if (engine::Text* t = timerText.get()) t->SetText(text);
}

}  // namespace screens
