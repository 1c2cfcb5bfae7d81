#pragma once

#include "screens/core/screen_shell.h"

namespace screens {

// The screen of a won level.
class WinViewPresenter final : public ScreenShell {
 public:
  static constexpr const char* kName = "WinViewPresenter";
  WinViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform)
      : ScreenShell(scenePresenter, transform, kName) {}
};

}  // namespace screens
