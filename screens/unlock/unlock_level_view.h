/*
 * Describes an unlock screen built from a fade layer and two panels, one for a single level and
 * one for all of them. The panels do not know the view: they raise events, and the view joins
 * their close events into one, so a listener need not know which panel was open. The parts are
 * references that can be empty, and the methods test them before use.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/events/subscription.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/presentation/base_view.h"

namespace engine {
class Sprite;
}

namespace screens {

// The face that unlocks one locked level for a rewarded video.
class UnlockLevelPanel final : public engine::Behaviour {
 public:
  // Content fields.
  engine::Ref<engine::Image> levelImage;
  // Its click is broadcast as a message, so this panel has no event for it, unlike UnlockAllPanel.
  engine::Ref<engine::Button> rewardAdsButton;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Text> levelText;

  engine::Event<> OnClickClose;

  void Start() override;
  void SetLevelText(int level);
  void SetLevelImage(std::shared_ptr<engine::Sprite> sprite);
};

// The face that counts the day's unlock-all videos.
class UnlockAllPanel final : public engine::Behaviour {
 public:
  // Content fields.
  engine::Ref<engine::Text> rewardAdsCountText;
  engine::Ref<engine::Button> rewardAdsButton;
  engine::Ref<engine::Button> closeButton;

  engine::Event<> OnClickUnlockAll;
  engine::Event<> OnClickClose;

  void Start() override;
  void UpdateRewardAdsCountText(int currentCount, int maxCount);
};

// The unlock screen over level select: a darkening layer and one of the two panels.
class UnlockLevelView final : public framework::BaseView {
 public:
  static constexpr float kFadeAlpha = 0.8f;
  static constexpr float kFadeSeconds = 0.3f;
  // Longer than the fade, so the panel is still growing for 0.2 seconds after the layer has
  // reached its alpha.
  static constexpr float kScaleSeconds = 0.5f;

  // Content fields.
  engine::Ref<UnlockLevelPanel> unlockLevelPanel;
  engine::Ref<UnlockAllPanel> unlockAllPanel;
  engine::Ref<engine::Image> bgFade;

  // Raised for a close click in either panel. The view does not hide itself; that is up to the
  // listener.
  engine::Event<> OnClickCloseButton;

  void Show() override;
  void Hide() override;

  void EnableUnlockLevelPanel(bool state);
  void EnableUnlockAllPanel(bool state);
  void SetUnlockLevelUI(std::shared_ptr<engine::Sprite> sprite, int level);
  engine::Subscription AddUnlockAllListener(std::function<void()> action);
  void RemoveUnlockAllListener(engine::ListenerToken token);
  void UpdateRewardAdsCountText(int current, int max);
  void ClosePanel() { OnClickCloseButton.Invoke(); }

 private:
  // Takes the base type so that both panels can share it; null is ignored.
  void EnablePanel(engine::Component* panel, bool state);

  // A value means the panel's close event is linked to ClosePanel, and empty means it is not. Show
  // and Hide rely on that.
  std::optional<engine::ListenerToken> levelCloseLink_;
  std::optional<engine::ListenerToken> allCloseLink_;
};

}  // namespace screens
