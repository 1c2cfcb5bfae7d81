/*
 * Drives scene transitions, loading screens and controllers frame by frame, and checks when they
 * end and what they leave behind. Prefabs come from Template, are spawned through SpawnPooled or a
 * pool, and are then advanced with Step, because fades and delayed removal need frames to pass. A
 * Ref reads false once its object is destroyed, which is how the tests see that something has
 * gone. The controller tests look at routines and listeners the controller did not start itself,
 * and at reads of a context of the wrong class.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/content/assets.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/routine.h"
#include "engine/ui/graphic.h"
#include "framework/events/exceptions.h"
#include "framework/messaging/messenger.h"
#include "framework/pooling/pool_manager.h"
#include "framework/scenes/loading_scene.h"
#include "framework/scenes/pooled_objects.h"
#include "framework/scenes/scene_controller.h"
#include "framework/scenes/scene_transition.h"
#include "tests/framework/context/scene_fixture.h"

namespace scene_test {
namespace {

using engine::GameObject;
using engine::Ref;

// Never returns by itself, so it drops out of the running count only when something stops it.
engine::Routine Forever() {
  for (;;) co_yield nullptr;
}

class SceneComponentsTest : public SceneTest {
 protected:
  // Returns a raw pointer, so the shared pointer is kept in templates to hold the prefab for the
  // rest of the test. A failed load is reported but does not stop the test, and null is returned.
  GameObject* Template(const std::string& address) {
    std::string error;
    auto t = engine::Assets::LoadNow<GameObject>(address, error);
    EXPECT_NE(t, nullptr) << error;
    templates.push_back(t);
    return t.get();
  }
  std::vector<std::shared_ptr<GameObject>> templates;
};

TEST_F(SceneComponentsTest, FadeRunsToItsEndThenReportsOneAndGoesHalfASecondLater) {
  struct Case {
    const char* address;
    float startAlpha;
    float endAlpha;
  };
  for (const Case& c : {Case{"templates/FadeIn", 0.f, 1.f}, Case{"templates/FadeOut", 1.f, 0.f}}) {
    SCOPED_TRACE(c.address);
    GameObject* go = framework::SpawnPooled(Template(c.address));
    // Held as a Ref because the test outlives the component and must still be able to ask whether
    // it exists.
    Ref<framework::FadeTransition> fade = go->GetComponent<framework::FadeTransition>();
    engine::Image* image = go->GetComponentInChildren<engine::Image>();
    const engine::Color before = image->color();
    fade->StartTransition();
    EXPECT_FALSE(fade->IsDone());
    EXPECT_EQ(image->color().a, c.startAlpha);
    EXPECT_EQ(image->color().r, before.r) << "only the opacity changes";

    float last = 0.f;
    int frames = 0;
    // The limit of 60 frames keeps a fade that never ends from hanging the test; the ASSERT after
    // the loop reports it.
    while (!fade->IsDone() && frames < 60) {
      Step();
      ++frames;
      EXPECT_GE(fade->Progress(), last);
      last = fade->Progress();
    }
    ASSERT_TRUE(fade->IsDone());
    // Frames run at 60 a second, so 0.25 s is 15 frames, with one frame of tolerance.
    EXPECT_NEAR(frames, 15, 1);  // 0.25 s
    EXPECT_EQ(fade->Progress(), 1.f);
    EXPECT_EQ(image->color().a, c.endAlpha);
    // 28 frames after the end is about 0.47 s; three more make 31, about 0.52 s, just past the
    // half second.
    Step(28);
    EXPECT_TRUE(fade) << "still there just before half a second";
    Step(3);
    EXPECT_FALSE(fade);
  }
}

TEST_F(SceneComponentsTest, FadeWithAnUnknownModeFailsToStart) {
  GameObject* go = framework::SpawnPooled(Template("templates/FadeBroken"));
  auto* fade = go->GetComponent<framework::FadeTransition>();
  // Spawning succeeds with the bad mode; the failure comes from StartTransition.
  EXPECT_THROW(fade->StartTransition(), std::out_of_range);
}

TEST_F(SceneComponentsTest, DoneTwiceEndsOnce) {
  GameObject* go = GameObject::Create("T");
  auto* t = go->AddComponent<RecordingTransition>();
  RecordingTransition::framesToFinish = 100;
  t->StartTransition();
  t->Finish();
  // The second call finds the transition already done and must not count another end.
  t->Finish();
  EXPECT_EQ(t->endTransitions, 1);
  EXPECT_TRUE(t->IsDone());
}

// Without a PoolManager the spawned object is destroyed; with one it is switched off and reused.
TEST_F(SceneComponentsTest, NullTransitionIsDoneAndGoneAtOnceEvenWhenPooled) {
  GameObject* prefab = Template("templates/NullTransition");
  Ref<GameObject> once = framework::SpawnPooled(prefab);
  auto* t = once->GetComponent<framework::NullSceneTransition>();
  t->StartTransition();
  EXPECT_TRUE(t->IsDone());
  Step();
  EXPECT_FALSE(once) << "not pooled: destroyed";

  // A pooled copy comes back for the next change and must go again.
  GameObject::Create("Pools")->AddComponent<framework::PoolManager>();
  pool->Preload(prefab, 1);
  GameObject* first = pool->Spawn(prefab);
  first->GetComponent<framework::NullSceneTransition>()->StartTransition();
  EXPECT_FALSE(first->activeSelf());
  GameObject* again = pool->Spawn(prefab);
  // One copy was preloaded, so getting the same object again shows that the first use gave it
  // back.
  ASSERT_EQ(again, first);
  auto* reused = again->GetComponent<framework::NullSceneTransition>();
  // The done state must be cleared on reuse, or the next scene change would take the transition as
  // already over.
  EXPECT_FALSE(reused->IsDone());
  reused->StartTransition();
  EXPECT_TRUE(reused->IsDone());
  EXPECT_FALSE(again->activeSelf()) << "handed back to its pool again";
}

TEST_F(SceneComponentsTest, NullLoadingScreenGoesOneSecondAfterItEnds) {
  Ref<GameObject> go = framework::SpawnPooled(Template("templates/NullLoading"));
  auto* loading = go->GetComponent<framework::NullLoadingScene>();
  loading->LoadingProgress(0.3f);
  loading->EndLoading();
  // 59 frames fall just short of one second and 61 just past it. EndLoading was called at a
  // progress of 0.3, so the screen does not wait for full progress.
  Step(59);
  EXPECT_TRUE(go);
  Step(2);
  EXPECT_FALSE(go);
}

TEST_F(SceneComponentsTest, ControllerExitDropsSceneStateEvenOfOutsiders) {
  LoadFirstScene("Menu");
  Step(2);
  TestController* menu = ControllerAt("MenuRoot");
  int outsiderRoutineSteps = 0;
  // The lambda is kept in a named variable because its coroutine reads the captures through the
  // closure object, which must live as long as the routine can run.
  auto counting = [&]() -> engine::Routine {
    for (;;) {
      ++outsiderRoutineSteps;
      co_yield nullptr;
    }
  };
  engine::Timing::RunCoroutine(counting());
  engine::Timing::RunCoroutine(Forever());
  framework::Messenger::AddListener<>("scene", [] {});
  // The final true keeps this listener through Exit, while "scene" is dropped.
  framework::Messenger::AddListener<>(
      "permanent", [] {}, true);

  menu->Exit(false);
  EXPECT_FALSE(menu->IsInitialized());
  EXPECT_FALSE(menu->IsEnter());
  EXPECT_EQ(engine::Timing::RunningCount(), 0);
  EXPECT_EQ(framework::Messenger::ListenerCount("scene"), 0);
  EXPECT_EQ(framework::Messenger::ListenerCount("permanent", true), 1);
  // An unchanged count after two more frames shows that the routine is stopped, not merely missing
  // from the running count.
  const int steps = outsiderRoutineSteps;
  Step(2);
  EXPECT_EQ(outsiderRoutineSteps, steps);
  const int executes = menu->executes;
  Context()->MarkInitialized();
  Step();
  EXPECT_EQ(menu->executes, executes) << "an exited controller is not entered";
}

TEST_F(SceneComponentsTest, ControllerWithoutPresenterAndTypedReads) {
  GameObject* go = GameObject::Create("Bare");
  auto* bare = go->AddComponent<GameController>();
  // Cleared so that the comparison below sees just the Focus, Unfocus and Execute calls; Execute
  // adds no entry.
  Trace().clear();
  bare->Focus();
  bare->Unfocus();
  bare->Execute();
  EXPECT_EQ(TraceNames(), (std::vector<std::string>{"Bare Focus", "Bare Unfocus"}));
  EXPECT_EQ(bare->Context(), nullptr);
  EXPECT_EQ(bare->ScenePresenter(), nullptr);

  // A context of another class is a programming error on a typed read.
  auto* plain = GameObject::Create("Plain")->AddComponent<framework::BaseContext>();
  bare->Initialize(plain);
  EXPECT_THROW(bare->Context(), framework::InvalidCastException);
  // The base class read does no cast, so it still returns the context that the typed read refuses.
  EXPECT_EQ(bare->BaseSceneController::Context(), plain);

  framework::NullSceneController none;
  EXPECT_TRUE(none.RequestAssets().IsCompleted());
  EXPECT_FALSE(none.IsEnter());
  EXPECT_TRUE(none.AssetPreloadCoroutine().empty());
}

}  // namespace
}  // namespace scene_test
