/*
 * Keeps one context alive across scene loads and drives the game from scene to scene. Awake picks
 * the survivor, and the engine's loaded report then either starts the first scene or lets a
 * running change go on. A change starts in ChangeScene and is carried over many frames by
 * LoadingRoutine, which shares _isLoading with OnSceneLoaded: the one waits on the flag, the other
 * clears it. Controllers and spawned screens are held as engine::Ref and read again after each
 * wait, since they may be destroyed in between. Initialize must fill _sceneLookup before a scene
 * can be entered or changed.
 */
#include "framework/context/base_context.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/content/assets.h"
#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "framework/messaging/messenger.h"
#include "framework/pooling/pool_service.h"
#include "framework/scenes/loading_scene.h"
#include "framework/scenes/pooled_objects.h"
#include "framework/scenes/scene_transition.h"
#include "framework/services/service_locator.h"
#include "framework/utilities/inspector/field_marks.h"

namespace framework {

ENGINE_REGISTER(SceneData)
    .Base<engine::Asset>()
    .Fields(ENGINE_FIELDS(_sceneName, _sceneType, _loadingScenePrefab, _enterTransitionPrefab,
                          _exitTransitionPrefab))
    .Mark<SceneSelectionAttribute>("_sceneName");
ENGINE_REGISTER(BaseContext).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(_startingScene, _sceneData));

namespace {

// The lambda runs when this constant is initialised and hooks ResetStatics into the Services reset
// stage; the bool only gives the call a place to live. Without the reset, _instance would carry
// over and the next context's Awake could treat itself as a duplicate.
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { BaseContext::ResetStatics(); });
  return true;
}();

// Accepts null because lookups may be asked for a type that was not set, and the error line must
// still print.
std::string NameOf(const engine::TypeInfo* type) {
  return type != nullptr ? type->name() : std::string("null");
}

}  // namespace

BaseContext::~BaseContext() = default;

void BaseContext::ResetStatics() { _instance = nullptr; }

// ---- engine notifications ----

void BaseContext::Awake() {
  (void)kReset;
  // The first context to wake claims the slot and moves its object out of the scene, so later
  // loads leave it alone. PreInitialize runs for that one only. A later context finds the slot
  // taken and destroys its own object.
  if (_instance.get() == nullptr) {
    _instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
    PreInitialize();
  } else if (_instance.get() != this) {
    engine::Object::Destroy(gameObject());
  }
}

void BaseContext::OnEnable() {
  whileEnabled().Listen(engine::SceneLoader::sceneLoaded(), this, &BaseContext::OnSceneLoaded);
}

void BaseContext::Update() {
  // The flag starts false and scene entry in this class does not raise it; that is done through
  // SetIsInitialized. Until then the controller gets no frames, even after Enter.
  if (!IsInitialized()) return;
  ISceneController* controller = _currentSceneController.get();
  if (controller != nullptr && controller->IsEnter()) controller->Execute();
}

void BaseContext::OnApplicationFocus(bool hasFocus) {
  // The context's own hook hears of the change before the controller does, and still hears of it
  // when there is no controller.
  if (!IsInitialized()) return;
  OnFocus(hasFocus);
  ISceneController* controller = _currentSceneController.get();
  if (controller == nullptr) return;
  if (hasFocus)
    controller->Focus();
  else
    controller->Unfocus();
}

void BaseContext::OnApplicationPause(bool pauseStatus) {
  // Pause goes to the hook alone; the controller is not told.
  if (IsInitialized()) OnPause(pauseStatus);
}

void BaseContext::OnApplicationQuit() { OnQuit(); }

void BaseContext::OnSceneLoaded(engine::Scene*) {
  // A duplicate that is about to destroy itself must not enter the scene a second time.
  if (_instance.get() != this) return;
  // The hook runs while _isLoading is still true, so a LoadSceneTypeAsync call made from inside it
  // is dropped. Clearing the flag is what releases LoadingRoutine from its wait, so the new
  // controller has not been looked up yet when the hook runs. For the first scene, by contrast,
  // the hook comes after Enter.
  if (_isLoading) {
    OnLoadSceneComplete();
    _isLoading = false;
  } else if (!IsInitialized()) {
    EnterFirstScene().Forget();
  }
}

// ---- scene table ----

engine::Task<> BaseContext::Initialize() {
  // Both helpers are replaced and the table is emptied, so a second run starts afresh and drops
  // assets held only by the old helpers.
  _assetPreloader = std::make_unique<AssetPreloader>();
  _shortTermMemory = std::make_unique<framework::ShortTermMemory>();
  _sceneLookup.clear();
  std::vector<std::shared_ptr<SceneData>> order;  // first record of each type, for the duplicate text
  for (const auto& ref : _sceneData) {
    const std::shared_ptr<SceneData>& data = ref.shared();
    // A bad record is logged and skipped, so one broken entry does not cost the rest of the table.
    if (data == nullptr) {
      engine::Log::Error("Scene mapping is misisng. Please check scene data");
      continue;
    }
    if (data->SceneType() == nullptr) {
      engine::Log::Error("Scene Type is missing. Please check scene controller type of " + data->SceneName());
      continue;
    }
    auto it = _sceneLookup.find(data->SceneType());
    // The first record of a type wins: with "A" and then "B" listed for the same type, "A" stays
    // in the table and "B" is only named in the error.
    if (it != _sceneLookup.end()) {
      engine::Log::Error("Duplicate scene data type between " + it->second->SceneName() + " and " +
                         data->SceneName());
      continue;
    }
    _sceneLookup.emplace(data->SceneType(), data);
  }
  co_return;
}

bool BaseContext::HasSceneType(const engine::TypeInfo* type) const { return _sceneLookup.count(type) != 0; }

// The pointer belongs to the table; do not keep it past another Initialize, which clears the
// table.
SceneData* BaseContext::GetSceneTypeMapping(const engine::TypeInfo* type) const {
  auto it = _sceneLookup.find(type);
  if (it == _sceneLookup.end()) {
    engine::Log::Error("Null mapping at type " + NameOf(type));
    return nullptr;
  }
  return it->second.get();
}

std::string BaseContext::GetScenePath(const engine::TypeInfo* type) const {
  auto it = _sceneLookup.find(type);
  if (it == _sceneLookup.end()) {
    engine::Log::Error("Scene type not found " + NameOf(type));
    return {};
  }
  // What comes back is the record's scene name, the same text ChangeScene hands to the scene
  // loader.
  return it->second->SceneName();
}

ISceneController* BaseContext::GetSceneController(const engine::TypeInfo* type) const {
  // The type is only checked for being in the table. The controller found below is not compared
  // with it, so the result depends on which scene is active.
  if (!HasSceneType(type)) {
    engine::Log::Error("Scene type not found " + NameOf(type));
    return nullptr;
  }
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (scene == nullptr) return nullptr;
  for (engine::GameObject* root : scene->GetRootGameObjects())
    if (auto* controller = root->GetComponent<ISceneController>()) return controller;
  return nullptr;
}

const std::string& BaseContext::CurrentSceneName() const {
  // A static empty string, because the function returns a reference that must outlive the call.
  static const std::string none;
  return _currentSceneData != nullptr ? _currentSceneData->SceneName() : none;
}

// ---- spawning ----

BaseLoadingScene* BaseContext::StartLoadingScene(engine::GameObject* prefab) {
  if (prefab == nullptr) {
    engine::Log::Error("Missing Loading Scene prefab in scene " + CurrentSceneName());
    return nullptr;
  }
  engine::GameObject* go = SpawnPooled(prefab);
  BaseLoadingScene* loading = go != nullptr ? go->GetComponent<BaseLoadingScene>() : nullptr;
  if (loading == nullptr) {
    engine::Log::Error("Loading Scene prefab " + prefab->name() + " has no BaseLoadingScene, in scene " +
                       CurrentSceneName());
    DespawnPooled(go);
    return nullptr;
  }
  loading->StartLoading(this);
  return loading;
}

// The transition comes back unstarted, so the caller can spawn it early and start it at the right
// moment. Null means it could not be made, and callers carry on without one.
BaseSceneTransition* BaseContext::CreateSceneTransition(engine::GameObject* prefab) {
  if (prefab == nullptr) {
    engine::Log::Error("Missing Loading Transition prefab in scene " + CurrentSceneName());
    return nullptr;
  }
  engine::GameObject* go = SpawnPooled(prefab);
  BaseSceneTransition* transition = go != nullptr ? go->GetComponent<BaseSceneTransition>() : nullptr;
  if (transition == nullptr) {
    engine::Log::Error("Loading Transition prefab " + prefab->name() +
                       " has no BaseSceneTransition, in scene " + CurrentSceneName());
    DespawnPooled(go);
  }
  return transition;
}

// ---- first scene ----

engine::Task<> BaseContext::EnterFirstScene() {
  // The table must be built before the lookup below; an override of Initialize can add its own
  // waiting here.
  co_await Initialize();
  auto it = _sceneLookup.find(_startingScene.Type());
  if (it == _sceneLookup.end()) {
    engine::Log::Error("Null mapping at type " + NameOf(_startingScene.Type()));
    co_return;
  }
  _currentSceneData = it->second;
  ISceneController* controller = GetSceneController(_startingScene.Type());
  _currentSceneController = controller;
  if (controller == nullptr) {
    engine::Log::Error("No scene controller at the root of scene " + CurrentSceneName());
    co_return;
  }
  // Held as a Ref because RequestAssets may take many frames, during which the transition object
  // can be destroyed.
  engine::Ref<BaseSceneTransition> enter = CreateSceneTransition(_currentSceneData->EnterTransitionPrefab());
  controller->Initialize(this);
  co_await controller->RequestAssets();
  controller = _currentSceneController.get();
  if (controller == nullptr) co_return;  // its scene went while it prepared
  controller->Enter();
  if (BaseSceneTransition* t = enter.get()) t->StartTransition();
  OnLoadSceneComplete();
}

// ---- scene change ----

void BaseContext::LoadSceneTypeAsync(const engine::TypeInfo* type) {
  // A request made during a load is dropped, not queued.
  if (_isLoading) return;
  ChangeScene(type);
}

void BaseContext::ChangeScene(const engine::TypeInfo* type) {
  const auto started = std::chrono::steady_clock::now();
  // Checked before anything is touched, so an unknown type leaves the current scene running and
  // the at() below finds its record.
  if (!HasSceneType(type)) {
    engine::Log::Error("Scene type does not exist");
    return;
  }
  engine::Time::SetTimeScale(1.f);
  if (ISceneController* current = _currentSceneController.get()) {
    // True when the requested type is exactly the current controller's class, which tells Exit
    // that the same scene is coming back.
    const bool reload = type->IsExactly(dynamic_cast<const engine::Object*>(current));
    current->Exit(reload);
  }
  // Cleared before the new controller makes its requests, so the loading bar's second half does
  // not count the old scene's.
  if (_assetPreloader != nullptr) _assetPreloader->Clear();
  std::shared_ptr<engine::SceneLoadOperation> operation =
      engine::SceneLoader::LoadSceneAsync(_sceneLookup.at(type)->SceneName());
  // Must be up before the loaded report arrives: OnSceneLoaded reads it to tell a scene change
  // from the first entry.
  _isLoading = true;
  StartCoroutine(LoadingRoutine(operation, type));
  // Measures only the work of starting the change, not the load itself, which runs on in the
  // routine.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
          .count();
  engine::Log::Info("CheckTime LoadScene 1:  Execution Time:   " + std::to_string(ms) + "ms");
}

void BaseContext::ReportProgress(BaseLoadingScene* loading, float value) {
  if (loading != nullptr) loading->LoadingProgress(value);
}

engine::Routine BaseContext::LoadingRoutine(std::shared_ptr<engine::SceneLoadOperation> operation,
                                            const engine::TypeInfo* type) {
  // 1-2: hold the new scene back and play the exit transition of the scene being left.
  operation->SetAllowSceneActivation(false);
  // With no current scene data the prefab is null, the spawn logs an error and the wait below ends
  // at once.
  engine::Ref<BaseSceneTransition> exit = CreateSceneTransition(
      _currentSceneData != nullptr ? _currentSceneData->ExitTransitionPrefab() : nullptr);
  if (BaseSceneTransition* t = exit.get()) t->StartTransition();
  while (exit.get() != nullptr && !exit->IsDone()) co_yield nullptr;

  // 3: the loading screen named by the scene being left.
  _nextSceneData = _sceneLookup.at(type);
  engine::Ref<BaseLoadingScene> loading =
      StartLoadingScene(_currentSceneData != nullptr ? _currentSceneData->LoadingScenePrefab() : nullptr);

  // 4: the first half of the bar follows the engine's load, which waits at 0.9.
  for (;;) {
    const float p = operation->progress();
    // Maps the engine's 0 to 0.9 onto 0.05 to 0.5: at 0.4 the bar shows 0.25, and at 0.9 exactly
    // half.
    const float value = (p + 0.1f) * 0.5f;
    ReportProgress(loading.get(), value);
    OnLoadSceneProgress(value);
    if (p >= 0.9f || operation->failed()) break;
    co_yield nullptr;
  }
  if (operation->failed()) {
    // The engine has logged why; the old scene stays, so the next change may be asked for.
    _isLoading = false;
    if (BaseLoadingScene* l = loading.get()) l->EndLoading();
    co_return;
  }

  // 5-6: let the scene in and wait for its loaded report.
  operation->SetAllowSceneActivation(true);
  while (_isLoading) co_yield nullptr;

  // 7: the new controller prepares its assets.
  ISceneController* controller = GetSceneController(type);
  _currentSceneController = controller;
  if (controller == nullptr) {
    engine::Log::Error("No scene controller at the root of scene " + _nextSceneData->SceneName());
    if (BaseLoadingScene* l = loading.get()) l->EndLoading();
    co_return;
  }
  controller->Initialize(this);
  // The task is polled once a frame because this routine yields frames instead of awaiting. A
  // failed task is logged below and the scene is still entered.
  engine::Task<> assets = controller->RequestAssets();
  while (!assets.IsCompleted()) co_yield nullptr;
  if (assets.Status() == engine::TaskStatus::Faulted)
    engine::Log::Exception("Scene controller's asset requests failed: " +
                           engine::DescribeException(assets.Exception()));

  // 8: the second half of the bar follows the asset preloader, or fills over one second.
  if (_assetPreloader != nullptr && _assetPreloader->HasAnyRequest()) {
    engine::Timing::RunCoroutine(_assetPreloader->_LoadingProcessSynchronous());
    for (;;) {
      if (_assetPreloader->IsDone()) {
        co_yield nullptr;
        break;
      }
      // The preloader's 0 to 1 fills the upper half: progress 0.5 shows as 0.75.
      ReportProgress(loading.get(), _assetPreloader->Progress() * 0.5f + 0.5f);
      co_yield nullptr;
    }
  } else {
    float t = 0.f;
    float value = 0.f;
    do {
      t += engine::Time::deltaTime();
      // Clamping t lets the value reach exactly 1, which ends the loop. After 0.25 seconds the bar
      // shows 0.625.
      value = t < 0.f ? 0.5f : 0.5f + 0.5f * std::min(t, 1.f);
      ReportProgress(loading.get(), value);
      co_yield nullptr;
    } while (value < 1.f);
    co_yield nullptr;
  }

  // 9: enter the new scene.
  _currentSceneData = _nextSceneData;
  // The current data already names the new scene, so code run by Enter reads the scene being
  // entered, not the one left.
  if (ISceneController* c = _currentSceneController.get()) c->Enter();
  co_yield nullptr;

  // 10: the enter transition named by the scene entered; the loading screen goes.
  engine::Ref<BaseSceneTransition> enter = CreateSceneTransition(_currentSceneData->EnterTransitionPrefab());
  // The enter transition is spawned before the loading screen ends, but starts only after the
  // unload below.
  if (BaseLoadingScene* l = loading.get()) l->EndLoading();
  co_yield nullptr;

  // 11: release what the old scene left unreferenced (done at once here), then a frame more.
  engine::Resources::UnloadUnusedAssets();
  co_yield nullptr;

  // 12.
  if (BaseSceneTransition* t = enter.get()) t->StartTransition();
}

// ---- reset ----

void BaseContext::Reset() {
  engine::Timing::KillCoroutines();
  if (IPoolService* pool = ServiceLocator::GetService<IPoolService>()) pool->Reset();
  // Stops frame and focus calls to the controller, and lets the next loaded scene be entered
  // through EnterFirstScene again.
  SetIsInitialized(false);
  // A cleanup still pending from an earlier Reset is replaced, so two calls in one frame clean the
  // messenger once.
  if (_resetMessengerCor.IsRunning()) StopCoroutine(_resetMessengerCor);
  _resetMessengerCor = StartCoroutine(ResetMessenger());
}

engine::Routine BaseContext::ResetMessenger() {
  // Waiting for the end of the frame keeps the messenger as it is for the code still to run in
  // this one.
  co_yield engine::WaitForEndOfFrame{};
  Messenger::Cleanup(true);
  _resetMessengerCor = {};
}

}  // namespace framework
