#pragma once

#include "screens/core/screen_shell.h"

namespace screens {

// Unlocking one level, or every level for a day, by rewarded videos.
class UnlockLevelPresenter final : public ScreenShell {
 public:
  static constexpr const char* kName = "UnlockLevelPresenter";
  UnlockLevelPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform)
      : ScreenShell(scenePresenter, transform, kName) {}
};

}  // namespace screens
