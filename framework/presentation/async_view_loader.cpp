/*
 * Loads a template asynchronously, spawns a copy of it, stretches the copy over this component's
 * rectangle and reports to the callback. Load keeps the handle and subscribes, Completed does the
 * placing, and Unload releases the handle after a successful load but leaves the spawned view
 * alone.
 */
#include "framework/presentation/async_view_loader.h"

#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/core/ref.h"
#include "framework/extensions/transform_extension.h"
#include "framework/scenes/pooled_objects.h"

namespace framework {

ENGINE_REGISTER(AsyncViewLoader).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(viewAssetReference));

void AsyncViewLoader::Load() {
  handle_ = engine::Assets::LoadAsync<engine::GameObject>(viewAssetReference);
  engine::Ref<AsyncViewLoader> self = this;
  handle_.OnCompleted([self](const engine::AssetHandle<engine::GameObject>& handle) {
    // A loader destroyed meanwhile places nothing.
    if (AsyncViewLoader* loader = self.get()) loader->Completed(handle);
  });
}

void AsyncViewLoader::Completed(const engine::AssetHandle<engine::GameObject>& handle) {
  engine::GameObject* view = nullptr;
  if (handle.Succeeded()) {
    // Set even if the result turns out null, so Unload still releases the handle.
    isLoaded_ = true;
    if (std::shared_ptr<engine::GameObject> prefab = handle.Result()) {
      view = SpawnPooled(prefab.get());
      if (view != nullptr) ParentingView(view->transform(), transform());
    }
  }
  // Called last, so the callback receives a view already in place; after a successful load the
  // view is still null if nothing could be spawned.
  if (OnLoadCompleted) OnLoadCompleted(handle.Status(), view);
}

void AsyncViewLoader::ParentingView(engine::Transform* viewTrans, engine::Transform* root) {
  if (viewTrans == nullptr || root == nullptr) return;
  TransformExtension::SetParentUI(viewTrans, root);
  if (auto* rect = dynamic_cast<engine::RectTransform*>(viewTrans)) {
    // Anchors first, so the zero offsets measure against the full parent rectangle.
    rect->SetAnchorMin(engine::Vector2(0.f, 0.f));
    rect->SetAnchorMax(engine::Vector2(1.f, 1.f));
    rect->SetPivot(engine::Vector2(0.5f, 0.5f));
    // With the anchors in opposite corners, zero offsets leave no margin: under an 800 by 600
    // parent the view is 800 by 600.
    rect->SetOffsetMin(engine::Vector2(0.f, 0.f));
    rect->SetOffsetMax(engine::Vector2(0.f, 0.f));
  }
}

void AsyncViewLoader::Unload() {
  if (!isLoaded_) return;
  isLoaded_ = false;
  handle_.Release();
}

}  // namespace framework
