#pragma once

#include "game/context/null_boot_services.h"
#include "screens/core/screen_shell.h"

namespace screens {

// The countdown overlay of a timed level.
class TimerViewPresenter final : public ScreenShell, public game::NullTimerRole {
 public:
  static constexpr const char* kName = "TimerViewPresenter";
  TimerViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform)
      : ScreenShell(scenePresenter, transform, kName) {}
};

}  // namespace screens
