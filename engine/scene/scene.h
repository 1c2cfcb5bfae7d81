#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A named set of ordered root objects.
class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  int buildIndex() const { return buildIndex_; }
  const std::vector<std::shared_ptr<GameObject>>& roots() const {
    Settle();
    return roots_;
  }
  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const { return static_cast<int>(roots().size()); }
  // Drops roots destroyed in the current destroy batch from the list.
  void Settle() const {
    if (rootsStale_) Compact();
  }

 private:
  friend class SceneManager;
  friend class Object;
  friend class GameObject;
  friend class Transform;
  friend class World;
  void Compact() const;
  // Empties the root's entry (null) if it is where the last root taken was: a batch mostly
  // destroys roots in their order. False if the root was not found there.
  bool TakeRoot(GameObject* root, std::shared_ptr<GameObject>& out);
  std::string name_;
  // Mutable for the const readers, which compact a list left stale by a destroy batch. A stale
  // list holds emptied entries, and destroyed roots too if `rootsUnchecked_`.
  mutable std::vector<std::shared_ptr<GameObject>> roots_;
  mutable bool rootsStale_ = false;
  mutable bool rootsUnchecked_ = false;
  mutable size_t nextTaken_ = 0;
  bool loaded_ = true;
  int buildIndex_ = -1;
};

// The loaded scenes: the active one (new objects go there) and the one that keeps objects
// across scene loads.
class SceneManager {
 public:
  static Scene* GetActiveScene();
  static void SetActiveScene(Scene* scene);
  // Creates an empty loaded scene; it becomes active when asked.
  static Scene* CreateScene(const std::string& name, bool makeActive = false);
  // Destroys every object of the scene (at once, with OnDisable and OnDestroy) and removes it.
  static void UnloadScene(Scene* scene);
  static Scene* GetSceneByName(const std::string& name);
  static Scene* DontDestroyOnLoadScene();
  static std::vector<Scene*> LoadedScenes();
  static int sceneCount();

  // Drops every scene and object and starts again with one empty active scene.
  static void Reset();
};

}  // namespace engine
