/*
 * Implements the shared fixture and the doubles that stand in for a context, controllers, a
 * loading screen and transitions. The doubles append entries stamped with the current frame to one
 * static trace, which tests read through TraceNames and FrameOf. SetUp has to run before a scene
 * is loaded, since it sets the content root, registers the pool and empties the static state of
 * the preceding test.
 */
#include "tests/framework/context/scene_fixture.h"

#include <cstdlib>

#include "engine/content/assets.h"
#include "engine/content/scene_loader.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tasks/tasks.h"
#include "framework/scenes/pooled_objects.h"
#include "framework/services/service_locator.h"

namespace scene_test {

ENGINE_REGISTER(TestContext).Base<framework::BaseContext>();
// TestController and TestScenePresenter derive from class templates, but the registry is given the
// plain base class.
ENGINE_REGISTER(TestController).Base<framework::BaseSceneController>();
ENGINE_REGISTER(MenuController).Base<TestController>();
ENGINE_REGISTER(GameController).Base<TestController>();
ENGINE_REGISTER(EmptyController).Base<TestController>();
ENGINE_REGISTER(TestScenePresenter).Base<framework::BaseScenePresenter>();
ENGINE_REGISTER(RecordingLoadingScene).Base<framework::BaseLoadingScene>();
ENGINE_REGISTER(RecordingTransition).Base<framework::BaseSceneTransition>();

// A function-local static is built on first use, so it is ready whatever the initialization order
// of other globals. Callers get a reference and may clear it.
std::vector<Entry>& Trace() {
  static std::vector<Entry> trace;
  return trace;
}

// The loop erases each occurrence of the 7-character suffix, so "MenuExit(Clone) spawned" is
// stored as "MenuExit spawned".
void Note(std::string what) {
  // Spawned copies carry the template's name with a suffix; the trace names the template.
  for (size_t at; (at = what.find("(Clone)")) != std::string::npos;) what.erase(at, 7);
  Trace().push_back({engine::Time::frameCount(), std::move(what)});
}

std::vector<std::string> TraceNames() {
  std::vector<std::string> names;
  for (const Entry& e : Trace()) names.push_back(e.what);
  return names;
}

int FrameOf(const std::string& what) {
  for (const Entry& e : Trace())
    if (e.what == what) return e.frame;
  return -1;
}

engine::Task<> TestContext::Initialize() {
  co_await BaseContext::Initialize();
  Note("Initialize");
}

void TestController::Initialize(framework::BaseContext* context) {
  Note(name() + " Initialize");
  BaseSceneController::Initialize(context);
}

// All requests are issued before the wait. With assetFrames at 0 nothing suspends, and both
// entries carry the same frame.
engine::Task<> TestController::RequestAssets() {
  Note(name() + " RequestAssets");
  for (const auto& [id, path] : requests) RequestAsset<engine::TextAsset>(id, path);
  for (int i = 0; i < assetFrames; ++i) co_await engine::Tasks::NextFrame();
  Note(name() + " RequestAssets done");
}

// The entry is written before the base call, so it precedes what the base sets off, such as the
// presenter's Initialize and OnEnter. Exit keeps the same order.
void TestController::Enter() {
  Note(name() + " Enter");
  BaseSceneController::Enter();
}

void TestController::Exit(bool reload) {
  Note(name() + " Exit " + (reload ? "true" : "false"));
  BaseSceneController::Exit(reload);
}

// Counted and not noted, because an entry for each frame would upset the exact name lists the
// tests compare.
void TestController::Execute() {
  ++executes;
  BaseSceneController::Execute();
}

void TestController::Focus() {
  Note(name() + " Focus");
  BaseSceneController::Focus();
}

void TestController::Unfocus() {
  Note(name() + " Unfocus");
  BaseSceneController::Unfocus();
}

void RecordingLoadingScene::StartLoading(framework::BaseContext*) { Note(name() + " StartLoading"); }

void RecordingLoadingScene::EndLoading() {
  Note(name() + " EndLoading");
  framework::DespawnPooled(gameObject());
}

void RecordingLoadingScene::LoadingProgress(float percentage) {
  progress.emplace_back(engine::Time::frameCount(), percentage);
}

// The start entry is written before SetIsDone, so it comes ahead of the end entry even when the
// transition finishes at once.
void RecordingTransition::StartTransition() {
  BaseSceneTransition::StartTransition();
  Note(name() + " StartTransition");
  remaining_ = framesToFinish;
  if (remaining_ == 0) SetIsDone(true);
}

// The check for a positive count keeps a transition that has not started, or has already finished,
// from reporting done here. With 5 frames, the fifth update reports it.
void RecordingTransition::Update() {
  if (remaining_ > 0 && --remaining_ == 0) SetIsDone(true);
}

void RecordingTransition::EndTransition() {
  ++endTransitions;
  Note(name() + " EndTransition");
  framework::DespawnPooled(gameObject());
}

void SceneTest::SetUp() {
  WorldTest::SetUp();
  const char* content = std::getenv("PUZZLE_CONTENT");
  // Without the environment variable, the path is relative to the working directory.
  engine::Assets::SetRoot(std::string(content != nullptr ? content : "content") + "/test/scene_pipeline");
  pool = std::make_shared<framework::testing::RecordingPool>();
  framework::ServiceLocator::Register<framework::IPoolService>(pool);
  Trace().clear();
  TestContext::sceneProgress.clear();
  TestController::assetFrames = 0;
  TestController::requests.clear();
  RecordingLoadingScene::progress.clear();
  RecordingTransition::framesToFinish = 0;
}

// A failed ASSERT_TRUE leaves just this helper; the calling test records the failure and carries
// on.
void SceneTest::LoadFirstScene(const std::string& name) {
  std::string error;
  ASSERT_TRUE(engine::SceneLoader::LoadScene(name, error)) << error;
}

// Null when there is no context or it is not a TestContext.
TestContext* SceneTest::Context() const {
  return dynamic_cast<TestContext*>(framework::BaseContext::Instance());
}

// Searches root objects and not their children. The first one with the name decides, and null
// means no root has it.
TestController* SceneTest::ControllerAt(const std::string& root) const {
  for (engine::GameObject* go : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
    if (go->name() == root) return go->GetComponent<TestController>();
  return nullptr;
}

}  // namespace scene_test
