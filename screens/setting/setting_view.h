#pragma once

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/presentation/base_view.h"

namespace screens {

// The settings panel: sound, music and vibration toggles and a close button over a dark layer.
class SettingView : public framework::BaseView {
 public:
  // Content fields.
  engine::Ref<engine::Toggle> soundToggle;
  engine::Ref<engine::Toggle> musicToggle;
  engine::Ref<engine::Toggle> vibrationToggle;
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<engine::GameObject> settingPanel;
  engine::Ref<engine::Image> bgFade;

  // Each with the toggle's new value.
  engine::Event<bool> OnToggleSound;
  engine::Event<bool> OnToggleMusic;
  engine::Event<bool> OnToggleVibration;
  engine::Event<> OnClickClose;

  void Initialize() override;
  void Show() override;
  void Hide() override;

  // The toggle takes the value and its picture follows it, changed or not.
  void SetSoundToggle(bool value) { SetToggle(soundToggle, value); }
  void SetMusicToggle(bool value) { SetToggle(musicToggle, value); }
  void SetVibrationToggle(bool value) { SetToggle(vibrationToggle, value); }

 private:
  static void SetToggle(const engine::Ref<engine::Toggle>& toggle, bool value);
};

}  // namespace screens
