#pragma once

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/canvas.h"
#include "framework/scenes/loading_scene.h"
#include "framework/scenes/scene_transition.h"

namespace screens {

// A loading screen that fades to black over the old scene and back out over the new one, then
// goes back to the pool.
class FadeImageLoadingScene : public framework::BaseLoadingScene {
 public:
  // Content fields.
  engine::Ref<engine::CanvasGroup> bgImage;
  float exitSceneFadeDuration = 0.5f;
  float enterSceneFadeDuration = 0.5f;

  void StartLoading(framework::BaseContext* context) override;
  void EndLoading() override;
  void LoadingProgress(float percentage) override;
};

// Starts its transition as soon as the engine starts it.
class AutoPlayTransition : public engine::Behaviour {
 public:
  // Content field.
  engine::Ref<framework::BaseSceneTransition> transition;

  void Start() override;
};

}  // namespace screens
