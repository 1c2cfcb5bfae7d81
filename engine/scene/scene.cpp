#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/scratch_list.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

struct SceneState {
  std::vector<std::unique_ptr<Scene>> scenes;
  Scene* active = nullptr;
  Scene* persistent = nullptr;
};

SceneState& S() {
  static SceneState state;
  return state;
}

void EnsureActive() {
  auto& s = S();
  if (s.active == nullptr) {
    s.scenes.push_back(std::make_unique<Scene>("Main"));
    s.active = s.scenes.back().get();
  }
}

}  // namespace

Scene::~Scene() {
  if (rootsStale_) World::ForgetScene(this);
}

void Scene::Compact() const {
  if (rootsUnchecked_) {
    std::erase_if(roots_,
                  [](const std::shared_ptr<GameObject>& r) { return r == nullptr || r->IsDestroyed(); });
  } else {
    // Every destroyed root was taken out already: only the emptied entries go, no root is read.
    std::erase(roots_, nullptr);
  }
  rootsStale_ = false;
  rootsUnchecked_ = false;
  nextTaken_ = 0;
}

bool Scene::TakeRoot(GameObject* root, std::shared_ptr<GameObject>& out) {
  if (nextTaken_ >= roots_.size() || roots_[nextTaken_].get() != root) return false;
  out = std::move(roots_[nextTaken_++]);
  return true;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& r : roots()) out.push_back(r.get());
  return out;
}

Scene* SceneManager::GetActiveScene() {
  EnsureActive();
  return S().active;
}

void SceneManager::SetActiveScene(Scene* scene) {
  if (scene != nullptr && scene->isLoaded()) S().active = scene;
}

Scene* SceneManager::CreateScene(const std::string& name, bool makeActive) {
  EnsureActive();
  auto& s = S();
  s.scenes.push_back(std::make_unique<Scene>(name));
  Scene* scene = s.scenes.back().get();
  if (makeActive) s.active = scene;
  return scene;
}

void SceneManager::UnloadScene(Scene* scene) {
  auto& s = S();
  auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [scene](auto& p) { return p.get() == scene; });
  if (it == s.scenes.end()) return;
  // A borrowed list: a fresh one of a big scene's size, freed at the end, makes the heap merge
  // every small block the unload just freed.
  ScratchList<std::shared_ptr<Object>> rootList;
  auto& roots = rootList.list;
  roots.assign(scene->roots().begin(), scene->roots().end());
  World::DestroyHeld(roots);
  scene->loaded_ = false;
  std::unique_ptr<Scene> dead = std::move(*it);
  s.scenes.erase(it);
  if (s.persistent == scene) s.persistent = nullptr;
  if (s.active == scene) {
    s.active = nullptr;
    for (auto& other : s.scenes)
      if (other.get() != s.persistent) {
        s.active = other.get();
        break;
      }
  }
  // The scene goes first, then its objects, in the order they were destroyed.
  dead.reset();
  World::Release(roots);
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
  for (auto& sc : S().scenes)
    if (sc->name() == name) return sc.get();
  return nullptr;
}

Scene* SceneManager::DontDestroyOnLoadScene() {
  auto& s = S();
  if (s.persistent == nullptr) {
    EnsureActive();
    s.scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad"));
    s.persistent = s.scenes.back().get();
  }
  return s.persistent;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
  EnsureActive();
  std::vector<Scene*> out;
  for (auto& sc : S().scenes)
    if (sc->isLoaded()) out.push_back(sc.get());
  return out;
}

int SceneManager::sceneCount() {
  EnsureActive();
  return static_cast<int>(S().scenes.size());
}

void SceneManager::Reset() {
  auto& s = S();
  // Objects go without callbacks: this is a teardown, not gameplay.
  auto scenes = std::move(s.scenes);
  s = SceneState{};
  scenes.clear();
  EnsureActive();
}

}  // namespace engine
