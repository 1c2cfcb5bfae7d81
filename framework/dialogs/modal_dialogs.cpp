/*
 * Runs a dialog from Show to removal around one shared counter. Show raises AdditionalSortOrder
 * and lifts the canvas by it; Hide lowers it again and raises OnHiding. The animated classes then
 * wait for the body's scale tween to end before OnHideComplete, while the toast despawns at once.
 * Overrides call their parent's version so that the counter stays paired, and flags keep a
 * repeated call from starting the same hide twice. Button listeners are attached in Awake and hold
 * the dialog by Ref, testing it before use because the dialog may be gone by then.
 */
#include "framework/dialogs/modal_dialogs.h"

#include <string>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/math/vector3.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service.h"
#include "framework/services/service_locator.h"

namespace framework {

ENGINE_REGISTER(BaseModalDialog)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(showSound))
    .Method("Show", &BaseModalDialog::Show)
    .Method("Hide", &BaseModalDialog::Hide);
ENGINE_REGISTER(SimpleAnimModalDialog)
    .Base<BaseModalDialog>()
    .Fields(ENGINE_FIELDS(bgCanvasGroup, contentRoot, fadeDuration, scaleDuration));
ENGINE_REGISTER(AutoHideNotificationDialog)
    .Base<BaseModalDialog>()
    .Fields(ENGINE_FIELDS(rectTransform, textUi, duration, upDistance))
    .Method("SetText", &AutoHideNotificationDialog::SetText);
ENGINE_REGISTER(NotificationOkDialog)
    .Base<SimpleAnimModalDialog>()
    .Fields(ENGINE_FIELDS(titleText, contentText, buttonText, okButton))
    .Method("SetTitleText", &NotificationOkDialog::SetTitleText)
    .Method("SetContentText", &NotificationOkDialog::SetContentText)
    .Method("SetButtonText", &NotificationOkDialog::SetButtonText);
ENGINE_REGISTER(YesNoDialog)
    .Base<SimpleAnimModalDialog>()
    .Fields(ENGINE_FIELDS(contentText, yesButton, noButton, yestText, noText, onClickYesEvent,
                          onClickNoEvent))
    .Method("SetContentText", &YesNoDialog::SetContentText)
    .Method("SetYesText", &YesNoDialog::SetYesText)
    .Method("SetNoText", &YesNoDialog::SetNoText);
ENGINE_REGISTER(InputDialog)
    .Base<SimpleAnimModalDialog>()
    .Fields(ENGINE_FIELDS(contentText, input, okButton, closeButton))
    .Method("SetContentText", &InputDialog::SetContentText);
namespace {

[[maybe_unused]] const bool kResetHooked = [] {
  // The counter is static, so it would otherwise carry a count from dialogs of an earlier run into
  // the next one.
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { BaseModalDialog::AdditionalSortOrder = 0; });
  return true;
}();

// A template without this label is accepted silently: the text is dropped and nothing is logged.
void SetTextOf(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->SetText(value);
}

// A dialog's button wiring runs when its copy is created; a template without the button is a
// content error worth naming, and the dialog still works as far as it can.
bool RequireButton(const engine::Component* dialog, const engine::Ref<engine::Button>& button,
                   const char* field) {
  if (button) return true;
  engine::Log::Error(dialog->GetType().name() + " '" + dialog->gameObject()->name() + "': " + field +
                     " is not set");
  return false;
}

}  // namespace

// ---- BaseModalDialog

void BaseModalDialog::Show() {
  // A dialog shown again while it is up keeps its one place in the count (and on the canvas).
  if (!countedInSortOrder_) {
    countedInSortOrder_ = true;
    // Raised before the canvas is lifted, so the first dialog already sits one above its own
    // order. With two canvases of order 10, the first gets 11 and the second 12.
    ++AdditionalSortOrder;
    if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) {
      // Taken only once, because the canvas later holds the lifted value. A dialog of order 10
      // shown at 12, hidden and shown again alone gets 11, not 13.
      if (!baseSortingOrder_) baseSortingOrder_ = canvas->sortingOrderField;
      canvas->SetSortingOrder(*baseSortingOrder_ + AdditionalSortOrder);
    }
  }
  // Outside the counting check, so a repeated Show plays the sound again. Without an audio service
  // the dialog is simply silent.
  if (!showSound.empty())
    if (auto* audio = ServiceLocator::GetService<IAudioService>()) audio->PlaySound(showSound);
}

void BaseModalDialog::Hide() {
  // The flag lets a Hide without a Show, or a second Hide, leave the counter alone. OnHiding is
  // still raised on each call, so subclasses filter repeats before they come here.
  if (countedInSortOrder_) {
    countedInSortOrder_ = false;
    --AdditionalSortOrder;
  }
  OnHiding.Invoke(this);
}

void BaseModalDialog::OnDestroy() {
  // Removed while still shown (its scene went away): it no longer lifts the dialogs after it.
  if (countedInSortOrder_) {
    // After a normal Hide the flag is already false, so the destruction that follows does not
    // lower the counter a second time. OnHiding is not raised on this path.
    countedInSortOrder_ = false;
    --AdditionalSortOrder;
  }
}

void BaseModalDialog::Despawn() {
  if (auto* pool = ServiceLocator::GetService<IPoolService>())
    pool->Despawn(gameObject());
  else
    engine::Object::Destroy(gameObject());
}

// ---- SimpleAnimModalDialog

void SimpleAnimModalDialog::KillTweens() {
  if (bgCanvasGroup) engine::Tweens::Kill(bgCanvasGroup.get());
  if (contentRoot) engine::Tweens::Kill(static_cast<engine::Transform*>(contentRoot.get()));
}

void SimpleAnimModalDialog::Show() {
  BaseModalDialog::Show();
  // A hide still playing would otherwise finish and remove the dialog shown again.
  KillTweens();
  if (engine::RectTransform* body = contentRoot.get()) {
    // The pop-up starts from nothing even if an interrupted hide left the body half scaled.
    // OutBack overshoots full size briefly before settling at 1.
    body->SetLocalScale(engine::Vector3::zero());
    engine::Tweens::Scale(body, 1.f, scaleDuration).SetEase(engine::Ease::OutBack);
  }
  if (engine::CanvasGroup* bg = bgCanvasGroup.get()) {
    bg->alpha = 0.f;
    // Hide switches both of these off, so a dialog shown again would ignore input without this.
    bg->interactable = true;
    bg->blocksRaycasts = true;
    engine::Tweens::Fade(bg, 1.f, fadeDuration);
  }
  // Arms Hide again for this showing; left true, the next Hide would return at once.
  isHiding = false;
}

void SimpleAnimModalDialog::Hide() {
  if (isHiding) return;
  BaseModalDialog::Hide();
  isHiding = true;
  // Stops a show animation still in progress, which would otherwise pull scale and alpha back up
  // against the hide.
  KillTweens();
  if (engine::CanvasGroup* bg = bgCanvasGroup.get()) {
    // Input is cut when the fade starts, not when it ends, so the buttons cannot be clicked on the
    // way out.
    bg->interactable = false;
    bg->blocksRaycasts = false;
    engine::Tweens::Fade(bg, 0.f, fadeDuration);
  }
  engine::RectTransform* body = contentRoot.get();
  if (body == nullptr) {
    // Nothing to animate: the hide is complete now.
    engine::Log::Error(GetType().name() + " '" + gameObject()->name() + "': contentRoot is not set");
    OnHideComplete();
    return;
  }
  // The tween may finish after the dialog is destroyed, so its callback goes through a Ref. Only
  // the scale tween decides completion: with the defaults the fade ends at 0.2 s and
  // OnHideComplete runs at 0.3 s. A fadeDuration longer than scaleDuration is cut short when the
  // subclass despawns there.
  engine::Ref<SimpleAnimModalDialog> self = this;
  engine::Tweens::Scale(body, 0.f, scaleDuration).SetEase(engine::Ease::OutBack).OnComplete([self] {
    if (SimpleAnimModalDialog* d = self.get()) d->OnHideComplete();
  });
}

// ---- AutoHideNotificationDialog

void AutoHideNotificationDialog::Show() {
  BaseModalDialog::Show();
  hidden_ = false;
  // The target is relative to where the toast stands now: from a local y of 20 with upDistance 150
  // it rises to 170.
  if (engine::RectTransform* rt = rectTransform.get())
    engine::Tweens::LocalMoveY(rt, rt->localPosition().y + upDistance, duration);
  // Showing the toast again restarts its time; the earlier delayed call would hide it too soon.
  delayedHide_.Kill();
  engine::Ref<AutoHideNotificationDialog> self = this;
  delayedHide_ = engine::Tweens::DelayedCall(duration, [self] {
                   if (AutoHideNotificationDialog* d = self.get()) d->Hide();
                 }).SetTarget(this);
}

void AutoHideNotificationDialog::Hide() {
  if (hidden_) return;
  hidden_ = true;
  // Hide may come before the delay is over, and the pending call is then no longer wanted.
  delayedHide_.Kill();
  // Listeners of OnHiding must run while the object is still there, so this precedes Despawn.
  BaseModalDialog::Hide();
  Despawn();
}

void AutoHideNotificationDialog::SetText(const std::string& text) { SetTextOf(textUi, text); }

// ---- NotificationOkDialog

void NotificationOkDialog::Awake() {
  if (engine::Button* ok = okButton.get()) {
    engine::Ref<NotificationOkDialog> self = this;
    // The click goes through the virtual Hide, so the button and a direct call run the same OnHide
    // actions.
    ok->onClick.AddListener([self] {
      if (NotificationOkDialog* d = self.get()) d->Hide();
    });
  }
}

void NotificationOkDialog::Hide() {
  // A second tap during the hide animation must not run the hide callbacks again.
  const bool startsHiding = !isHiding;
  SimpleAnimModalDialog::Hide();
  // The actions stay registered afterwards, so a dialog shown again runs them again along with
  // newly added ones.
  if (startsHiding) OnHide.Invoke();
}

void NotificationOkDialog::OnHideComplete() { Despawn(); }

void NotificationOkDialog::SetTitleText(const std::string& text) { SetTextOf(titleText, text); }
void NotificationOkDialog::SetContentText(const std::string& text) { SetTextOf(contentText, text); }
void NotificationOkDialog::SetButtonText(const std::string& text) { SetTextOf(buttonText, text); }

void NotificationOkDialog::AddOnHideAction(std::function<void()> action) {
  // An empty function is skipped, since calling one throws std::bad_function_call.
  if (action) OnHide.Add(std::move(action));
}

// ---- YesNoDialog

void YesNoDialog::Awake() {
  engine::Ref<YesNoDialog> self = this;
  if (RequireButton(this, yesButton, "yesButton"))
    yesButton->onClick.AddListener([self] {
      if (YesNoDialog* d = self.get()) d->onClickYesEvent.Invoke();
    });
  if (RequireButton(this, noButton, "noButton"))
    noButton->onClick.AddListener([self] {
      if (YesNoDialog* d = self.get()) {
        d->onClickNoEvent.Invoke();
        // The no callbacks may have removed the dialog, so the reference is read again instead of
        // reusing d.
        if (YesNoDialog* still = self.get()) still->Hide();
      }
    });
}

void YesNoDialog::Hide() {
  SimpleAnimModalDialog::Hide();
  // Callbacks belong to one showing. A caller that shows the same dialog again must set them again
  // after the hide.
  onClickYesEvent.RemoveAllListeners();
  onClickNoEvent.RemoveAllListeners();
}

void YesNoDialog::OnHideComplete() { Despawn(); }

void YesNoDialog::SetContentText(const std::string& text) { SetTextOf(contentText, text); }
void YesNoDialog::SetYesText(const std::string& text) { SetTextOf(yestText, text); }
void YesNoDialog::SetNoText(const std::string& text) { SetTextOf(noText, text); }

void YesNoDialog::SetYesCallback(std::function<void()> action) {
  if (action) onClickYesEvent.AddListener(std::move(action));
}

void YesNoDialog::SetNoCallback(std::function<void()> action) {
  if (action) onClickNoEvent.AddListener(std::move(action));
}

// ---- InputDialog

void InputDialog::Awake() {
  engine::Ref<InputDialog> self = this;
  if (RequireButton(this, closeButton, "closeButton"))
    closeButton->onClick.AddListener([self] {
      // Closing hides the dialog without calling onOk, so the caller gets no text.
      if (InputDialog* d = self.get()) d->Hide();
    });
  if (RequireButton(this, okButton, "okButton"))
    okButton->onClick.AddListener([self] {
      InputDialog* d = self.get();
      if (d == nullptr) return;
      if (d->onOk) {
        // The text is copied out before the call, so it stays valid whatever the callback does to
        // the input field. A missing field gives an empty string.
        const std::string entered = d->input ? d->input->text() : std::string();
        d->onOk(entered);
      }
      // Runs with or without an onOk callback, and only if the callback left the dialog alive.
      if (InputDialog* still = self.get()) still->Hide();
    });
}

void InputDialog::SetContentText(const std::string& text) { SetTextOf(contentText, text); }

}  // namespace framework
