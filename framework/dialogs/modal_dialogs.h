#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/events/event.h"
#include "engine/events/scene_event.h"
#include "engine/scene/component.h"
#include "engine/scene/rect_transform.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/dialogs/dialog_id.h"

namespace framework {

// A modal dialog: shown over the game, drawn above the dialogs already up, and removing its own
// object once it has hidden.
class BaseModalDialog : public engine::Behaviour {
 public:
  // Counts the dialog toward the shared sort order (once while it is shown, however often Show
  // is called), lifts its canvas above the dialogs already up and plays the show sound.
  virtual void Show();
  // Takes the dialog off the shared sort order and raises OnHiding.
  virtual void Hide();

  // True from Show until Hide.
  bool IsCountedInSortOrder() const { return countedInSortOrder_; }

  void OnDestroy() override;

  // Content fields.
  std::string showSound;  // a sound-group name; empty: no sound

  // Raised by Hide with the dialog (the manager stops counting it as shown).
  engine::Event<BaseModalDialog*> OnHiding;
  // Set by the manager that created the dialog.
  framework::DialogId DialogId = framework::DialogId::GenericOk;

  // Shown dialogs that have not started to hide (provided each is hidden once), shared by all.
  static inline int AdditionalSortOrder = 0;

 protected:
  // Gives the dialog's object back to the pool service (which destroys it: dialogs are never
  // pooled), or destroys it when there is no pool service.
  void Despawn();

 private:
  bool countedInSortOrder_ = false;
  std::optional<int> baseSortingOrder_;  // the canvas's own order, taken at the first Show
};

// A dialog whose background fades in while its body pops up, and the reverse on hide.
class SimpleAnimModalDialog : public BaseModalDialog {
 public:
  void Show() override;
  // The first call starts the hide animation; later calls while it plays do nothing.
  void Hide() override;

  // Content fields.
  engine::Ref<engine::CanvasGroup> bgCanvasGroup;
  engine::Ref<engine::RectTransform> contentRoot;
  float fadeDuration = 0.2f;   // seconds
  float scaleDuration = 0.3f;  // seconds

  // Runtime state: the hide animation has started.
  bool isHiding = false;

 protected:
  // When the body has scaled down to nothing.
  virtual void OnHideComplete() {}

 private:
  void KillTweens();
};

// A toast: rises by upDistance over duration seconds, then hides and is removed at once.
class AutoHideNotificationDialog : public BaseModalDialog {
 public:
  void Show() override;
  // Once per showing: off the sort order, then the object is despawned at once.
  void Hide() override;
  void SetText(const std::string& text);

  // Content fields.
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::Text> textUi;
  float duration = 1.5f;     // seconds
  float upDistance = 150.f;  // local units

 private:
  bool hidden_ = false;
  engine::TweenHandle delayedHide_;
};

// A notice with an OK button; OnHide runs once per showing.
class NotificationOkDialog : public SimpleAnimModalDialog {
 public:
  void Awake() override;
  void Hide() override;

  void SetTitleText(const std::string& text);
  void SetContentText(const std::string& text);
  void SetButtonText(const std::string& text);
  void AddOnHideAction(std::function<void()> action);

  // Content fields.
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> contentText;
  engine::Ref<engine::Text> buttonText;
  engine::Ref<engine::Button> okButton;

  // Raised when the dialog starts to hide.
  engine::Event<> OnHide;

 protected:
  void OnHideComplete() override;
};

// A question with yes and no buttons. No runs the no callbacks, then hides; yes only raises the
// yes event (the template or the caller decides what hides the dialog).
class YesNoDialog : public SimpleAnimModalDialog {
 public:
  void Awake() override;
  // The animated hide, then the callbacks added at run time are dropped.
  void Hide() override;

  void SetContentText(const std::string& text);
  void SetYesText(const std::string& text);
  void SetNoText(const std::string& text);
  void SetYesCallback(std::function<void()> action);
  void SetNoCallback(std::function<void()> action);

  // Content fields.
  engine::Ref<engine::Text> contentText;
  engine::Ref<engine::Button> yesButton;
  engine::Ref<engine::Button> noButton;
  engine::Ref<engine::Text> yestText;  // label of the yes button
  engine::Ref<engine::Text> noText;
  engine::SceneEvent onClickYesEvent;
  engine::SceneEvent onClickNoEvent;

 protected:
  void OnHideComplete() override;
};

// A text prompt with OK and close buttons. Hidden, it stays in the scene (nothing removes it).
class InputDialog : public SimpleAnimModalDialog {
 public:
  void Awake() override;
  void SetContentText(const std::string& text);

  // Content fields.
  engine::Ref<engine::Text> contentText;
  engine::Ref<engine::InputField> input;
  engine::Ref<engine::Button> okButton;
  engine::Ref<engine::Button> closeButton;

  // Called with the entered text when OK is clicked.
  std::function<void(const std::string&)> onOk;
};

}  // namespace framework
