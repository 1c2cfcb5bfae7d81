#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/clock.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

using WaitsTest = testing::WorldTest;

struct Seen {
  int frame = -1;
  FramePhase phase = FramePhase::Count;
};

Task<> Resume(Task<> wait, Seen& seen) {
  co_await wait;
  seen = {Time::frameCount(), Runtime::currentPhase()};
}

TEST_F(WaitsTest, NextFrameResumesInTheUpdateTasksPhaseOfTheNextFrame) {
  Step(2);
  Seen seen;
  Task<> t = Resume(Tasks::NextFrame(), seen);
  EXPECT_FALSE(t.IsCompleted());
  Step();
  EXPECT_EQ(seen.frame, 3);
  EXPECT_EQ(seen.phase, FramePhase::UpdateTasks);
}

TEST_F(WaitsTest, PredicateWaitsNeverPollInlineAndPollOncePerFrame) {
  int calls = 0;
  bool flag = true;
  Task<> until = Tasks::WaitUntil([&] {
    ++calls;
    return flag;
  });
  // Already true, still not looked at inside the call.
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(until.IsCompleted());
  Step();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(until.IsCompletedSuccessfully());

  calls = 0;
  Task<> whilst = Tasks::WaitWhile([&] {
    ++calls;
    return flag;
  });
  Step(5);
  EXPECT_EQ(calls, 5);
  flag = false;
  Step();
  EXPECT_TRUE(whilst.IsCompletedSuccessfully());
  EXPECT_EQ(Tasks::PendingWaitCount(), 0);

  // A predicate that throws fails the wait.
  Task<> broken = Tasks::WaitUntil([]() -> bool { throw std::runtime_error("bad predicate"); });
  Step();
  EXPECT_TRUE(broken.IsFaulted());
}

Task<> Log(Task<> wait, std::vector<int>& log, int id) {
  try {
    co_await wait;
  } catch (const OperationCanceledException&) {
  }
  log.push_back(id);
}

TEST_F(WaitsTest, WaitsThatEndInOneFrameResumeInTheOrderTheyStartedWhateverTheirKind) {
  CancellationTokenSource live, cancelled;
  cancelled.Cancel();
  bool release = false;
  auto released = [&] { return release; };
  // Each row: a wait, and whether it ends in the first frame (the others end once released).
  struct Row {
    Task<> wait;
    bool first;
  };
  std::vector<Row> rows;
  rows.push_back({Tasks::WaitUntil(released), false});
  rows.push_back({Tasks::NextFrame(), true});
  rows.push_back({Tasks::WaitUntil([] { return true; }, live.Token()), true});
  rows.push_back({Tasks::WaitWhile([&] { return !release; }, live.Token()), false});
  rows.push_back({Tasks::WaitUntil(released, cancelled.Token()), true});
  rows.push_back({Tasks::Delay(0), true});
  rows.push_back({Tasks::WaitUntil(released), false});
  rows.push_back({Tasks::WaitWhile([] { return false; }), true});
  rows.push_back({Tasks::Delay(0, DelayType::Unscaled, live.Token()), true});
  rows.push_back({Tasks::WaitUntil(released, live.Token()), false});
  std::vector<int> log;
  std::vector<Task<>> tasks;
  for (size_t i = 0; i < rows.size(); ++i) tasks.push_back(Log(rows[i].wait, log, static_cast<int>(i)));

  std::vector<int> first, second;
  for (size_t i = 0; i < rows.size(); ++i) (rows[i].first ? first : second).push_back(static_cast<int>(i));
  Step();
  EXPECT_EQ(log, first);
  EXPECT_TRUE(rows[4].wait.IsCanceled());
  Step(2);
  EXPECT_EQ(log, first);
  release = true;
  log.clear();
  Step();
  EXPECT_EQ(log, second);
  EXPECT_EQ(Tasks::PendingWaitCount(), 0);
}

// Frame by frame, which of a set of WaitUntil waits (each true from its own frame on, one
// throwing) ended how; with `mixed`, a wait of another kind is in the list as well, so the poll
// takes its general path instead of the one for plain WaitUntil waits only.
std::vector<std::string> EndsOfPlainWaits(bool mixed) {
  const std::vector<int> trueFrom = {3, 1, 2, 3, -1, 1, 5};  // -1: throws at its second poll
  int frame = 0;
  int polls = 0;
  std::vector<Task<>> waits;
  CancellationTokenSource never;
  Task<> other = mixed ? Tasks::WaitWhile([] { return true; }, never.Token()) : Task<>();
  for (int from : trueFrom)
    waits.push_back(Tasks::WaitUntil([&frame, &polls, from] {
      if (from < 0 && ++polls == 2) throw std::runtime_error("bad");
      return from >= 0 && frame >= from;
    }));
  std::vector<std::string> ends;
  std::vector<bool> seen(waits.size());
  for (frame = 1; frame <= 6; ++frame) {
    Runtime::Step(1.f / 60.f);
    for (size_t i = 0; i < waits.size(); ++i) {
      if (seen[i] || !waits[i].IsCompleted()) continue;
      seen[i] = true;
      ends.push_back(std::to_string(frame) + ":" + std::to_string(i) +
                     (waits[i].IsFaulted() ? " failed" : ""));
    }
    if (frame == 2) waits.push_back(Tasks::WaitUntil([&frame] { return frame >= 4; }));
    seen.resize(waits.size());
  }
  if (mixed && other.IsCompleted()) ends.push_back("other ended");
  never.Cancel();  // nothing of this call is left waiting
  Runtime::Step(1.f / 60.f);
  return ends;
}

TEST_F(WaitsTest, PlainWaitUntilWaitsEndAlikeWithOrWithoutWaitsOfOtherKindsBesideThem) {
  const std::vector<std::string> plain = EndsOfPlainWaits(false);
  EXPECT_EQ(plain, EndsOfPlainWaits(true));
  EXPECT_EQ(plain, (std::vector<std::string>{"1:1", "1:5", "2:2", "2:4 failed", "3:0", "3:3", "4:7", "5:6"}));
}

// Starts an update wait from a fixed step, then from the update phase itself.
Task<> FromFixedStep(std::vector<int>& frames) {
  Task<> fixed = Tasks::WaitUntil([] { return true; }, {}, WaitTiming::FixedUpdate);
  co_await fixed;
  frames.push_back(Time::frameCount());
  Task<> update = Tasks::WaitUntil([] { return true; });
  co_await update;
  frames.push_back(Time::frameCount());
  Task<> again = Tasks::WaitUntil([] { return true; });
  co_await again;
  frames.push_back(Time::frameCount());
}

TEST_F(WaitsTest, AWaitIsFirstPolledInTheFrameAfterTheOneItStartedIn) {
  // Older waits around it, some going on and some ending, in both phases.
  bool release = false;
  std::vector<Task<>> older = {Tasks::WaitUntil([&] { return release; }), Tasks::NextFrame(),
                               Tasks::WaitUntil([&] { return release; }, {}, WaitTiming::FixedUpdate)};
  Step();
  std::vector<Task<>> ending = {Tasks::WaitUntil([] { return true; }), Tasks::NextFrame()};
  std::vector<int> frames;
  Task<> chain = FromFixedStep(frames);
  Step(5);  // a fixed step within two frames, then one frame for each update wait
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1], frames[0] + 1);
  EXPECT_EQ(frames[2], frames[1] + 1);
  EXPECT_TRUE(chain.IsCompletedSuccessfully());
  for (auto& t : ending) EXPECT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_FALSE(older[0].IsCompleted());
  release = true;
  Step(2);  // a fixed step within two frames
  for (auto& t : older) EXPECT_TRUE(t.IsCompletedSuccessfully());
}

TEST_F(WaitsTest, FixedTimingPollsAfterEachFixedStepFromTheNextFrameOn) {
  int calls = 0;
  Task<> t = Tasks::WaitUntil(
      [&] {
        ++calls;
        return calls == 3;
      },
      {}, WaitTiming::FixedUpdate);
  Time::SetTimeScale(2.f);  // 1/30 s of scaled time per frame: one or two fixed steps
  Step(2);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(t.IsCompletedSuccessfully());
}

TEST_F(WaitsTest, CancelledTokenEndsAWaitAtItsNextPollAndLeavesAWorkThatNeverWaits) {
  CancellationTokenSource cts;
  int polls = 0;
  Task<> waiting = Tasks::WaitUntil(
      [&] {
        ++polls;
        return false;
      },
      cts.Token());
  Step();
  EXPECT_EQ(polls, 1);
  cts.Cancel();
  EXPECT_FALSE(waiting.IsCompleted());  // not inside Cancel()
  Step();
  EXPECT_TRUE(waiting.IsCanceled());
  EXPECT_EQ(polls, 1);  // the token is looked at first

  // A body that never waits on the token runs to its end normally.
  auto work = [](CancellationToken) -> Task<int> { co_return 3; };
  EXPECT_EQ(work(cts.Token()).Result(), 3);

  // Already cancelled: every kind of wait still ends at its first poll, in the next frame.
  std::vector<Task<>> waits = {Tasks::NextFrame(cts.Token()), Tasks::Delay(0, cts.Token()),
                               Tasks::WaitWhile([] { return false; }, cts.Token())};
  for (auto& w : waits) EXPECT_FALSE(w.IsCompleted());
  Step();
  for (auto& w : waits) EXPECT_TRUE(w.IsCanceled());
  EXPECT_TRUE(cts.IsCancellationRequested());
}

TEST_F(WaitsTest, DelaysFollowTheirClocks) {
  // 3000 ms is 180 frames of 1/60 s on each clock at time scale 1.
  for (DelayType type : {DelayType::Scaled, DelayType::Unscaled, DelayType::Realtime}) {
    Task<> t = Tasks::Delay(3000, type);
    Step(179);
    EXPECT_FALSE(t.IsCompleted()) << static_cast<int>(type);
    Step();
    EXPECT_TRUE(t.IsCompletedSuccessfully()) << static_cast<int>(type);
  }

  // At time scale 0 only the scaled delay stands still.
  Time::SetTimeScale(0.f);
  Task<> scaled = Tasks::Delay(100, DelayType::Scaled);
  Task<> unscaled = Tasks::Delay(100, DelayType::Unscaled);
  Task<> realtime = Tasks::Delay(100, DelayType::Realtime);
  Step(600);
  EXPECT_FALSE(scaled.IsCompleted());
  EXPECT_TRUE(unscaled.IsCompletedSuccessfully());
  EXPECT_TRUE(realtime.IsCompletedSuccessfully());
  Time::SetTimeScale(1.f);
  Step(6);
  EXPECT_TRUE(scaled.IsCompletedSuccessfully());
}

class PhaseRecorder : public Behaviour {
 public:
  std::vector<std::string>* trace = nullptr;
  void Update() override { trace->push_back("Update"); }
  void LateUpdate() override { trace->push_back("LateUpdate"); }
};

Task<> AtEndOfFrame(std::vector<std::string>& trace, GameObject* doomed) {
  co_await Tasks::WaitForEndOfFrame();
  trace.push_back(Runtime::currentPhase() == FramePhase::EndOfFrame ? "EndOfFrame" : "elsewhere");
  trace.push_back(doomed->IsDestroyed() ? "destroyed" : "still there");
}

TEST_F(WaitsTest, EndOfFrameContinuationsRunAfterLateUpdateAndBeforeDeferredDestruction) {
  std::vector<std::string> trace;
  auto* rec = GameObject::Create("recorder")->AddComponent<PhaseRecorder>();
  rec->trace = &trace;
  auto* doomed = GameObject::Create("doomed");
  auto keep = doomed->SharedFromThis();
  Step();
  trace.clear();
  Task<> t = AtEndOfFrame(trace, doomed);
  Object::Destroy(doomed);
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"Update", "LateUpdate", "EndOfFrame", "still there"}));
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_TRUE(doomed->IsDestroyed());
}

TEST_F(WaitsTest, WhenAllEndsAtTheFirstFailureWhileTheOthersRunOn) {
  TaskCompletionSource<int> a, b, c;
  Task<std::vector<int>> all = Tasks::WhenAll(std::vector<Task<int>>{a.GetTask(), b.GetTask(), c.GetTask()});
  b.TrySetResult(2);
  EXPECT_FALSE(all.IsCompleted());
  c.TrySetException(std::make_exception_ptr(std::runtime_error("c failed")));
  EXPECT_TRUE(all.IsFaulted());
  EXPECT_EQ(DescribeException(all.Exception()), "c failed");
  EXPECT_FALSE(a.GetTask().IsCompleted());  // still running, not cancelled
  a.TrySetResult(1);
  EXPECT_TRUE(a.GetTask().IsCompletedSuccessfully());

  // All normal: the values in list order; a cancellation is passed on as one.
  Task<std::vector<int>> values =
      Tasks::WhenAll(std::vector<Task<int>>{Task<int>::FromResult(4), a.GetTask()});
  EXPECT_EQ(values.Result(), (std::vector<int>{4, 1}));
  TaskCompletionSource<> d;
  Task<> mixed = Tasks::WhenAll(Tasks::Delay(50), d.GetTask(), Task<int>::FromResult(1));
  d.TrySetCanceled();
  EXPECT_TRUE(mixed.IsCanceled());
  EXPECT_TRUE(Tasks::WhenAll(std::vector<Task<>>{}).IsCompletedSuccessfully());
}

TEST_F(WaitsTest, WhenAnyGivesTheFirstToEndWithItsOutcome) {
  TaskCompletionSource<int> slow, fast;
  Task<int> any = Tasks::WhenAny(std::vector<Task<int>>{slow.GetTask(), fast.GetTask()});
  Task<int> index = Tasks::WhenAnyIndex(slow.GetTask(), fast.GetTask());
  fast.TrySetResult(8);
  slow.TrySetResult(1);
  EXPECT_EQ(any.Result(), 8);
  EXPECT_EQ(index.Result(), 1);

  // A failure first: the combined task fails with it; the other keeps running.
  TaskCompletionSource<> ok, bad;
  Task<> first = Tasks::WhenAny(std::vector<Task<>>{ok.GetTask(), bad.GetTask()});
  bad.TrySetException(std::make_exception_ptr(std::runtime_error("bad")));
  EXPECT_TRUE(first.IsFaulted());
  EXPECT_FALSE(ok.GetTask().IsCompleted());

  // Frame-driven: the shorter delay wins.
  Task<int> raced = Tasks::WhenAnyIndex(Tasks::Delay(500), Tasks::Delay(100));
  Step(6);
  EXPECT_EQ(raced.Result(), 1);
  EXPECT_THROW(Tasks::WhenAny(std::vector<Task<>>{}).Result(), std::invalid_argument);
}

Task<> AwaitSource(TaskCompletionSource<> source) { co_await source.GetTask(); }

Task<> HopToMain(std::thread::id& ranOn) {
  co_await Tasks::SwitchToMainThread();
  ranOn = std::this_thread::get_id();
}

TEST_F(WaitsTest, WorkFromOtherThreadsRunsOnTheMainThreadInTheNextFrame) {
  std::vector<int> order;
  std::thread::id ranOn;
  Task<> hop;
  std::thread worker([&] {
    MainThreadDispatcher::Post([&] { order.push_back(1); });
    MainThreadDispatcher::Post([&] { order.push_back(2); });
    hop = HopToMain(ranOn);
    // Tasks that begin and end on the worker: their memory stays with the worker's thread.
    for (int i = 0; i < 200; ++i) {
      TaskCompletionSource<> source;
      Task<> t = AwaitSource(source);
      source.TrySetResult();
      if (!t.IsCompletedSuccessfully()) order.push_back(-1);
    }
  });
  worker.join();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 3);
  EXPECT_EQ(Tasks::SuspendedTaskCount(), 1);  // the hop, suspended on the worker
  Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(hop.IsCompletedSuccessfully());
  EXPECT_EQ(ranOn, std::this_thread::get_id());

  // Already on the main thread: no hop at all.
  Task<> here = HopToMain(ranOn);
  EXPECT_TRUE(here.IsCompleted());
}

}  // namespace
}  // namespace engine
