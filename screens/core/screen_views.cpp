/*
 * Loads a view template, checks that it can be drawn and touched, and places a sorted copy below
 * the given canvas. The checks come before the copy is made, so a refused template leaves nothing
 * in the scene.
 */
#include "screens/core/screen_views.h"

#include "engine/content/assets.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace screens {

engine::GameObject* PlaceView(engine::Transform* root, const std::string& address, ScreenLayer layer) {
  auto fail = [&address](const std::string& why) -> engine::GameObject* {
    engine::Log::Error("Screen view \"" + address + "\": " + why);
    return nullptr;
  };
  if (root == nullptr) return fail("no canvas to place it below");
  std::string error;
  auto tree = engine::Assets::LoadNow<engine::GameObject>(address, error);
  if (tree == nullptr) return fail(error);
  if (tree->GetComponent<engine::Canvas>() == nullptr) return fail("its root has no Canvas");
  if (tree->GetComponent<engine::GraphicRaycaster>() == nullptr)
    return fail("its root has no GraphicRaycaster");
  engine::GameObject* view = engine::Object::Instantiate(tree.get(), root, false);
  auto* canvas = view->GetComponent<engine::Canvas>();
  // The view's canvas sits below another one, so it needs the override for its own sorting order
  // to count.
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(static_cast<int>(layer));
  return view;
}

}  // namespace screens
