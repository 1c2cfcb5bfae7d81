/*
 * Covers a scene change by tweening the alpha of one canvas group up when loading starts and down
 * when it ends. Both calls use that group as the tween target, which lets EndLoading cancel what
 * StartLoading began. The finished fade out despawns the object; without a group it is despawned
 * at once.
 */
#include "screens/widgets/loading_fade.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "framework/scenes/pooled_objects.h"

namespace screens {

ENGINE_REGISTER(FadeImageLoadingScene)
    .Base<framework::BaseLoadingScene>()
    .Fields(ENGINE_FIELDS(bgImage, exitSceneFadeDuration, enterSceneFadeDuration));
ENGINE_REGISTER(AutoPlayTransition).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(transition));

void FadeImageLoadingScene::StartLoading(framework::BaseContext* context) {
  BaseLoadingScene::StartLoading(context);
  engine::CanvasGroup* group = bgImage.get();
  if (group == nullptr) return;
  group->alpha = 0.f;
  engine::Tweens::Fade(group, 1.f, exitSceneFadeDuration);
}

void FadeImageLoadingScene::LoadingProgress(float) {}

void FadeImageLoadingScene::EndLoading() {
  BaseLoadingScene::EndLoading();
  engine::CanvasGroup* group = bgImage.get();
  // The callback holds a ref instead of this, so an object destroyed during the fade is noticed
  // and left alone.
  engine::Ref<engine::GameObject> overlay = gameObject();
  if (group == nullptr) {
    framework::DespawnPooled(overlay.get());
    return;
  }
  group->alpha = 1.f;
  // The fade in of the old scene may still run: the fade out replaces it.
  engine::Tweens::Kill(group);
  engine::Tweens::Fade(group, 0.f, enterSceneFadeDuration).OnComplete([overlay] {
    if (engine::GameObject* go = overlay.get()) framework::DespawnPooled(go);
  });
}

void AutoPlayTransition::Start() {
  if (framework::BaseSceneTransition* t = transition.get()) t->StartTransition();
}

}  // namespace screens
