/*
 * Opens and closes the panels of the unlock screen and turns their button clicks into events. A
 * close click in either panel goes through its OnClickClose to the view's ClosePanel, which raises
 * OnClickCloseButton. The video buttons take two ways: the single-level panel broadcasts a
 * message, the unlock-all panel raises an event that AddUnlockAllListener hands out. Show links
 * the close events and Hide unlinks them, while EnablePanel does the opening animation for both
 * panels.
 */
#include "screens/unlock/unlock_level_view.h"

#include <string>
#include <utility>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/math/ease.h"
#include "engine/math/vector3.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"

namespace screens {

ENGINE_REGISTER(UnlockLevelPanel)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(levelImage, rewardAdsButton, closeButton, levelText));
ENGINE_REGISTER(UnlockAllPanel)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(rewardAdsCountText, rewardAdsButton, closeButton));
ENGINE_REGISTER(UnlockLevelView)
    .Base<framework::BaseView>()
    .Fields(ENGINE_FIELDS(unlockLevelPanel, unlockAllPanel, bgFade));

void UnlockLevelPanel::Start() {
  // The click leaves as a global message, so this panel needs no link to the view or the presenter
  // for it.
  if (engine::Button* video = rewardAdsButton.get())
    video->onClick.AddListener(
        [] { framework::Messenger::Broadcast(framework::MessageNames::OnShowUnlockLevelAds); });
  if (engine::Button* close = closeButton.get())
    close->onClick.AddListener([this] { OnClickClose.Invoke(); });
}

void UnlockLevelPanel::SetLevelText(int level) {
  // The number is printed as given: it is the level counted from 1, not an index into a list.
  if (engine::Text* text = levelText.get()) text->SetText("Unlock by beating level " + std::to_string(level));
}

void UnlockLevelPanel::SetLevelImage(std::shared_ptr<engine::Sprite> sprite) {
  if (engine::Image* image = levelImage.get()) image->SetSprite(std::move(sprite));
}

void UnlockAllPanel::Start() {
  if (engine::Button* video = rewardAdsButton.get())
    video->onClick.AddListener([this] { OnClickUnlockAll.Invoke(); });
  if (engine::Button* close = closeButton.get())
    close->onClick.AddListener([this] { OnClickClose.Invoke(); });
}

void UnlockAllPanel::UpdateRewardAdsCountText(int currentCount, int maxCount) {
  // With 1 of 3 videos watched, the second line of the text reads 1/3.
  if (engine::Text* text = rewardAdsCountText.get())
    text->SetText("Watch\n" + std::to_string(currentCount) + "/" + std::to_string(maxCount));
}

void UnlockLevelView::Show() {
  BaseView::Show();
  if (engine::Image* fade = bgFade.get()) fade->gameObject()->SetActive(true);
  // The test for an existing link matters when Show runs twice without a Hide: a second listener
  // would raise OnClickCloseButton twice for one click.
  if (UnlockLevelPanel* panel = unlockLevelPanel.get(); panel != nullptr && !levelCloseLink_)
    levelCloseLink_ = panel->OnClickClose.Add(this, &UnlockLevelView::ClosePanel);
  if (UnlockAllPanel* panel = unlockAllPanel.get(); panel != nullptr && !allCloseLink_)
    allCloseLink_ = panel->OnClickClose.Add(this, &UnlockLevelView::ClosePanel);
}

void UnlockLevelView::Hide() {
  BaseView::Hide();
  if (engine::Image* fade = bgFade.get()) fade->gameObject()->SetActive(false);
  // The token is read only if Show made a link, so hiding a view that was never shown removes
  // nothing.
  if (UnlockLevelPanel* panel = unlockLevelPanel.get(); panel != nullptr && levelCloseLink_)
    panel->OnClickClose.Remove(*levelCloseLink_);
  if (UnlockAllPanel* panel = unlockAllPanel.get(); panel != nullptr && allCloseLink_)
    panel->OnClickClose.Remove(*allCloseLink_);
  // Cleared even if a panel is gone; a token left here would keep the next Show from linking
  // again.
  levelCloseLink_.reset();
  allCloseLink_.reset();
}

void UnlockLevelView::EnableUnlockLevelPanel(bool state) { EnablePanel(unlockLevelPanel.get(), state); }

// Opening one panel does not close the other; a caller that switches between them must turn the
// first one off.
void UnlockLevelView::EnableUnlockAllPanel(bool state) { EnablePanel(unlockAllPanel.get(), state); }

void UnlockLevelView::EnablePanel(engine::Component* panel, bool state) {
  if (panel == nullptr) return;
  panel->gameObject()->SetActive(state);
  // Closing has no animation and leaves the fade layer to Hide.
  if (!state) return;
  if (engine::Image* fade = bgFade.get()) {
    engine::Color c = fade->color();
    // Only the alpha is reset, so the layer keeps the colour it was given. It then darkens from 0
    // to 0.8 in 0.3 seconds, again at each opening.
    c.a = 0;
    fade->SetColor(c);
    engine::Tweens::Fade(fade, kFadeAlpha, kFadeSeconds).SetEase(engine::Ease::Linear);
  }
  engine::Transform* transform = panel->gameObject()->transform();
  // Growth starts from nothing each time, whatever size the last opening left. OutBack goes a
  // little beyond full size before it settles at 1.
  transform->SetLocalScale(engine::Vector3::zero());
  engine::Tweens::Scale(transform, 1.f, kScaleSeconds).SetEase(engine::Ease::OutBack);
}

void UnlockLevelView::SetUnlockLevelUI(std::shared_ptr<engine::Sprite> sprite, int level) {
  UnlockLevelPanel* panel = unlockLevelPanel.get();
  if (panel == nullptr) return;
  panel->SetLevelImage(std::move(sprite));
  panel->SetLevelText(level);
}

engine::Subscription UnlockLevelView::AddUnlockAllListener(std::function<void()> action) {
  UnlockAllPanel* panel = unlockAllPanel.get();
  // An empty subscription lets the caller hold the result without asking whether the panel exists.
  if (panel == nullptr) return {};
  return panel->OnClickUnlockAll.Subscribe(std::move(action));
}

void UnlockLevelView::RemoveUnlockAllListener(engine::ListenerToken token) {
  if (UnlockAllPanel* panel = unlockAllPanel.get()) panel->OnClickUnlockAll.Remove(token);
}

void UnlockLevelView::UpdateRewardAdsCountText(int current, int max) {
  if (UnlockAllPanel* panel = unlockAllPanel.get()) panel->UpdateRewardAdsCountText(current, max);
}

}  // namespace screens
