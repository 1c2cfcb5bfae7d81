#pragma once

#include "screens/core/screen_shell.h"

namespace screens {

// The settings screen.
class SettingViewPresenter final : public ScreenShell {
 public:
  static constexpr const char* kName = "SettingViewPresenter";
  SettingViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform)
      : ScreenShell(scenePresenter, transform, kName) {}
};

}  // namespace screens
