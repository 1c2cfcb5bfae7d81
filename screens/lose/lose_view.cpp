/*
 * Runs the panel shown over a lost level. Initialize ties the three buttons to the view's events,
 * which the presenter listens to. Each Show counts one loss for the current level, darkens the
 * background, restores the canvas group and starts the animation; Hide blocks input and fades the
 * group out. The counters need gameData and a call to GetTotalLevels before the first Show.
 */
#include "screens/lose/lose_view.h"

#include <string>

#include "engine/animation/animation_state.h"
#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "engine/tween/tweens.h"
#include "game/progress/game_data.h"
#include "screens/core/end_screen_views.h"

namespace screens {

ENGINE_REGISTER(LoseView).Base<framework::BaseView>().Fields(ENGINE_FIELDS(replayBtn, nextBtn, homeBtn,
                                                                           bgFade, anim, canvasGroup,
                                                                           bgImage));

void LoseView::Initialize() {
  BaseView::Initialize();
  BindButton(*this, homeBtn, OnBackHomeAction);
  BindButton(*this, replayBtn, OnClickReplay);
  BindButton(*this, nextBtn, OnClickNextLevel);
}

void LoseView::Show() {
  BaseView::Show();
  CountLoss();
  FadeInBackground(bgFade, kBackgroundAlpha, kBackgroundFadeSeconds);
  if (engine::CanvasGroup* group = canvasGroup.get()) {
    // A fade started by Hide may still be running; left alive, it would pull the alpha back
    // towards 0 on the reopened panel.
    engine::Tweens::Kill(group);
    group->alpha = 1.f;
    group->interactable = true;
  }
  PlayAnimation().Forget();
}

void LoseView::Hide() {
  BaseView::Hide();
  if (engine::CanvasGroup* group = canvasGroup.get()) {
    // Input goes off at once, so the buttons take no presses during the 0.2 s fade.
    group->interactable = false;
    engine::Tweens::Fade(group, 0.f, kHideFadeSeconds).SetEase(engine::Ease::Linear);
  }
}

void LoseView::GetTotalLevels(int levelCount) {
  // Appends and never resets: calling it with 30 twice leaves 60 counters, and the first 30 keep
  // their values.
  if (levelCount > 0) loseCounts.insert(loseCounts.end(), static_cast<std::size_t>(levelCount), 0);
}

int LoseView::LoseCount(int levelOrder) const {
  // Orders start at 1: with 30 counters, order 30 reads index 29, while 0 and 31 return 0.
  if (levelOrder < 1 || levelOrder > static_cast<int>(loseCounts.size())) return 0;
  return loseCounts[static_cast<std::size_t>(levelOrder - 1)];
}

void LoseView::CountLoss() {
  if (gameData == nullptr) return;
  int order = gameData->CurrentLevelOrder();
  if (order < 1 || order > static_cast<int>(loseCounts.size())) {
    engine::Log::Error("LoseView: no lose counter for level " + std::to_string(order));
    return;
  }
  ++loseCounts[static_cast<std::size_t>(order - 1)];
}

// Without a skeleton, a state or an "action1" track it ends quietly and the panel simply has no
// animation.
engine::Task<> LoseView::PlayAnimation() {
  engine::BaseSkeletonAnimation* skeleton = anim.get();
  if (skeleton == nullptr || skeleton->state() == nullptr) co_return;
  std::shared_ptr<engine::TrackEntry> first = skeleton->state()->SetAnimation(0, "action1", false);
  if (first == nullptr) co_return;
  engine::Ref<engine::BaseSkeletonAnimation> held = anim;
  // The second part loops once the first has played through, unless the track moved on (a new
  // show starts its own).
  engine::Task<> wait = engine::Tasks::WaitUntil([held, first] {
    // A vanished skeleton also ends the wait, since its track could never complete.
    if (!held || held->state() == nullptr) return true;
    return held->state()->GetCurrent(0) != first || first->IsComplete();
  });
  co_await wait;
  // The wait ends for several reasons, so the track is checked again; only an undisturbed
  // "action1" is followed by the loop.
  if (!held || held->state() == nullptr || held->state()->GetCurrent(0) != first) co_return;
  held->state()->SetAnimation(0, "action2", true);
}

void LoseView::SetNextButtonVisible(bool isPremiumLevel) { SetButtonActive(nextBtn, !isPremiumLevel); }

void LoseView::FadeOut() {
  if (engine::Image* image = bgFade.get()) engine::Tweens::Fade(image, 0.f, 1.f);
}

}  // namespace screens
