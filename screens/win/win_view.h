#pragma once

#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/presentation/base_view.h"

namespace screens {

// The panel over a won level: Replay, Next and Home, a darkened background and a title picked at
// random from its pictures.
class WinView : public framework::BaseView {
 public:
  // Content fields.
  engine::Ref<engine::Button> replayBtn;
  engine::Ref<engine::Button> nextBtn;
  engine::Ref<engine::Button> homeBtn;
  engine::Ref<engine::Image> bgFade;
  engine::Ref<engine::Image> titleImage;
  std::vector<engine::AssetRef<engine::Sprite>> titleSprites;
  engine::Ref<engine::Animator> endingAnim;

  static constexpr float kBackgroundAlpha = 0.8f;
  static constexpr float kBackgroundFadeSeconds = 0.35f;
  static constexpr float kTitleHeight = 135.f;

  engine::Event<> OnClickReplay;
  engine::Event<> OnClickNextLevel;
  engine::Event<> OnClickHome;

  // Nothing sets it: the screen's hide waits while it is on.
  bool IsInHidingProcess() const { return isInHidingProcess_; }
  void SetIsInHidingProcess(bool hiding) { isInHidingProcess_ = hiding; }

  void Initialize() override;
  void Show() override;
  void Hide() override;

  // Next is off for a premium level.
  void SetNextButtonVisible(bool isPremiumLevel);
  void ShowNextButton();
  void FadeOut();

 private:
  void PickTitle();
  void PlayEnding();

  bool isInHidingProcess_ = false;
};

}  // namespace screens
