#pragma once

#include <string>

#include "engine/content/asset.h"
#include "engine/scene/game_object.h"
#include "framework/scenes/class_type_reference.h"

namespace framework {

// One scene the application may show: its engine name, the controller class that keys it, and
// the templates of its loading screen and transitions (a data asset made in content).
class SceneData : public engine::Asset {
 public:
  const std::string& SceneName() const { return _sceneName; }
  const engine::TypeInfo* SceneType() const { return _sceneType.Type(); }
  // Shown while this scene is being left.
  engine::GameObject* LoadingScenePrefab() const { return _loadingScenePrefab.get(); }
  // Played when this scene has been entered.
  engine::GameObject* EnterTransitionPrefab() const { return _enterTransitionPrefab.get(); }
  // Played when this scene is being left.
  engine::GameObject* ExitTransitionPrefab() const { return _exitTransitionPrefab.get(); }

  // Content fields.
  std::string _sceneName;
  ClassTypeReference _sceneType;
  engine::AssetRef<engine::GameObject> _loadingScenePrefab;
  engine::AssetRef<engine::GameObject> _enterTransitionPrefab;
  engine::AssetRef<engine::GameObject> _exitTransitionPrefab;
};

}  // namespace framework
