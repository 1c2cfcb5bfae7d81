#pragma once

#include <functional>
#include <string>

#include "engine/content/assets.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace framework {

// Loads a view template from the addressable content and places a spawned copy so that it fills
// this component's rectangle.
class AsyncViewLoader : public engine::Behaviour {
 public:
  using LoadAction = std::function<void(engine::AssetStatus status, engine::GameObject* view)>;

  // Content field: the template's address.
  std::string viewAssetReference;

  bool IsLoaded() const { return isLoaded_; }
  // Replaces an earlier callback.
  void SetLoadAction(LoadAction action) { OnLoadCompleted = std::move(action); }
  // On completion: a succeeded load spawns and places the view; the callback hears the status and
  // the view (none when the load failed) either way.
  void Load();
  void Unload();
  static void ParentingView(engine::Transform* viewTrans, engine::Transform* root);

  LoadAction OnLoadCompleted;

 private:
  void Completed(const engine::AssetHandle<engine::GameObject>& handle);

  engine::AssetHandle<engine::GameObject> handle_;
  bool isLoaded_ = false;
};

}  // namespace framework
