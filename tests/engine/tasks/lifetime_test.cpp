#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/input/touch.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/tasks.h"
#include "engine/testing/fingers.h"
#include "engine/testing/world_test.h"
#include "engine/tween/tweens.h"

namespace engine {
namespace {

// Starts everything a step typically starts and has no clean-up code of its own.
class Busy : public Behaviour {
 public:
  int downs = 0, ups = 0, routineSteps = 0, taskSteps = 0, tweenUpdates = 0;
  // Counts every call of any kind; outlives the behaviour.
  std::shared_ptr<int> calls = std::make_shared<int>(0);
  TweenHandle tween;
  RoutineHandle routine;
  CoroutineHandle global;

  void OnEnable() override {
    // Lives while enabled.
    whileEnabled().Listen(TouchInput::OnFingerUp, this, &Busy::OnUp);
  }
  void Start() override {
    untilDestroyed().Listen(TouchInput::OnFingerDown, [this](Finger*) { ++downs, ++*calls; });
    tween = Tweens::Move(transform(), Vector3(10, 0, 0), 5.f).OnUpdate([this] { ++tweenUpdates, ++*calls; });
    tween.KillWith(untilDestroyed());
    routine = StartCoroutine(Count());
    global = Timing::RunCoroutine(Count(), untilDestroyed());
    Run().Forget();
  }
  void OnUp(Finger*) { ++ups, ++*calls; }

  Routine Count() {
    for (;;) {
      ++routineSteps, ++*calls;
      co_yield nullptr;
    }
  }
  Task<> Run() {
    CancellationToken token = destroyCancellationToken();
    for (;;) {
      co_await Tasks::NextFrame(token);
      ++taskSteps, ++*calls;
    }
  }
};

class LifetimeTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    fingers = testing::Fingers::Install();
  }
  std::shared_ptr<testing::Fingers> fingers;
};

TEST_F(LifetimeTest, DestroyedBehaviourLeavesNothingBehindAndIsNeverCalledAgain) {
  const size_t downListeners = TouchInput::OnFingerDown.Count();
  const size_t upListeners = TouchInput::OnFingerUp.Count();
  auto* go = GameObject::Create("Holder");
  auto* busy = go->AddComponent<Busy>();
  std::weak_ptr<Object> alive = busy->WeakFromThis();
  Step(2);
  fingers->Down(0, {100, 100}).Up(0, Time::frameCount() + 2);
  Step(3);
  ASSERT_EQ(busy->downs, 1);
  ASSERT_EQ(busy->ups, 1);
  ASSERT_TRUE(busy->tween.IsActive());
  ASSERT_TRUE(busy->global.IsRunning());
  ASSERT_GT(busy->taskSteps, 0);
  ASSERT_GT(busy->tweenUpdates, 0);

  // Destroyed on its own, mid-way: the object stays.
  std::shared_ptr<int> calls = busy->calls;
  TweenHandle tween = busy->tween;
  CoroutineHandle global = busy->global;
  Object::Destroy(busy);
  Step(1);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_FALSE(global.IsRunning());
  EXPECT_EQ(TouchInput::OnFingerDown.Count(), downListeners);
  EXPECT_EQ(TouchInput::OnFingerUp.Count(), upListeners);

  // The task saw its token at its next poll and ended; with it went the last holder.
  Step(2);
  const int callsAtEnd = *calls;
  EXPECT_EQ(Tasks::PendingWaitCount(), 0);
  EXPECT_EQ(Tasks::SuspendedTaskCount(), 0);
  EXPECT_TRUE(alive.expired());
  EXPECT_FALSE(go->IsDestroyed());

  // Nothing reaches it any more (a call would also be a use after free under the sanitizers).
  fingers->Down(0, {100, 100}).Up(0, Time::frameCount() + 2);
  Step(10);
  EXPECT_EQ(*calls, callsAtEnd);
}

TEST_F(LifetimeTest, DisableEndsWhileEnabledScopeOnlyAndReenableStartsAnew) {
  const size_t upListeners = TouchInput::OnFingerUp.Count();
  auto* busy = GameObject::Create("Holder")->AddComponent<Busy>();
  Step(1);
  EXPECT_EQ(TouchInput::OnFingerUp.Count(), upListeners + 1);
  busy->SetEnabled(false);
  EXPECT_EQ(TouchInput::OnFingerUp.Count(), upListeners);
  EXPECT_TRUE(busy->tween.IsActive());  // lives until destroyed
  busy->SetEnabled(true);
  EXPECT_EQ(TouchInput::OnFingerUp.Count(), upListeners + 1);
  fingers->Down(0, {100, 100}).Up(0, Time::frameCount() + 2);
  Step(3);
  EXPECT_EQ(busy->ups, 1);
}

// A scope that is a local of a coroutine ends however the coroutine stops, even when its frame
// is destroyed unresumed at shutdown: the try/finally of a step's run.
TEST_F(LifetimeTest, ScopeLocalToATaskEndsWithItsFrame) {
  Event<int> signal;
  int calls = 0;
  TaskCompletionSource<> gate;
  enum class End { Normally, Failing, Never };
  auto run = [&](End end) -> Task<> {
    LifetimeScope scope;
    scope.Listen(signal, [&calls](int) { ++calls; });
    if (end == End::Never) {
      Task<> delay = Tasks::Delay(60000, scope.Token());
      co_await delay;
    }
    Task<> opened = gate.GetTask();
    co_await opened;
    if (end == End::Failing) throw std::runtime_error("boom");
  };
  Task<> normal = run(End::Normally);
  Task<> failing = run(End::Failing);
  Task<> never = run(End::Never);
  signal.Invoke(1);
  EXPECT_EQ(calls, 3);

  gate.TrySetResult();
  EXPECT_TRUE(normal.IsCompletedSuccessfully());
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_EQ(signal.Count(), 1u);

  Runtime::ResetAll();  // destroys the suspended frame without resuming it
  EXPECT_EQ(signal.Count(), 0u);
  EXPECT_EQ(Tasks::SuspendedTaskCount(), 0);
  signal.Invoke(2);
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace engine
