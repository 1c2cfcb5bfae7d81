#include "engine/tasks/task.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

using TaskTest = testing::WorldTest;

// Sets a flag when the frame holding it is destroyed.
struct Guard {
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

Task<int> Immediate(std::vector<std::string>& trace) {
  trace.push_back("body");
  co_return 7;
}

Task<int> WaitsOnce(std::vector<std::string>& trace, TaskCompletionSource<int> source) {
  trace.push_back("before wait");
  int v = co_await source.GetTask();
  trace.push_back("after wait");
  co_return v * 2;
}

TEST_F(TaskTest, BodyRunsInsideTheCallUpToItsFirstSuspension) {
  std::vector<std::string> trace;
  Task<int> done = Immediate(trace);
  EXPECT_TRUE(done.IsCompletedSuccessfully());
  EXPECT_EQ(done.Result(), 7);

  trace.clear();
  TaskCompletionSource<int> source;
  Task<int> waiting = WaitsOnce(trace, source);
  EXPECT_EQ(trace, std::vector<std::string>{"before wait"});
  EXPECT_FALSE(waiting.IsCompleted());
  EXPECT_THROW((void)waiting.Result(), std::logic_error);

  // Completing the source resumes the awaiter inline.
  source.TrySetResult(21);
  EXPECT_EQ(trace, (std::vector<std::string>{"before wait", "after wait"}));
  EXPECT_EQ(waiting.Result(), 42);
  EXPECT_EQ(Tasks::SuspendedTaskCount(), 0);
}

Task<int> AwaitAndRecord(Task<int> t, std::vector<int>& seen) {
  int v = co_await t;
  seen.push_back(v);
  co_return v;
}

TEST_F(TaskTest, SeveralAwaitersShareOneTaskAndACompletedTaskContinuesAtOnce) {
  std::vector<int> seen;
  TaskCompletionSource<int> source;
  Task<int> shared = source.GetTask();
  Task<int> a = AwaitAndRecord(shared, seen);
  Task<int> b = AwaitAndRecord(shared, seen);
  EXPECT_TRUE(seen.empty());
  source.TrySetResult(5);
  EXPECT_EQ(seen, (std::vector<int>{5, 5}));
  EXPECT_FALSE(source.TrySetResult(6));  // stays as it ended

  // Awaiting an already completed task does not suspend: the result is there inside the call.
  seen.clear();
  Task<int> c = AwaitAndRecord(Task<int>::FromResult(9), seen);
  EXPECT_EQ(seen, std::vector<int>{9});
  EXPECT_TRUE(c.IsCompletedSuccessfully() && a.IsCompletedSuccessfully() && b.IsCompletedSuccessfully());
}

Task<> Leaf(TaskCompletionSource<> gate, bool cancel) {
  co_await gate.GetTask();
  if (cancel) throw OperationCanceledException();
  throw std::runtime_error("leaf broke");
}
Task<> Middle(TaskCompletionSource<> gate, bool cancel) { co_await Leaf(gate, cancel); }
Task<std::string> Outer(TaskCompletionSource<> gate, bool cancel) {
  try {
    co_await Middle(gate, cancel);
  } catch (const OperationCanceledException&) {
    co_return "caught cancel";
  } catch (const std::runtime_error& e) {
    co_return std::string("caught failure: ") + e.what();
  }
  co_return "normal";
}

TEST_F(TaskTest, FailureAndCancellationStayApartThroughSeveralLevels) {
  struct Case {
    bool cancel;
    TaskStatus middle;
    const char* outer;
  };
  for (const Case& c : {Case{false, TaskStatus::Faulted, "caught failure: leaf broke"},
                        Case{true, TaskStatus::Canceled, "caught cancel"}}) {
    TaskCompletionSource<> gate;
    Task<> middle = Middle(gate, c.cancel);
    Task<std::string> outer = Outer(gate, c.cancel);
    gate.TrySetResult();
    EXPECT_EQ(middle.Status(), c.middle);
    EXPECT_EQ(outer.Result(), c.outer);
    // Awaiting rethrows the same kind.
    if (c.cancel) {
      EXPECT_THROW(middle.Result(), OperationCanceledException);
    } else {
      EXPECT_THROW(middle.Result(), std::runtime_error);
    }
  }
  EXPECT_TRUE(Task<>::FromCanceled().IsCanceled());
  EXPECT_TRUE(Task<int>::FromException(std::runtime_error("x")).IsFaulted());
  EXPECT_EQ(DescribeException(Task<>::FromException(std::runtime_error("why")).Exception()), "why");
}

Task<> FailLater(TaskCompletionSource<> gate, bool cancel) {
  co_await gate.GetTask();
  if (cancel) throw OperationCanceledException();
  throw std::runtime_error("lost failure");
}

TEST_F(TaskTest, ForgottenFailureReachesTheHookOnceAndCancellationNever) {
  std::vector<std::string> reported;
  Tasks::SetUnhandledFailureHandler([&](std::exception_ptr e) { reported.push_back(DescribeException(e)); });

  TaskCompletionSource<> g1, g2, g3;
  Task<> failing = FailLater(g1, false);
  failing.Forget();
  failing.Forget();
  FailLater(g2, true).Forget();
  // An awaited failure is observed by its awaiter, not reported.
  Task<> awaited = FailLater(g3, false);
  awaited.Forget();
  Task<> watcher = Middle(g3, false);
  Task<> observer = [](Task<> t) -> Task<> { co_await t; }(awaited);
  g1.TrySetResult();
  g2.TrySetResult();
  g3.TrySetResult();
  EXPECT_EQ(reported, std::vector<std::string>{"lost failure"});
  EXPECT_TRUE(observer.IsFaulted());

  // Forget after the failure reports at once; the default hook writes an error line.
  Tasks::ResetUnhandledFailureHandler();
  Task<>::FromException(std::runtime_error("late forget")).Forget();
  Task<>::FromCanceled().Forget();
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Unhandled task failure: late forget"));
  EXPECT_EQ(log->Count(LogLevel::Error), 1);
  EXPECT_TRUE(watcher.IsFaulted());
}

struct Probe {
  int resumed = 0;
  bool sawDestroyed = false;
  bool frameGone = false;
};

class Sleeper : public Behaviour {
 public:
  Probe* probe = nullptr;
  int counter = 0;

  Task<> SleepThenLook(int ms) {
    Guard g{&probe->frameGone};
    co_await Tasks::Delay(ms);
    ++counter;  // touches the component's own memory after it was destroyed
    probe->resumed = counter;
    probe->sawDestroyed = IsDestroyed();
  }
};

TEST_F(TaskTest, MemberCoroutineOfDestroyedComponentResumesSafelyAndSeesItselfDestroyed) {
  Probe probe;
  auto* go = GameObject::Create("sleeper");
  auto* s = go->AddComponent<Sleeper>();
  s->probe = &probe;
  std::weak_ptr<Object> alive = go->WeakFromThis();
  Task<> t = s->SleepThenLook(100);
  Object::Destroy(go);
  Step(1);
  EXPECT_TRUE(go->IsDestroyed());
  EXPECT_FALSE(alive.expired());  // the suspended frame holds the object's memory

  EXPECT_TRUE(StepUntil([&] { return t.IsCompleted(); }, 20));
  EXPECT_EQ(probe.resumed, 1);
  EXPECT_TRUE(probe.sawDestroyed);
  EXPECT_TRUE(probe.frameGone);
  EXPECT_TRUE(alive.expired());  // and lets it go when it ends
}

Task<> Chain(Task<> inner, bool* resumed) {
  co_await inner;
  *resumed = true;
}
Task<> Hang(TaskCompletionSource<> never, bool* frameGone) {
  Guard g{frameGone};
  co_await never.GetTask();
}

TEST_F(TaskTest, ResetDestroysSuspendedFramesWithoutResumingThem) {
  Probe probe;
  auto* go = GameObject::Create("sleeper");
  auto* s = go->AddComponent<Sleeper>();
  s->probe = &probe;
  std::weak_ptr<Object> alive = go->WeakFromThis();
  s->SleepThenLook(10000).Forget();

  // A chain of frames awaiting each other, the innermost on a source that never completes.
  bool hangGone = false, chainResumed = false;
  TaskCompletionSource<> never;
  Task<> hang = Hang(never, &hangGone);
  Task<> outer = Chain(Chain(hang, &chainResumed), &chainResumed);
  Step(3);
  EXPECT_EQ(Tasks::SuspendedTaskCount(), 5);  // sleeper + its delay, hang, two chains

  Runtime::ResetAll();
  EXPECT_EQ(Tasks::SuspendedTaskCount(), 0);
  EXPECT_TRUE(probe.frameGone);
  EXPECT_TRUE(hangGone);
  EXPECT_EQ(probe.resumed, 0);
  EXPECT_FALSE(chainResumed);
  EXPECT_TRUE(alive.expired());
  EXPECT_FALSE(outer.IsCompleted());
  // The source outlived the frames that awaited it; completing it now touches nothing freed.
  never.TrySetResult();
  EXPECT_FALSE(chainResumed);
}

// Frames and states of ended tasks are reused for later ones: many rounds (more than any delay
// before reuse) of tasks that wait and end every way, and of frames destroyed unresumed, each
// round's new tasks sitting in blocks an earlier round left behind.
TEST_F(TaskTest, TasksInReusedMemoryStartClean) {
  enum class End { Value, Failure, Cancel };
  const End ends[] = {End::Value, End::Failure, End::Cancel};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const End end = ends[round % 3];
    std::vector<std::string> trace;
    TaskCompletionSource<int> source;
    Task<int> waiting = WaitsOnce(trace, source);
    Task<int> done = Immediate(trace);
    EXPECT_EQ(done.Result(), 7);
    EXPECT_FALSE(waiting.IsCompleted());
    EXPECT_EQ(Tasks::SuspendedTaskCount(), 1);
    if (end == End::Value) source.TrySetResult(round);
    if (end == End::Failure) source.TrySetException(std::make_exception_ptr(std::runtime_error("no")));
    if (end == End::Cancel) source.TrySetCanceled();
    EXPECT_EQ(waiting.Status(), end == End::Value     ? TaskStatus::Succeeded
                                : end == End::Failure ? TaskStatus::Faulted
                                                      : TaskStatus::Canceled);
    if (end == End::Value) {
      EXPECT_EQ(waiting.Result(), round * 2);
    }
    EXPECT_EQ(Tasks::SuspendedTaskCount(), 0);
  }
  for (int round = 0; round < 100; ++round) {
    bool gone = false;
    TaskCompletionSource<> never;
    Task<> hang = Hang(never, &gone);
    EXPECT_EQ(Tasks::SuspendedTaskCount(), 1);
    Runtime::ResetAll();
    EXPECT_TRUE(gone);
    EXPECT_EQ(Tasks::SuspendedTaskCount(), 0);
    never.TrySetResult();
    EXPECT_FALSE(hang.IsCompleted());
  }
}

}  // namespace
}  // namespace engine
