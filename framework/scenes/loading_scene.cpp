/*
 * Registers the loading screens and removes the null one after its delay: EndLoading starts a
 * coroutine, which waits and then gives the object to DespawnPooled.
 */
#include "framework/scenes/loading_scene.h"

#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "framework/scenes/pooled_objects.h"

namespace framework {

ENGINE_REGISTER(BaseLoadingScene).Base<engine::Behaviour>();
ENGINE_REGISTER(NullLoadingScene).Base<BaseLoadingScene>().Method("Despawn", &NullLoadingScene::Despawn);

void BaseLoadingScene::Awake() { engine::Object::DontDestroyOnLoad(gameObject()); }

void BaseLoadingScene::StartLoading(BaseContext*) {}

void BaseLoadingScene::EndLoading() {}

void NullLoadingScene::LoadingProgress(float) {}

// Returns at once; the object stays in use until the coroutine has waited and called Despawn.
void NullLoadingScene::EndLoading() { StartCoroutine(DespawnLater(1.f)); }

void NullLoadingScene::Despawn() { DespawnPooled(gameObject()); }

engine::Routine NullLoadingScene::DespawnLater(float seconds) {
  co_yield engine::WaitForSeconds{seconds};
  Despawn();
}

}  // namespace framework
