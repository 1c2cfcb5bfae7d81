#pragma once

#include "game/context/null_boot_services.h"
#include "screens/core/screen_shell.h"

namespace screens {

// The overlay over a running level.
class GameplayViewPresenter final : public ScreenShell, public game::NullGameplayRole {
 public:
  static constexpr const char* kName = "GameplayViewPresenter";
  GameplayViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform)
      : ScreenShell(scenePresenter, transform, kName) {}
};

}  // namespace screens
