#pragma once

#include <memory>

#include "framework/presentation/base_scene_presenter.h"
#include "framework/presentation/base_view_presenter.h"

namespace screens {

// The screen that plays `Role` for the scene (the game core's screen roles), found among the
// scene's presenters so that screens need not include one another.
template <typename Role>
framework::BaseViewPresenter* FindScreen(const framework::BaseScenePresenter* scene) {
  if (scene == nullptr) return nullptr;
  for (const std::shared_ptr<framework::BaseViewPresenter>& presenter : scene->Presenters())
    if (dynamic_cast<Role*>(presenter.get()) != nullptr) return presenter.get();
  return nullptr;
}

}  // namespace screens
