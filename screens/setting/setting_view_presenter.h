/*
 * Declares the presenter that joins the settings view, the toggle logic and the MREC. The view is
 * created in AddViews, opened in OnShow and released from its ad in OnHide, while the toggle
 * handlers pass straight through to the shared SettingToggles member.
 */
#pragma once

#include <memory>

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "framework/ads/ad_adapters.h"
#include "framework/events/async_message_bus.h"
#include "framework/save/save_manager.h"
#include "framework/services/service.h"
#include "game/progress/game_data.h"
#include "screens/core/screen_shell.h"
#include "screens/setting/setting_toggles.h"
#include "screens/setting/setting_view.h"

namespace screens {

// The settings screen: each toggle is applied and saved at once; an MREC shows while it is up.
class SettingViewPresenter final : public ScreenShell {
 public:
  static constexpr const char* kName = "SettingViewPresenter";
  SettingViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform,
                       framework::IAudioService* audioService, game::GameData* gameData,
                       std::shared_ptr<framework::ISaveManager> saveManager,
                       framework::IVibrationService* vibrationService,
                       std::shared_ptr<framework::IAdAdapter> adAdapter,
                       framework::IAsyncPublisher* eventPublisher);

  void CloseHandler();
  // The three handlers keep no state here: toggles_ does the applying and saving.
  void ToggleSoundHandler(bool value) { toggles_.Sound(value); }
  void ToggleMusicHandler(bool value) { toggles_.Music(value); }
  void ToggleVibrationHandler(bool value) { toggles_.Vibration(value); }

  // Null until AddViews has placed the view, and still null if placing it failed.
  SettingView* View() const { return settingView.get(); }
  // Declared for the menu; nothing raises it.
  engine::Event<bool> OnToggleMenu;

 protected:
  void AddViews() override;
  void OnShow() override;
  void OnHide() override;

 private:
  framework::IMrecAdapter* Mrec() const;

  SettingToggles toggles_;
  // May be null; Mrec() checks it, and the screen then works without an ad.
  std::shared_ptr<framework::IAdAdapter> adAdapter_;
  framework::IAsyncPublisher* eventPublisher_;
  engine::Ref<SettingView> settingView;
};

}  // namespace screens
