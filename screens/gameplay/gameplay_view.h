#pragma once

#include <memory>
#include <vector>

#include "engine/animation/particle_system.h"
#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/render/sprite.h"
#include "engine/scene/rect_transform.h"
#include "engine/tasks/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/presentation/base_view.h"
#include "screens/tweens/looping_tweens.h"

namespace screens {

// The heads-up layer over a running level: the hint button with its count, the skip and pause
// buttons, the hint popup and the win particles. Only its buttons take fingers; the level below
// gets the rest.
class GameplayView : public framework::BaseView {
 public:
  // Content fields.
  engine::Ref<engine::Button> hintsButton;
  engine::Ref<engine::Button> pauseButton;
  engine::Ref<engine::Button> cheatButton;
  engine::Ref<engine::Button> skipButton;
  engine::Ref<engine::Image> bgImage;
  engine::Ref<engine::GameObject> hintNumberFrame;
  engine::Ref<engine::Text> hintText;
  engine::Ref<engine::GameObject> hintGroup;
  engine::Ref<engine::GameObject> adsIcon;
  engine::Ref<engine::GameObject> popupHint;
  engine::Ref<engine::Button> closeHintPopupButton;
  engine::Ref<engine::Image> hintImage;
  engine::Ref<TweenShake> hintShake;
  std::vector<engine::Ref<engine::ParticleSystem>> uiParticleWin;
  engine::Ref<engine::RectTransform> skipButtonRect;
  float maxHeightHintShow = 900.f;

  // Where the skip button waits off screen and where it slides in to (anchored y).
  static constexpr float kSkipHiddenY = 200.f;
  static constexpr float kSkipShownY = -75.f;
  static constexpr float kSkipSlideDelay = 5.f;
  static constexpr float kSkipSlideDuration = 0.5f;
  static constexpr float kBackgroundAlpha = 0.8f;

  engine::Event<> OnClickHint;
  engine::Event<> OnClickCheat;
  engine::Event<> OnClickPause;
  engine::Event<> OnClickCloseHintPopup;
  engine::Event<> OnClickSkip;

  void Initialize() override;
  void Show() override;
  void Hide() override;

  // The pause button takes the value; the skip button jumps off screen when false and slides in
  // 5 s after a true (once until the next false).
  void SetButtonVisible(bool visible);
  void SetHintButtonState(int hintCount, bool isWatched);
  // Null leaves the picture off (the popup opens without one).
  void SetHintImage(const std::shared_ptr<engine::Sprite>& sprite);
  void EnableSkipButton(bool enabled);
  void PlayParticleWin();
  void SetHintButtonVisible(bool visible);
  void SetPopupHintVisible(bool visible);
  void ShakeHintButton();
  void StopShakeHintButton();
  void FadeIn();
  void FadeOut();
  // The background at `alpha`, then faded to 0 over `seconds`.
  void FadeBackground(float alpha, float seconds);

  bool HasSkipRoutine() const { return skipRoutine_.IsValid(); }

 private:
  void SetBackgroundAlpha(float alpha);
  engine::Routine SlideSkipButtonIn();

  engine::RoutineHandle skipRoutine_;
};

}  // namespace screens
