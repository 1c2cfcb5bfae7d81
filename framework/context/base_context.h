#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/scene_loader.h"
#include "engine/events/subscription.h"
#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "framework/assets/asset_preloader.h"
#include "framework/assets/short_term_memory.h"
#include "framework/context/scene_loader.h"
#include "framework/scenes/class_type_reference.h"
#include "framework/scenes/scene_controller.h"
#include "framework/scenes/scene_data.h"

namespace engine {
class Scene;
}

namespace framework {

class BaseLoadingScene;
class BaseSceneTransition;

// The root of the running application: the first instance survives every scene load and owns
// scene changes. It keeps the scene table, enters the first scene once it has loaded, changes
// scenes through an exit transition, a loading screen, the background load, the new controller's
// asset requests and an enter transition, and passes the frame, focus, pause and quit
// notifications on to the current controller and its own hooks.
class BaseContext : public engine::Behaviour, public ISceneLoader {
 public:
  ~BaseContext() override;

  // Content fields.
  ClassTypeReference _startingScene;
  std::vector<engine::AssetRef<SceneData>> _sceneData;

  bool IsInitialized() const { return isInitialized_; }
  // Null until Initialize has run.
  framework::ShortTermMemory* ShortTermMemory() const { return _shortTermMemory.get(); }
  AssetPreloader* Preloader() const { return _assetPreloader.get(); }
  ISceneController* CurrentSceneController() const { return _currentSceneController.get(); }
  SceneData* CurrentSceneData() const { return _currentSceneData.get(); }
  bool IsLoading() const { return _isLoading; }

  // The surviving context, or null.
  static BaseContext* Instance() { return _instance.get(); }

  // Starts a change to the scene of the type unless one is loading.
  void LoadSceneTypeAsync(const engine::TypeInfo* type) override;
  virtual void Reset();

  template <typename T>
  void AddAsset(const std::string& id, std::shared_ptr<T> obj) {
    if (Preloader() != nullptr) _assetPreloader->AddAsset<T>(id, std::move(obj));
  }
  template <typename T>
  void RequestAsset(const std::string& id, const std::string& path) {
    if (Preloader() != nullptr) _assetPreloader->Request<T>(id, path);
  }
  template <typename T>
  std::shared_ptr<T> GetRequestedAsset(const std::string& id) const {
    return Preloader() != nullptr ? _assetPreloader->GetAsset<T>(id) : nullptr;
  }
  template <typename T>
  bool HasRequestedAsset(const std::string& id) const {
    return Preloader() != nullptr && _assetPreloader->HasRequest<T>(id);
  }

  // Scene table lookups by scene type.
  bool HasSceneType(const engine::TypeInfo* type) const;
  SceneData* GetSceneTypeMapping(const engine::TypeInfo* type) const;
  std::string GetScenePath(const engine::TypeInfo* type) const;
  // The first root object of the active scene carrying a scene controller, and that controller
  // (of any class).
  ISceneController* GetSceneController(const engine::TypeInfo* type) const;

  // Spawn a loading screen (started) or a transition (not started) through the pool service.
  BaseLoadingScene* StartLoadingScene(engine::GameObject* prefab);
  BaseSceneTransition* CreateSceneTransition(engine::GameObject* prefab);

  // Engine notifications.
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool pauseStatus) override;
  void OnApplicationQuit() override;

  // Forgets the surviving context (between test runs).
  static void ResetStatics();

 protected:
  template <typename T>
  std::string GetScenePath() const {
    return GetScenePath(&engine::TypeOf<T>());
  }
  template <typename T>
  ISceneController* GetSceneController() const {
    return GetSceneController(&engine::TypeOf<T>());
  }

  void SetIsInitialized(bool initialized) { isInitialized_ = initialized; }

  virtual void PreInitialize() {}
  virtual void OnQuit() {}
  virtual void OnPause(bool pause) { (void)pause; }
  virtual void OnFocus(bool hasFocus) { (void)hasFocus; }
  virtual void StartChangeScene() {}
  // Builds the scene table; an override awaits this first.
  virtual engine::Task<> Initialize();
  virtual void OnLoadSceneProgress(float percentage) { (void)percentage; }
  virtual void OnLoadSceneComplete() {}

 private:
  void OnSceneLoaded(engine::Scene* scene);
  engine::Task<> EnterFirstScene();
  void ChangeScene(const engine::TypeInfo* type);
  engine::Routine LoadingRoutine(std::shared_ptr<engine::SceneLoadOperation> operation,
                                 const engine::TypeInfo* type);
  engine::Routine ResetMessenger();
  void ReportProgress(BaseLoadingScene* loading, float value);
  const std::string& CurrentSceneName() const;

  static inline engine::Ref<BaseContext> _instance;

  std::unordered_map<const engine::TypeInfo*, std::shared_ptr<SceneData>> _sceneLookup;
  engine::Ref<ISceneController> _currentSceneController;
  std::shared_ptr<SceneData> _currentSceneData;
  std::shared_ptr<SceneData> _nextSceneData;
  std::unique_ptr<AssetPreloader> _assetPreloader;
  std::unique_ptr<framework::ShortTermMemory> _shortTermMemory;
  bool isInitialized_ = false;
  bool _isLoading = false;
  engine::RoutineHandle _resetMessengerCor;
};

}  // namespace framework
