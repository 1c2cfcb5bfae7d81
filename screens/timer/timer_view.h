#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/presentation/base_view.h"

namespace screens {

// The countdown badge of a timed level, with its extra-time button.
class TimerView : public framework::BaseView {
 public:
  // Content fields.
  engine::Ref<engine::Transform> timer;  // the badge, scaled in and out
  engine::Ref<engine::GameObject> timerTextGO;
  engine::Ref<engine::Text> timerText;
  engine::Ref<engine::Button> extraTimeButton;

  engine::Event<> OnClickGetExtraTime;

  void Initialize() override;
  void Show() override;
  void Hide() override;

  void ShowTimer();
  void HideTimer();
  void SetTimerVisibility(bool visible);
  // The warning of the last seconds: the text pulses red until reset.
  void ChangeCountDownTextColor();
  void ResetCountDownTextColor();
  void SetCountDownText(const std::string& text);

 private:
  engine::TweenHandle colorTween_;
  engine::TweenHandle scaleTween_;
};

}  // namespace screens
