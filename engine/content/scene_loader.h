#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/events/event.h"

namespace engine {

class Scene;

// A scene load in the background. Its progress climbs to 0.9 while the file is read and built and
// stays there until activation is allowed; activation replaces the loaded scenes (objects kept with
// DontDestroyOnLoad stay), creates the new objects, runs their Awake and OnEnable, raises
// SceneLoader::sceneLoaded, and leaves Start to the next Start phase.
class SceneLoadOperation {
 public:
  const std::string& sceneName() const { return name_; }
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  bool allowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  // The new scene once activated (null before, or after a failure).
  Scene* scene() const { return scene_; }

  // Runs when the operation ends (at once if it has).
  void OnCompleted(std::function<void(SceneLoadOperation&)> callback);

  struct Awaiter {
    std::shared_ptr<SceneLoadOperation> op;
    bool await_ready() const { return op->done_; }
    void await_suspend(std::coroutine_handle<> h) const {
      op->OnCompleted([h](SceneLoadOperation&) { h.resume(); });
    }
    void await_resume() const {}
  };

 private:
  friend class SceneLoader;
  friend struct SceneLoaderAccess;
  std::string name_;
  float progress_ = 0.f;
  bool done_ = false;
  bool built_ = false;
  bool allowActivation_ = true;
  int startFrame_ = 0;
  int latency_ = 1;
  std::string error_;
  Scene* scene_ = nullptr;
  ContentLoader::SceneContent content_;
  std::vector<std::function<void(SceneLoadOperation&)>> callbacks_;
};

// co_await SceneLoader::LoadSceneAsync("Game") waits for the end of the load (check failed()).
inline SceneLoadOperation::Awaiter operator co_await(const std::shared_ptr<SceneLoadOperation>& op) {
  return SceneLoadOperation::Awaiter{op};
}

// Scenes by name: content/scenes/<name>.json, {"name": ..., "roots": [...]}.
class SceneLoader {
 public:
  // Starts a background load; it reads the file on a later frame (Assets' latency) in the task phase.
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
  // Reads, builds and activates now; false (and nothing changed) when the scene can't be loaded.
  static bool LoadScene(const std::string& name, std::string& error);

  // Raised after the new scene's Awake and OnEnable, before its Start.
  static Event<Scene*>& sceneLoaded();

  static void Tick();
  static void Reset();
};

// Loads the scene named by <dir>/start.json ({"scene": "Boot"}) from the content folder `dir`, which
// becomes the content root. False with the reason when the file or the scene is broken.
bool LoadStartScene(const std::string& dir, std::string& error);

}  // namespace engine
