/*
 * Runs the win panel: three buttons wired to events, a background fade, a random title and an
 * ending animation. Initialize binds the buttons, and each Show replays the fade, picks a title
 * again and restarts the ending. The view decides nothing about what a press does; listeners on
 * its events do that.
 */
#include "screens/win/win_view.h"

#include <sstream>
#include <string>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/tween/tweens.h"
#include "screens/core/end_screen_views.h"

namespace screens {

ENGINE_REGISTER(WinView).Base<framework::BaseView>().Fields(ENGINE_FIELDS(replayBtn, nextBtn, homeBtn, bgFade,
                                                                          titleImage, titleSprites,
                                                                          endingAnim));

void WinView::Initialize() {
  BaseView::Initialize();
  BindButton(*this, replayBtn, OnClickReplay);
  BindButton(*this, nextBtn, OnClickNextLevel);
  BindButton(*this, homeBtn, OnClickHome);
}

void WinView::Show() {
  BaseView::Show();
  FadeInBackground(bgFade, kBackgroundAlpha, kBackgroundFadeSeconds);
  PickTitle();
  PlayEnding();
}

void WinView::Hide() { BaseView::Hide(); }

void WinView::PickTitle() {
  engine::Image* title = titleImage.get();
  if (title == nullptr) return;
  // Without pictures the title stays as authored.
  if (titleSprites.empty()) {
    engine::Log::Error("WinView: no title sprites to pick from; the title is left as it is");
    return;
  }
  // Drawn anew on each Show, with no memory of the last pick, so the same title can come up twice
  // running.
  const engine::AssetRef<engine::Sprite>& picked =
      titleSprites[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(titleSprites.size())))];
  std::shared_ptr<engine::Sprite> sprite = picked.shared();
  if (sprite == nullptr) return;
  title->SetSprite(sprite);
  const engine::Rect& r = sprite->rect();
  // The height is fixed and the width follows the sprite's proportions: a 400 by 200 picture
  // becomes 270 by 135. A sprite without height would divide by zero, so it gets a 135 square
  // instead.
  float width = r.height > 0.f ? kTitleHeight * r.width / r.height : kTitleHeight;
  title->rectTransform()->SetSizeDelta(engine::Vector2(width, kTitleHeight));
}

void WinView::PlayEnding() {
  engine::Animator* animator = endingAnim.get();
  if (animator == nullptr) return;
  animator->Play("ending");
  // The animation is already playing by now. The rest only looks up the clip's length for the log,
  // so a missing controller or clip doesn't stop the ending.
  engine::RuntimeAnimatorController* controller = animator->runtimeAnimatorController();
  if (controller == nullptr) return;
  if (engine::AnimationClip* clip = controller->FindClip("ending")) {
    std::ostringstream text;
    text << "Animation Length: " << clip->length() << " seconds";
    engine::Log::Error(text.str());
  }
}

// The flag is inverted: passing true hides the button.
void WinView::SetNextButtonVisible(bool isPremiumLevel) { SetButtonActive(nextBtn, !isPremiumLevel); }

void WinView::ShowNextButton() { SetButtonActive(nextBtn, true); }

void WinView::FadeOut() {
  if (engine::Image* image = bgFade.get()) engine::Tweens::Fade(image, 0.f, 1.f);
}

}  // namespace screens
