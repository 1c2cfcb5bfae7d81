/*
 * Drives the heads-up layer: it forwards button clicks as events and offers setters for the hint,
 * skip, popup and background elements. Initialize attaches the listeners, including two messages
 * that hide or show the buttons from elsewhere. The skip button's delayed slide and the
 * background's fade run over time, so the methods that set those elements directly stop the
 * running animation first. Elements not set in the content are passed over by the setters.
 */
#include "screens/gameplay/gameplay_view.h"

#include <string>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"

namespace screens {

ENGINE_REGISTER(GameplayView)
    .Base<framework::BaseView>()
    .Fields(ENGINE_FIELDS(hintsButton, pauseButton, cheatButton, skipButton, bgImage, hintNumberFrame,
                          hintText, hintGroup, adsIcon, popupHint, closeHintPopupButton, hintImage, hintShake,
                          uiParticleWin, skipButtonRect, maxHeightHintShow));

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->SetActive(active);
}

// Each button raises its event; the view's own listeners go with it.
void Bind(engine::Behaviour& owner, const engine::Ref<engine::Button>& button, engine::Event<>& event) {
  engine::Button* b = button.get();
  if (b == nullptr) {
    engine::Log::Error("GameplayView: a button is not set on " + owner.gameObject()->name());
    return;
  }
  // The event is captured by address, so it must belong to the owner or outlive it.
  engine::ListenerToken token = b->onClick.AddListener([&event] { event.Invoke(); });
  engine::Ref<engine::Button> held = button;
  // A button can outlive its owner, and its listener would then raise an event that no longer
  // exists.
  owner.untilDestroyed().OnEnd([held, token] {
    if (engine::Button* still = held.get()) still->onClick.RemoveListener(token);
  });
}

}  // namespace

void GameplayView::Initialize() {
  BaseView::Initialize();
  Bind(*this, hintsButton, OnClickHint);
  Bind(*this, cheatButton, OnClickCheat);
  Bind(*this, pauseButton, OnClickPause);
  Bind(*this, closeHintPopupButton, OnClickCloseHintPopup);
  Bind(*this, skipButton, OnClickSkip);
  // The level loader is for development only.
  if (engine::Button* cheat = cheatButton.get()) cheat->gameObject()->SetActive(false);
  engine::LifetimeScope& life = untilDestroyed();
  life.Listen(framework::MessageNames::PlayWinParticle, this, &GameplayView::PlayParticleWin);
  life.Listen(framework::MessageNames::ShowGameplayElement, this, &GameplayView::SetButtonVisible);
}

void GameplayView::Show() {
  BaseView::Show();
  // No picture shows until SetHintImage supplies one, so the last one does not linger into a new
  // showing.
  if (engine::Image* image = hintImage.get()) image->SetEnabled(false);
}

void GameplayView::Hide() {
  BaseView::Hide();
  // Stops a fade still running and leaves the background dark, ready for the next showing.
  FadeIn();
}

void GameplayView::SetButtonVisible(bool visible) {
  if (engine::Button* pause = pauseButton.get()) pause->gameObject()->SetActive(visible);
  engine::RectTransform* rect = skipButtonRect.get();
  if (!visible) {
    if (rect != nullptr) {
      // A slide under way would otherwise go on moving the button back into view after it is
      // placed off screen.
      engine::Tweens::Kill(rect);
      engine::Vector2 at = rect->anchoredPosition();
      rect->SetAnchoredPosition(engine::Vector2(at.x, kSkipHiddenY));
    }
    // Covers the case where the delay has not run out yet; without it the button would slide in
    // after being hidden.
    if (skipRoutine_.IsValid()) StopCoroutine(skipRoutine_);
    // An empty handle is what allows the next true to start a new slide.
    skipRoutine_ = {};
    return;
  }
  // The handle stays after the slide, so a second true slides nothing until a false.
  if (!skipRoutine_.IsValid()) skipRoutine_ = StartCoroutine(SlideSkipButtonIn());
}

engine::Routine GameplayView::SlideSkipButtonIn() {
  // The rect is looked up only after the wait, as it may be gone by then. The slide takes anchored
  // y from 200 to -75 in half a second, and the OutBack ease runs slightly past the end before
  // settling.
  co_yield engine::WaitForSeconds{kSkipSlideDelay};
  if (engine::RectTransform* rect = skipButtonRect.get())
    engine::Tweens::AnchorPosY(rect, kSkipShownY, kSkipSlideDuration).SetEase(engine::Ease::OutBack);
}

// An unlocked hint shows neither icon nor count, whatever the amount. Otherwise a count of 3 shows
// the frame with "3", and a count of 0 hides both frame and text.
void GameplayView::SetHintButtonState(int hintCount, bool isWatched) {
  if (isWatched) {
    SetActive(adsIcon, false);
    SetActive(hintNumberFrame, false);
    if (engine::Text* text = hintText.get()) text->gameObject()->SetActive(false);
    return;
  }
  if (hintCount > 0) {
    SetActive(adsIcon, false);
    SetActive(hintNumberFrame, true);
    if (engine::Text* text = hintText.get()) {
      text->gameObject()->SetActive(true);
      text->SetText(std::to_string(hintCount));
    }
    return;
  }
  // The ads icon keeps whatever the scene gave it.
  SetActive(hintNumberFrame, false);
  if (engine::Text* text = hintText.get()) text->gameObject()->SetActive(false);
}

void GameplayView::SetHintImage(const std::shared_ptr<engine::Sprite>& sprite) {
  engine::Image* image = hintImage.get();
  if (image == nullptr) return;
  image->SetSprite(sprite);
  // Also keeps the division by the height below from dividing by zero.
  if (sprite == nullptr || sprite->rect().height <= 0.f) {
    image->SetEnabled(false);
    return;
  }
  const engine::Rect& size = sprite->rect();
  // The height is fixed and the width follows the sprite's proportions: with a maximum of 900, a
  // 600 by 800 sprite becomes 675 by 900.
  image->rectTransform()->SetSizeDelta(
      engine::Vector2(maxHeightHintShow * size.width / size.height, maxHeightHintShow));
  image->transform()->SetLocalScale(engine::Vector3::one());
  image->SetEnabled(true);
}

void GameplayView::EnableSkipButton(bool enabled) {
  if (engine::Button* skip = skipButton.get()) skip->gameObject()->SetActive(enabled);
}

void GameplayView::PlayParticleWin() {
  // Also cancels a skip button that is still waiting to slide in, so it cannot appear over the win
  // effect.
  SetButtonVisible(false);
  for (const auto& particles : uiParticleWin)
    if (engine::ParticleSystem* p = particles.get()) p->Play(true);
}

void GameplayView::SetHintButtonVisible(bool visible) { SetActive(hintGroup, visible); }

void GameplayView::SetPopupHintVisible(bool visible) { SetActive(popupHint, visible); }

void GameplayView::ShakeHintButton() {
  if (TweenShake* shake = hintShake.get()) shake->DoShake();
}

void GameplayView::StopShakeHintButton() {
  if (TweenShake* shake = hintShake.get()) shake->StopShake();
}

// Despite the name nothing is animated: the background jumps to an alpha of 0.8.
void GameplayView::FadeIn() { SetBackgroundAlpha(kBackgroundAlpha); }

// From 0.8 to clear within one second.
void GameplayView::FadeOut() { FadeBackground(kBackgroundAlpha, 1.f); }

void GameplayView::FadeBackground(float alpha, float seconds) {
  // Must come before the new fade is started, because it kills the tweens on the image.
  SetBackgroundAlpha(alpha);
  if (engine::Image* bg = bgImage.get()) engine::Tweens::Fade(bg, 0.f, seconds);
}

void GameplayView::SetBackgroundAlpha(float alpha) {
  engine::Image* bg = bgImage.get();
  if (bg == nullptr) return;
  // A running fade would overwrite the alpha set here on its next step.
  engine::Tweens::Kill(bg);
  engine::Color c = bg->color();
  c.a = alpha;
  bg->SetColor(c);
}

}  // namespace screens
