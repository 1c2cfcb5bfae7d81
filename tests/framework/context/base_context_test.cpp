/*
 * Checks how the application context enters its first scene, forwards engine events to the scene
 * controller, looks up scenes by controller type and cleans up on Reset. Most tests load a scene,
 * step frames and compare the shared trace, in which context, controllers, presenters and
 * transitions record their calls in order. Tests clear the trace or the log after setup so that
 * later checks see the new entries alone. Forwarding depends on MarkInitialized, which the tests
 * call themselves.
 */
#include "framework/context/base_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/content/scene_loader.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tasks/routine.h"
#include "framework/messaging/messenger.h"
#include "tests/framework/context/scene_fixture.h"

namespace scene_test {
namespace {

using engine::LogLevel;
using framework::Messenger;

// Runs a function from inside a frame's Update (and another from LateUpdate).
class FrameHook : public engine::Behaviour {
 public:
  std::function<void()> onUpdate;
  std::function<void()> onLateUpdate;
  void Update() override {
    // The function is taken out before it is called, so it runs once and later frames find the
    // slot empty.
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
  void LateUpdate() override {
    if (onLateUpdate) std::exchange(onLateUpdate, nullptr)();
  }
};

// Yields once per frame without end, so it stops running only when something kills it.
engine::Routine Forever() {
  for (;;) co_yield nullptr;
}

class BaseContextTest : public SceneTest {};

// The order is the contract here: assets are requested and finished before Enter, presenters come
// before OnEnter, and the transition ends before the scene is reported complete. The two frames of
// asset loading fit in the four steps. Empty progress lists show that no loading screen took part.
TEST_F(BaseContextTest, FirstSceneEntryRunsInOrderWithoutLoadingScreen) {
  TestController::assetFrames = 2;
  LoadFirstScene("Menu");
  Step(4);

  const std::vector<std::string> expected = {
      "PreInitialize Context",
      "Initialize",
      "MenuEnter spawned",  // the enter transition exists before the controller is initialised
      "MenuRoot Initialize",
      "MenuRoot RequestAssets",
      "MenuRoot RequestAssets done",
      "MenuRoot Enter",
      "presenter Initialize MenuRoot",
      "MenuRoot AfterPresenterInitialization",
      "MenuRoot OnEnter",
      "MenuEnter StartTransition",
      "MenuEnter EndTransition",
      "OnLoadSceneComplete",
  };
  EXPECT_EQ(TraceNames(), expected);
  EXPECT_TRUE(RecordingLoadingScene::progress.empty());
  EXPECT_TRUE(TestContext::sceneProgress.empty());

  TestController* menu = ControllerAt("MenuRoot");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->IsEnter());
  EXPECT_EQ(menu->Context(), Context());
  EXPECT_EQ(Context()->CurrentSceneController(), menu);
  EXPECT_EQ(Context()->CurrentSceneData()->SceneName(), "Menu");
  EXPECT_NE(Context()->ShortTermMemory(), nullptr);
  EXPECT_FALSE(Context()->IsInitialized()) << "only the subclass declares the application ready";
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

// The second scene is loaded by the engine, not through the living context, so its controller is
// not entered. The new context must remove itself before PreInitialize, leaving the first one in
// charge.
TEST_F(BaseContextTest, ASecondContextDestroysItselfAndNeverEntersItsScene) {
  LoadFirstScene("Menu");
  Step();
  TestContext* first = Context();
  first->MarkInitialized();
  Trace().clear();

  // The engine loads a scene that carries a context of its own.
  LoadFirstScene("Game");
  engine::Ref<engine::GameObject> second = engine::GameObject::Find("SecondContext");
  ASSERT_TRUE(second);
  Step(3);
  EXPECT_FALSE(second) << "the duplicate removes its object";
  EXPECT_EQ(Context(), first);
  EXPECT_FALSE(first->IsDestroyed());
  for (const std::string& what : TraceNames()) {
    EXPECT_EQ(what.find("PreInitialize"), std::string::npos) << what;
    EXPECT_EQ(what.find("GameRoot"), std::string::npos) << "nobody enters the new scene: " << what;
  }
}

// Before MarkInitialized, focus, pause and per-frame execution stop at the context. Afterwards
// each frame gives one execute, and a focus change goes to the context, then the controller, then
// the presenter. Reset takes the initialised state away again, yet quit is still passed on.
TEST_F(BaseContextTest, ForwardingWaitsForInitialisationExceptQuit) {
  LoadFirstScene("Menu");
  Step(2);
  TestController* menu = ControllerAt("MenuRoot");
  Trace().clear();

  engine::Runtime::SetFocused(false);
  engine::Runtime::SetPaused(true);
  Step(3);
  EXPECT_TRUE(TraceNames().empty());
  EXPECT_EQ(menu->executes, 0);
  // Restores focus and unpauses while events are still held back, so the changes made after
  // initialisation are real ones and start from a known state.
  engine::Runtime::SetFocused(true);
  engine::Runtime::SetPaused(false);

  Context()->MarkInitialized();
  Step(3);
  EXPECT_EQ(menu->executes, 3);
  engine::Runtime::SetFocused(false);
  engine::Runtime::SetFocused(true);
  engine::Runtime::SetPaused(true);
  const std::vector<std::string> expected = {"OnFocus false", "MenuRoot Unfocus", "presenter Unfocus",
                                             "OnFocus true",  "MenuRoot Focus",   "presenter Focus",
                                             "OnPause true"};
  EXPECT_EQ(TraceNames(), expected);

  Trace().clear();
  Context()->Reset();
  engine::Runtime::Quit();
  EXPECT_EQ(TraceNames(), std::vector<std::string>{"OnQuit"}) << "quit is passed on, initialised or not";
}

// The table mixes two good records with an empty one, one without a type and a second Menu type.
// Each bad record is logged and skipped, so "Game" at the end is still registered.
TEST_F(BaseContextTest, SceneTableKeepsTheFirstOfEachTypeAndLogsTheRest) {
  auto record = [](std::string name, const engine::TypeInfo* type) {
    auto data = std::make_shared<framework::SceneData>();
    engine::Asset::Adopt(data);
    data->_sceneName = std::move(name);
    data->_sceneType = framework::ClassTypeReference(type);
    return engine::AssetRef<framework::SceneData>("", data);
  };
  engine::GameObject* go = engine::GameObject::Create("Context");
  auto* context = go->AddComponent<TestContext>();
  context->_sceneData = {record("Menu", &engine::TypeOf<MenuController>()),
                         {},
                         record("Loose", nullptr),
                         record("MenuAgain", &engine::TypeOf<MenuController>()),
                         record("Game", &engine::TypeOf<GameController>())};
  // The task is not awaited and no frame is stepped, so the scene table has to be filled before
  // initialisation first suspends.
  context->RunInitialize().Forget();

  EXPECT_TRUE(log->Contains(LogLevel::Error, "Scene mapping is misisng. Please check scene data"));
  EXPECT_TRUE(
      log->Contains(LogLevel::Error, "Scene Type is missing. Please check scene controller type of Loose"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Duplicate scene data type between Menu and MenuAgain"));
  EXPECT_EQ(context->GetScenePath<MenuController>(), "Menu");
  EXPECT_EQ(context->GetScenePath<GameController>(), "Game");

  log->Clear();
  EXPECT_EQ(context->GetSceneTypeMapping(&engine::TypeOf<EmptyController>()), nullptr);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Null mapping at type EmptyController"));
  EXPECT_EQ(context->GetScenePath<EmptyController>(), "");
  EXPECT_EQ(context->GetSceneController<EmptyController>(), nullptr);
  // The three failed lookups, by mapping, path and controller, add up to exactly three errors.
  EXPECT_EQ(log->Count(LogLevel::Error), 3);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Scene type not found EmptyController"));

  // A known type whose scene has no controller at its root level: null without a message.
  log->Clear();
  EXPECT_EQ(context->GetSceneController<GameController>(), nullptr);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(BaseContextTest, MissingTemplatesAreLoggedWithTheCurrentSceneName) {
  LoadFirstScene("Menu");
  Step();
  log->Clear();
  EXPECT_EQ(Context()->StartLoadingScene(nullptr), nullptr);
  EXPECT_EQ(Context()->CreateSceneTransition(nullptr), nullptr);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Missing Loading Scene prefab in scene Menu"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Missing Loading Transition prefab in scene Menu"));
}

// Reset is called from Update, while other code of that frame may still use the messenger, so
// listeners go at the end of the frame, permanent ones included. The pool is reset on both calls,
// but they share one messenger cleanup. The endless coroutine is stopped as well.
TEST_F(BaseContextTest, ResetEmptiesTheMessengerAtTheEndOfItsFrame) {
  LoadFirstScene("Menu");
  Step();
  Context()->MarkInitialized();
  Messenger::AddListener<>("scene", [] {});
  Messenger::AddListener<>(
      "kept", [] {}, true);
  engine::Timing::RunCoroutine(Forever());
  auto* hook = engine::GameObject::Create("Hook")->AddComponent<FrameHook>();
  // Starts at -1 so that a LateUpdate hook that did not run cannot pass for a count of listeners.
  int sceneListenersLate = -1;
  hook->onUpdate = [this] {
    Context()->Reset();
    Context()->Reset();  // one pending cleanup, not two
  };
  hook->onLateUpdate = [&] { sceneListenersLate = Messenger::ListenerCount("scene"); };
  Step();
  EXPECT_EQ(sceneListenersLate, 1) << "still there later in the frame of the reset";
  EXPECT_EQ(Messenger::ListenerCount("scene"), 0);
  EXPECT_EQ(Messenger::ListenerCount("kept", true), 0);
  EXPECT_EQ(engine::Timing::RunningCount(), 0);
  EXPECT_EQ(pool->resets, 2);
  EXPECT_FALSE(Context()->IsInitialized());

  // A listener added after the cleanup stays.
  Messenger::AddListener<>("scene", [] {});
  // Two more frames give a leftover second cleanup time to show itself by removing the new
  // listener.
  Step(2);
  EXPECT_EQ(Messenger::ListenerCount("scene"), 1);
}

}  // namespace
}  // namespace scene_test
