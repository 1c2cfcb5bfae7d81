#pragma once

#include "game/context/null_boot_services.h"
#include "screens/core/screen_shell.h"

namespace screens {

// The overlay that marks right and wrong answers.
class ResultViewPresenter final : public ScreenShell, public game::NullResultRole {
 public:
  static constexpr const char* kName = "ResultViewPresenter";
  ResultViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform)
      : ScreenShell(scenePresenter, transform, kName) {}
};

}  // namespace screens
