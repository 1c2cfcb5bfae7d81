/*
 * Carries out the scene side of Object's static operations. Destruction is handed to World, and
 * every form of Instantiate ends in GameObject::InstantiateImpl. Only the move into the scene kept
 * across loads is done here, on the two scenes' root lists.
 */
#include "engine/core/object.h"

#include <unordered_map>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

// What an object does in a scene: destruction, copies, surviving scene loads.
namespace engine {

void Object::Destroy(Object* object) { World::QueueDestroy(object); }

void Object::Destroy(Object* object, float seconds) { World::QueueDestroyAfter(object, seconds); }

void Object::DestroyImmediate(Object* object) {
  if (object == nullptr || object->IsDestroyed()) return;
  // For a component this holder also keeps its game object, so both outlast DestroyNow.
  auto keep = object->SharedFromThis();
  object->destroyPending_ = true;
  World::DestroyNow(object);
}

void Object::DontDestroyOnLoad(Object* object) {
  GameObject* go = dynamic_cast<GameObject*>(object);
  if (go == nullptr)
    if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
  if (go == nullptr || go->IsDestroyPending()) return;
  while (GameObject* p = go->Parent()) go = p;
  Scene* target = SceneManager::DontDestroyOnLoadScene();
  // Only roots carry scene_, hence the climb above; a template's root has null and is left alone.
  Scene* from = go->scene_;
  if (from == target || from == nullptr) return;
  auto& roots = from->roots_;
  for (auto it = roots.begin(); it != roots.end(); ++it)
    if (it->get() == go) {
      // Ownership moves before the erase, which then drops an empty slot and not the object.
      target->roots_.push_back(std::move(*it));
      roots.erase(it);
      break;
    }
  go->scene_ = target;
}

GameObject* Object::Instantiate(const GameObject* original) {
  return GameObject::InstantiateImpl(original, nullptr, false, nullptr, nullptr);
}

GameObject* Object::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  return GameObject::InstantiateImpl(original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* Object::Instantiate(const GameObject* original, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
  // With a position given, InstantiateImpl keeps the world pose whatever the flag, so false has no
  // effect here.
  return GameObject::InstantiateImpl(original, parent, false, &position, &rotation);
}

}  // namespace engine
