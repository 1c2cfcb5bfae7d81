#pragma once

#include "game/context/null_boot_services.h"
#include "screens/core/screen_shell.h"

namespace screens {

// Level select, the home screen.
class SelectLevelPresenter final : public ScreenShell, public game::NullSelectLevelRole {
 public:
  static constexpr const char* kName = "SelectLevelPresenter";
  SelectLevelPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform)
      : ScreenShell(scenePresenter, transform, kName) {}
};

}  // namespace screens
