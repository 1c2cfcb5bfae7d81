/*
 * Loads scenes by name, either at once or in the background, and swaps them in for the loaded
 * ones. Both ways read a file into templates with ReadScene and hand them to Activate, which makes
 * the new scene active, unloads the old ones and wakes the new roots. Background loads wait in one
 * shared list that a frame hook works through, and the hook is tied to a flag that must follow
 * that list.
 */
#include "engine/content/scene_loader.h"

#include <algorithm>

#include "engine/content/assets.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

struct LoaderState {
  std::vector<std::shared_ptr<SceneLoadOperation>> pending;
  Event<Scene*> sceneLoaded;
  WorkFlag loading;  // pending is not empty: the frame hook runs
};

// Built on first use, so the kHooks initialiser can take the address of `loading` during static
// initialisation.
LoaderState& S() {
  static LoaderState state;
  return state;
}

const bool kHooks = [] {
  Runtime::AddHook(
      FrameStep::SceneLoads, [] { SceneLoader::Tick(); }, &S().loading);
  Runtime::AddReset(ResetStage::SceneLoads, [] { SceneLoader::Reset(); });
  return true;
}();

bool ReadScene(const std::string& name, ContentLoader::SceneContent& content, std::string& error) {
  const std::string address = "scenes/" + name;
  std::string file = Assets::FileOf(address);
  // The length test comes before substr because size() - 5 would wrap on a shorter name and make
  // substr throw.
  if (file.empty() || file.size() < 5 || file.substr(file.size() - 5) != ".json") {
    error = "no scene file for \"" + name + "\" (" + address + ".json in " + Assets::Root() + ")";
    return false;
  }
  nlohmann::json j;
  if (!ContentLoader::ReadJsonFile(file, j, error)) return false;
  if (!ContentLoader::LoadScene(j, file, content, error)) return false;
  if (content.name.empty()) content.name = name;
  return true;
}

// Takes the list by value, and logs a std::exception so that the callbacks after it still run.
void RunCallbacks(SceneLoadOperation& op, std::vector<std::function<void(SceneLoadOperation&)>> callbacks) {
  for (auto& cb : callbacks) {
    try {
      cb(op);
    } catch (const std::exception& e) {
      Log::Exception(std::string("A scene load's completion callback threw: ") + e.what());
    }
  }
}

// Replaces the loaded scenes with the built content and wakes it.
Scene* Activate(ContentLoader::SceneContent& content) {
  Scene* next = SceneManager::CreateScene(content.name, false);
  Scene* persistent = SceneManager::DontDestroyOnLoadScene();
  std::vector<Scene*> old;
  for (Scene* s : SceneManager::LoadedScenes())
    if (s != next && s != persistent) old.push_back(s);
  // Active first, so whatever the old scenes' OnDestroy creates lands in the new one.
  SceneManager::SetActiveScene(next);
  for (Scene* s : old) SceneManager::UnloadScene(s);

  // The templates become roots of the new scene while inactive; then each root wakes in order, so
  // every object of the scene exists before the first Awake.
  GameObject* holder = GameObject::Create("SceneLoader");
  holder->SetActive(false);
  std::vector<std::pair<GameObject*, bool>> roots;
  for (auto& r : content.roots) {
    // The wanted state is remembered and the root switched off before it enters the scene, so
    // moving it wakes nothing.
    bool active = r->activeSelf();
    r->SetActive(false);
    r->transform()->SetParent(holder->transform(), false);
    r->transform()->SetParent(nullptr, false);
    roots.emplace_back(r.get(), active);
  }
  Object::DestroyImmediate(holder);
  content.roots.clear();
  // The loop works on raw pointers because the templates' shared_ptrs are gone by now. An earlier
  // root's Awake may have destroyed a later root, which then must not be woken.
  for (auto& [go, active] : roots)
    if (active && !go->IsDestroyPending()) go->SetActive(true);
  return next;
}

}  // namespace

struct SceneLoaderAccess {
  static void Finish(SceneLoadOperation& op) {
    // The list is moved out before it runs. Callers set done_ first, so a callback that registers
    // another gets it run at once instead of growing the list being walked.
    auto callbacks = std::move(op.callbacks_);
    op.callbacks_.clear();
    RunCallbacks(op, std::move(callbacks));
  }
};

void SceneLoadOperation::OnCompleted(std::function<void(SceneLoadOperation&)> callback) {
  if (!callback) return;
  if (done_)
    callback(*this);
  else
    callbacks_.push_back(std::move(callback));
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadSceneAsync(const std::string& name) {
  (void)kHooks;
  auto op = std::make_shared<SceneLoadOperation>();
  op->name_ = name;
  op->startFrame_ = Time::frameCount();
  // The latency is fixed at the request; changing the Assets setting later doesn't affect this
  // load.
  op->latency_ = Assets::latencyFrames();
  S().pending.push_back(op);
  S().loading = true;
  return op;
}

bool SceneLoader::LoadScene(const std::string& name, std::string& error) {
  (void)kHooks;
  ContentLoader::SceneContent content;
  // Reading comes before Activate, so a broken file leaves the loaded scenes in place.
  if (!ReadScene(name, content, error)) return false;
  Scene* scene = Activate(content);
  S().sceneLoaded.Invoke(scene);
  return true;
}

Event<Scene*>& SceneLoader::sceneLoaded() { return S().sceneLoaded; }

void SceneLoader::Tick() {
  auto& s = S();
  if (s.pending.empty()) return;
  // Works on a copy, since callbacks may start new loads and so append to s.pending.
  auto batch = s.pending;
  for (auto& op : batch) {
    if (op->done_) continue;
    if (!op->built_) {
      if (Time::frameCount() < op->startFrame_ + op->latency_) {
        int waited = Time::frameCount() - op->startFrame_;
        // With a latency of 3, progress is 0.3 after one frame and 0.6 after two, and the third
        // builds. The 0.8 cap matters for long waits: 9 of 10 frames would give 0.81.
        op->progress_ = op->latency_ > 0 ? std::min(0.8f, 0.9f * waited / op->latency_) : 0.f;
        continue;
      }
      if (!ReadScene(op->name_, op->content_, op->error_)) {
        Log::ErrorF("Scene load of \"{}\" failed: {}", op->name_, op->error_);
        op->done_ = true;
        SceneLoaderAccess::Finish(*op);
        continue;
      }
      op->built_ = true;
      op->progress_ = 0.9f;
    }
    // Built content stays in the operation and is checked again on each Tick until activation is
    // allowed.
    if (!op->allowActivation_) continue;
    op->scene_ = Activate(op->content_);
    op->progress_ = 1.f;
    // Set before the event and the callbacks, so both see a finished operation.
    op->done_ = true;
    s.sceneLoaded.Invoke(op->scene_);
    SceneLoaderAccess::Finish(*op);
  }
  // Erases by done_ rather than clearing, which keeps held loads and those added by callbacks.
  std::erase_if(s.pending, [](const auto& op) { return op->done_; });
  s.loading = !s.pending.empty();
}

void SceneLoader::Reset() {
  auto& s = S();
  // The operations are released at the end of the function, after the shared state is already
  // empty. Their completion callbacks are not run.
  auto pending = std::move(s.pending);
  s.pending.clear();
  s.loading = false;
  s.sceneLoaded.Clear();
}

bool LoadStartScene(const std::string& dir, std::string& error) {
  // Must come first, because LoadScene resolves the name through Assets. The root stays set if a
  // later step fails.
  Assets::SetRoot(dir);
  nlohmann::json start;
  const std::string file = dir + "/start.json";
  if (!ContentLoader::ReadJsonFile(file, start, error)) return false;
  if (!start.is_object() || !start.contains("scene") || !start["scene"].is_string() ||
      start["scene"].get_ref<const std::string&>().empty()) {
    error = file + ": field \"scene\": expected the name of the first scene";
    return false;
  }
  return SceneLoader::LoadScene(start["scene"].get<std::string>(), error);
}

}  // namespace engine
