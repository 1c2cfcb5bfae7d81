/*
 * Drives a scene change from the menu to the game step by step and checks its order, timing and
 * side effects. The tests start from a menu that SetUp has already entered, call LoadSceneAsync,
 * and step the world until a named entry turns up in the shared trace. The test doubles write that
 * trace, so names are compared for order and frame numbers for timing. The trace, the recorded
 * progress and the transition length are static state that the fixture resets before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tasks/routine.h"
#include "framework/context/base_context.h"
#include "framework/messaging/messenger.h"
#include "tests/framework/context/scene_fixture.h"

namespace scene_test {
namespace {

using engine::LogLevel;

// Has no end of its own, so once it is started the running count can reach zero only if something
// stops it from outside.
engine::Routine Forever() {
  for (;;) co_yield nullptr;
}

// The menu entered, the application declared ready.
class SceneChangeTest : public SceneTest {
 protected:
  // The trace is cleared last because FrameOf returns the first match: entries left from loading
  // the menu could otherwise answer for the change under test.
  void SetUp() override {
    SceneTest::SetUp();
    LoadFirstScene("Menu");
    Step(2);
    Context()->MarkInitialized();
    Trace().clear();
  }
  // Drops the frame numbers, so the values can be compared directly with
  // TestContext::sceneProgress.
  std::vector<float> Progress() const {
    std::vector<float> values;
    for (const auto& [frame, v] : RecordingLoadingScene::progress) values.push_back(v);
    return values;
  }
  // The measured time in the middle of the line varies, so only its two ends are matched. A
  // started change logs one such line and a refused one logs none, which lets the tests count
  // accepted requests.
  int CheckTimeLines() const {
    int n = 0;
    for (const auto& line : log->lines)
      if (line.text.rfind("CheckTime LoadScene 1:  Execution Time:   ", 0) == 0 && line.text.ends_with("ms"))
        ++n;
    return n;
  }
};

TEST_F(SceneChangeTest, TwelveStepsFromExitToEnterTransition) {
  engine::Assets::SetLatencyFrames(3);
  // Leftovers for the change to deal with: a slow time scale, a plain listener, a listener added
  // with true, and an endless coroutine. The checks right after the request expect all of them
  // reset or gone except the listener added with true.
  engine::Time::SetTimeScale(0.25f);
  framework::Messenger::AddListener<>("menu", [] {});
  framework::Messenger::AddListener<>(
      "kept", [] {}, true);
  engine::Timing::RunCoroutine(Forever());
  TestController* menu = ControllerAt("MenuRoot");

  // No step runs between this call and the checks below it, so they cover what LoadSceneAsync has
  // done by the time it returns.
  Context()->LoadSceneAsync<GameController>();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_TRUE(Context()->IsLoading());
  EXPECT_FALSE(menu->IsEnter());
  EXPECT_EQ(framework::Messenger::ListenerCount("menu"), 0);
  EXPECT_EQ(framework::Messenger::ListenerCount("kept", true), 1);
  EXPECT_EQ(engine::Timing::RunningCount(), 0);
  EXPECT_EQ(CheckTimeLines(), 1);

  ASSERT_TRUE(StepUntil([] { return FrameOf("GameEnter StartTransition") >= 0; }, 200));
  // The wait above stops at the start of the enter transition; two more frames leave room for its
  // end entry, the last one expected.
  Step(2);

  // The loading screen and exit transition are the menu's; the enter transition is the game's.
  const std::vector<std::string> expected = {
      "MenuRoot Exit false",
      "presenter Exit",
      "MenuExit spawned",
      "MenuExit StartTransition",
      "MenuExit EndTransition",
      "MenuLoading StartLoading",
      "OnLoadSceneComplete",
      "GameRoot Initialize",
      "GameRoot RequestAssets",
      "GameRoot RequestAssets done",
      "GameRoot Enter",
      "presenter Initialize GameRoot",
      "GameRoot AfterPresenterInitialization",
      "GameRoot OnEnter",
      "GameEnter spawned",
      "MenuLoading EndLoading",
      "GameEnter StartTransition",
      "GameEnter EndTransition",
  };
  EXPECT_EQ(TraceNames(), expected);

  // One report per frame: the engine's load (held at 0.9) fills the first half...
  const std::vector<float> progress = Progress();
  // Must stop the test when it fails, because the iterator range and the index 4 below need at
  // least five values.
  ASSERT_GT(progress.size(), 4u);
  const std::vector<float> loadHalf(progress.begin(), progress.begin() + 4);
  EXPECT_EQ(TestContext::sceneProgress, loadHalf) << "the context hears the load half only";
  // The four values match engine progress of 0, 0.3, 0.6 and 0.9 with 0.1 added and the sum
  // halved: 0.05, 0.2, 0.35 and 0.5.
  EXPECT_FLOAT_EQ(loadHalf[0], 0.05f);
  EXPECT_FLOAT_EQ(loadHalf[1], 0.2f);
  EXPECT_FLOAT_EQ(loadHalf[2], 0.35f);
  EXPECT_FLOAT_EQ(loadHalf[3], 0.5f);
  // Consecutive frame numbers rule out both gaps and double reports, also at the point where the
  // load half hands over to the second half.
  for (size_t i = 1; i < RecordingLoadingScene::progress.size(); ++i) {
    EXPECT_EQ(RecordingLoadingScene::progress[i].first, RecordingLoadingScene::progress[i - 1].first + 1);
    EXPECT_GE(progress[i], progress[i - 1]);
  }
  // ... and, with no asset request, one second of scaled time fills the rest.
  EXPECT_FLOAT_EQ(progress[4], 0.5f + 0.5f * engine::testing::WorldTest::kFrame);
  EXPECT_EQ(progress.back(), 1.f);
  // Each report after the first four adds half of kFrame, and one second of that takes about 60
  // reports. The tolerance of one absorbs rounding in the float sum.
  EXPECT_NEAR(static_cast<double>(progress.size() - 4), 60.0, 1.0);

  // Offsets are taken from the last report, so they don't depend on the load latency or the length
  // of the fill.
  const int lastReport = RecordingLoadingScene::progress.back().first;
  EXPECT_EQ(FrameOf("GameRoot Enter"), lastReport + 2);
  EXPECT_EQ(FrameOf("MenuLoading EndLoading"), lastReport + 3);
  EXPECT_EQ(FrameOf("GameEnter StartTransition"), lastReport + 5);
  EXPECT_EQ(FrameOf("GameRoot Initialize"), FrameOf("OnLoadSceneComplete"));

  EXPECT_FALSE(Context()->IsLoading());
  EXPECT_EQ(Context()->CurrentSceneData()->SceneName(), "Game");
  TestController* game = ControllerAt("GameRoot");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(Context()->CurrentSceneController(), game);
  EXPECT_TRUE(game->IsEnter());
  // Execute may already have run during the steps above, so the count is compared with its current
  // value and not with zero.
  const int executes = game->executes;
  Step();
  EXPECT_EQ(game->executes, executes + 1);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(SceneChangeTest, TheLoadingScreenWaitsForTheExitTransition) {
  // With the fixture's default of zero, the transition would start and finish together, and a
  // loading screen that did not wait could not be told apart.
  RecordingTransition::framesToFinish = 5;
  Context()->LoadSceneAsync<GameController>();
  ASSERT_TRUE(StepUntil([] { return FrameOf("MenuLoading StartLoading") >= 0; }, 60));
  EXPECT_EQ(FrameOf("MenuLoading StartLoading"), FrameOf("MenuExit EndTransition"));
  EXPECT_EQ(FrameOf("MenuExit EndTransition") - FrameOf("MenuExit StartTransition"), 5);
  // The enter transition is not waited for: it is only started, after everything else.
  ASSERT_TRUE(StepUntil([] { return FrameOf("GameEnter StartTransition") >= 0; }, 200));
  // -1 means no such entry. This transition needs five frames as well, and StepUntil stopped when
  // it started, yet loading already counts as over.
  EXPECT_EQ(FrameOf("GameEnter EndTransition"), -1);
  EXPECT_FALSE(Context()->IsLoading());
}

TEST_F(SceneChangeTest, AssetRequestsDriveTheSecondHalfOfTheBar) {
  // The second path is expected to fail. With two requests, each is worth half of the second half
  // of the bar, giving 0.5, 0.75 and 1.
  TestController::requests = {{"note", "assets/note"}, {"lost", "assets/nowhere"}};
  Context()->LoadSceneAsync<GameController>();
  ASSERT_TRUE(StepUntil([] { return FrameOf("GameRoot Enter") >= 0; }, 200));

  std::vector<float> assetHalf;
  for (const auto& [frame, v] : RecordingLoadingScene::progress)
    if (frame > FrameOf("GameRoot RequestAssets done")) assetHalf.push_back(v);
  ASSERT_FALSE(assetHalf.empty());
  // Half a request loaded per step of the preloader, a failed one counting as done.
  for (float v : assetHalf) EXPECT_TRUE(v == 0.5f || v == 0.75f || v == 1.f) << v;
  EXPECT_EQ(assetHalf.front(), 0.5f);
  EXPECT_NE(std::find(assetHalf.begin(), assetHalf.end(), 0.75f), assetHalf.end());
  EXPECT_EQ(assetHalf.back(), 1.f);
  // Without requests this half takes about 60 reports, so fewer than ten shows that the requests
  // move the bar and not the one-second fill.
  EXPECT_LT(assetHalf.size(), 10u);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "<b>Asset Id:</b> lost"));
  EXPECT_EQ(ControllerAt("GameRoot")->GetRequestedAsset<engine::TextAsset>("note")->text,
            "a note the game scene preloads\n");
}

TEST_F(SceneChangeTest, RefusedAndRepeatedRequests) {
  // A started change sets the scale to 1, so still finding 0.5 after the refused request proves
  // that the refusal came before any reset.
  engine::Time::SetTimeScale(0.5f);
  TestController* menu = ControllerAt("MenuRoot");
  Context()->LoadSceneAsync<EmptyController>();  // not in the table
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Scene type does not exist"));
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_TRUE(menu->IsEnter());
  EXPECT_FALSE(Context()->IsLoading());
  EXPECT_EQ(CheckTimeLines(), 0);

  Context()->LoadSceneAsync<GameController>();
  Step();
  Context()->LoadSceneAsync<MenuController>();  // during the background load: ignored
  EXPECT_EQ(CheckTimeLines(), 1);
  ASSERT_TRUE(StepUntil([] { return FrameOf("GameEnter StartTransition") >= 0; }, 200));
  EXPECT_EQ(Context()->CurrentSceneData()->SceneName(), "Game");

  // Loading the scene type being shown exits its controller with reload set.
  Trace().clear();
  // The trace had to be emptied first, or the enter entry of the first change would end the wait
  // below at once.
  Context()->LoadSceneAsync<GameController>();
  EXPECT_EQ(TraceNames().front(), "GameRoot Exit true");
  ASSERT_TRUE(StepUntil([] { return FrameOf("GameEnter StartTransition") >= 0; }, 200));
  EXPECT_EQ(Context()->CurrentSceneData()->SceneName(), "Game");
  EXPECT_TRUE(ControllerAt("GameRoot")->IsEnter());
}

TEST_F(SceneChangeTest, ARequestAfterTheNewSceneHasLoadedStartsASecondChange) {
  Context()->LoadSceneAsync<GameController>();
  // IsLoading turns false when the background load ends, long before the game is entered, so the
  // second request lands between those two points.
  ASSERT_TRUE(StepUntil([this] { return !Context()->IsLoading(); }, 60));
  Step(3);  // the bar is filling (step 8)
  ASSERT_EQ(FrameOf("GameRoot Enter"), -1);
  Context()->LoadSceneAsync<MenuController>();
  EXPECT_EQ(CheckTimeLines(), 2) << "not refused: only the background load is guarded";
  EXPECT_TRUE(Context()->IsLoading());
  // The game was never entered, yet as the current scene's controller it still gets Exit, with
  // reload false.
  EXPECT_GE(FrameOf("GameRoot Exit false"), 0);

  // Both routines run to their ends without faults; the menu is shown last.
  ASSERT_TRUE(StepUntil([] { return FrameOf("MenuEnter StartTransition") >= 0; }, 300));
  // The first change may still have had about 60 frames of bar to fill; 90 more frames would
  // expose a late switch back to the game.
  Step(90);
  EXPECT_EQ(Context()->CurrentSceneData()->SceneName(), "Menu");
  EXPECT_FALSE(Context()->IsLoading());
}

}  // namespace
}  // namespace scene_test
