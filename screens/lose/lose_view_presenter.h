#pragma once

#include "game/context/null_boot_services.h"
#include "screens/core/screen_shell.h"

namespace screens {

// The screen of a lost level.
class LoseViewPresenter final : public ScreenShell, public game::NullLoseRole {
 public:
  static constexpr const char* kName = "LoseViewPresenter";
  LoseViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform)
      : ScreenShell(scenePresenter, transform, kName) {}
};

}  // namespace screens
