#pragma once

#include <memory>

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/lifetime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/presentation/base_view.h"
#include "framework/save/save_manager.h"
#include "framework/services/service.h"
#include "game/progress/game_data.h"

namespace screens {

// A panel with the sound, music and vibration toggles over a darkening layer: the settings screen
// and the pause screen show the same three settings the same way.
class SettingTogglesView : public framework::BaseView {
 public:
  // Content fields.
  engine::Ref<engine::Toggle> soundToggle;
  engine::Ref<engine::Toggle> musicToggle;
  engine::Ref<engine::Toggle> vibrationToggle;
  engine::Ref<engine::Image> bgFade;

  // Each with the toggle's new value.
  engine::Event<bool> OnToggleSound;
  engine::Event<bool> OnToggleMusic;
  engine::Event<bool> OnToggleVibration;

  void Initialize() override;

  // The toggle takes the value and its picture follows it, changed or not.
  void SetSoundToggle(bool value) { SetToggle(soundToggle, value); }
  void SetMusicToggle(bool value) { SetToggle(musicToggle, value); }
  void SetVibrationToggle(bool value) { SetToggle(vibrationToggle, value); }

 protected:
  // The layer fades in from clear to 0.8 over 0.3 s and the panel grows to full size over 0.5 s.
  void ShowPanel(const engine::Ref<engine::GameObject>& panel);
  // Hidden, the panel is at scale zero, so each show grows it from nothing.
  static void HidePanel(const engine::Ref<engine::GameObject>& panel);

 private:
  static void SetToggle(const engine::Ref<engine::Toggle>& toggle, bool value);
};

// What a change of a setting toggle does: the setting is stored, applied at once and saved.
class SettingToggles {
 public:
  SettingToggles(framework::IAudioService* audioService, game::GameData* gameData,
                 std::shared_ptr<framework::ISaveManager> saveManager,
                 framework::IVibrationService* vibrationService);

  void Sound(bool value);
  void Music(bool value);
  void Vibration(bool value);

  // As a screen opens: listens to the view's toggles while `scope` lasts, then sets them from the
  // stored settings. Listening first, a toggle that showed otherwise applies and saves its setting.
  void Open(engine::LifetimeScope& scope, SettingTogglesView& view);

 private:
  void Save();

  framework::IAudioService* audioService_;
  game::GameData* gameData_;
  std::shared_ptr<framework::ISaveManager> saveManager_;
  framework::IVibrationService* vibrationService_;
};

}  // namespace screens
