#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/asset.h"
#include "engine/testing/world_test.h"
#include "framework/context/base_context.h"
#include "framework/pooling/pool_service.h"
#include "framework/presentation/base_scene_presenter.h"
#include "framework/presentation/base_scene_controller.h"
#include "framework/scenes/loading_scene.h"
#include "framework/scenes/scene_transition.h"
#include "framework/testing/recording_services.h"

// Test doubles that write what the scene pipeline does to them into one trace, with the frame.
namespace scene_test {

struct Entry {
  int frame;
  std::string what;
};
std::vector<Entry>& Trace();
void Note(std::string what);
std::vector<std::string> TraceNames();
// Frame of the first entry equal to `what`; -1 when absent.
int FrameOf(const std::string& what);

class TestScenePresenter;

class TestContext : public framework::BaseContext {
 public:
  void MarkInitialized() { SetIsInitialized(true); }
  engine::Task<> RunInitialize() { return Initialize(); }
  using BaseContext::GetSceneController;
  using BaseContext::GetScenePath;

  static inline std::vector<float> sceneProgress;

 protected:
  void PreInitialize() override { Note("PreInitialize " + name()); }
  engine::Task<> Initialize() override;
  void OnQuit() override { Note("OnQuit"); }
  void OnPause(bool pause) override { Note(std::string("OnPause ") + (pause ? "true" : "false")); }
  void OnFocus(bool hasFocus) override { Note(std::string("OnFocus ") + (hasFocus ? "true" : "false")); }
  void OnLoadSceneProgress(float percentage) override { sceneProgress.push_back(percentage); }
  void OnLoadSceneComplete() override { Note("OnLoadSceneComplete"); }
};

// Names itself in the trace by its object's name ("MenuRoot", "GameRoot").
class TestController : public framework::BaseSceneControllerOf<TestContext, TestScenePresenter> {
 public:
  void Initialize(framework::BaseContext* context) override;
  engine::Task<> RequestAssets() override;
  void Enter() override;
  void Exit(bool reload) override;
  void Execute() override;
  void Focus() override;
  void Unfocus() override;

  using BaseSceneController::GetRequestedAsset;

  // Frames RequestAssets waits, and the (id, path) text assets it requests.
  static inline int assetFrames = 0;
  static inline std::vector<std::pair<std::string, std::string>> requests;
  int executes = 0;

 protected:
  void AfterPresenterInitialization() override { Note(name() + " AfterPresenterInitialization"); }
  void OnEnter() override { Note(name() + " OnEnter"); }
};
class MenuController final : public TestController {};
class GameController final : public TestController {};
class EmptyController final : public TestController {};

class TestScenePresenter : public framework::BaseScenePresenterOf<TestController> {
 public:
  using BaseScenePresenterOf::Initialize;
  void Initialize(TestController* sceneController) override {
    Note("presenter Initialize " + sceneController->name());
  }
  void Exit() override {
    Note("presenter Exit");
    BaseScenePresenter::Exit();
  }
  void Focus() override {
    Note("presenter Focus");
    BaseScenePresenter::Focus();
  }
  void Unfocus() override {
    Note("presenter Unfocus");
    BaseScenePresenter::Unfocus();
  }
};

// Records each progress value with its frame; ends by despawning at once.
class RecordingLoadingScene : public framework::BaseLoadingScene {
 public:
  void StartLoading(framework::BaseContext* context) override;
  void EndLoading() override;
  void LoadingProgress(float percentage) override;

  static inline std::vector<std::pair<int, float>> progress;
};

// Done `framesToFinish` frames after it starts (at once for 0).
class RecordingTransition : public framework::BaseSceneTransition {
 public:
  void Awake() override { Note(name() + " spawned"); }
  void StartTransition() override;
  void Update() override;
  void Finish() { SetIsDone(true); }

  static inline int framesToFinish = 0;
  int endTransitions = 0;

 protected:
  void EndTransition() override;

 private:
  int remaining_ = 0;
};

// A world whose content root is the pipeline's test content, with a pool service registered.
class SceneTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override;
  // Loads the scene the way the engine loads the first one; the context enters it.
  void LoadFirstScene(const std::string& name);
  TestContext* Context() const;
  // The controller on the root object `root` of the active scene.
  TestController* ControllerAt(const std::string& root) const;

  std::shared_ptr<framework::testing::RecordingPool> pool;
};

}  // namespace scene_test
