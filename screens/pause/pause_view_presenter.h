#pragma once

#include "screens/core/screen_shell.h"

namespace screens {

// The pause screen over a level.
class PauseViewPresenter final : public ScreenShell {
 public:
  static constexpr const char* kName = "PauseViewPresenter";
  PauseViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform)
      : ScreenShell(scenePresenter, transform, kName) {}
};

}  // namespace screens
