#pragma once

#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/tasks/task.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/presentation/base_view.h"

namespace game {
class GameData;
}

namespace screens {

// The panel over a lost level: Replay, Home and Skip, a darkened background and a two-part
// animation. It counts the losses of each level for as long as the game runs.
class LoseView : public framework::BaseView {
 public:
  // Content fields.
  engine::Ref<engine::Button> replayBtn;
  engine::Ref<engine::Button> nextBtn;  // skip
  engine::Ref<engine::Button> homeBtn;
  engine::Ref<engine::Image> bgFade;
  engine::Ref<engine::BaseSkeletonAnimation> anim;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Image> bgImage;

  static constexpr float kBackgroundAlpha = 0.8f;
  static constexpr float kBackgroundFadeSeconds = 0.35f;
  static constexpr float kHideFadeSeconds = 0.2f;

  engine::Event<> OnBackHomeAction;
  engine::Event<> OnClickReplay;
  engine::Event<> OnClickNextLevel;

  // Set by the presenter.
  game::GameData* gameData = nullptr;
  // Losses per level order: index 0 is level 1.
  std::vector<int> loseCounts;

  void Initialize() override;
  void Show() override;
  void Hide() override;

  // One counter of 0 for each of `levelCount` more levels.
  void GetTotalLevels(int levelCount);
  // The losses of the level of that order; 0 for an order without a counter.
  int LoseCount(int levelOrder) const;
  void SetNextButtonVisible(bool isPremiumLevel);
  void FadeOut();

 private:
  void CountLoss();
  engine::Task<> PlayAnimation();
};

}  // namespace screens
