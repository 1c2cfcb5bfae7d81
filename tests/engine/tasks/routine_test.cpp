/*
 * Drives coroutine routines frame by frame and checks when they step, what stops them and where
 * their exceptions go. Component routines start through StartCoroutine and end with their owner,
 * while global ones start through Timing::RunCoroutine and are killed by handle or all together.
 * Both run their first step inside the starting call, so step counts are one higher than the
 * frames stepped. Runner supplies the member routines and writes trace lines that pin down order,
 * frame and phase.
 */
#include "engine/tasks/routine.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

using RoutineTest = testing::WorldTest;

// Lives as a local in a coroutine frame, so its destructor shows that the frame was destroyed,
// even one never resumed. The flag it points to must outlive that frame.
struct Guard {
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

std::string PhaseName() {
  switch (Runtime::currentPhase()) {
    case FramePhase::Routines:
      return "Routines";
    case FramePhase::EndOfFrame:
      return "EndOfFrame";
    case FramePhase::Count:
      // The phase seen when a test body, rather than a frame step, runs the code.
      return "call";
    default:
      return "other";
  }
}

class Runner : public Behaviour {
 public:
  // Not owned. Set it before the first Step, because LateUpdate writes through it unchecked.
  std::vector<std::string>* trace = nullptr;
  int steps = 0;

  void LateUpdate() override { trace->push_back("LateUpdate"); }

  // Records what ran, in which frame and phase, for example "frame@1:Routines".
  void Mark(const std::string& what) {
    trace->push_back(what + "@" + std::to_string(Time::frameCount()) + ":" + PhaseName());
  }

  Routine Nested() {
    Mark("nested");
    co_yield nullptr;
    Mark("nested end");
  }

  // Goes through each kind of yield in turn, with a mark after each one to show where it resumed.
  Routine Tour() {
    Mark("start");
    co_yield nullptr;
    Mark("frame");
    co_yield WaitForEndOfFrame{};
    Mark("eof");
    // The nested routine takes its first step at once, still in EndOfFrame of frame 1. Its end in
    // frame 2 resumes this one within the same frame.
    co_yield Nested();
    Mark("after nested");
    co_yield WaitForSeconds{0.5f};
    Mark("seconds");
    bool ready = true;
    // The predicate may capture by reference because ready lives in the coroutine frame, which
    // survives the suspension.
    co_yield WaitUntilRoutine{[&] { return ready; }};
    Mark("until");
  }

  Routine Count() {
    for (;;) {
      ++steps;
      co_yield WaitFrame{};
    }
  }

  Routine Hold(bool* gone) {
    Guard g{gone};
    for (;;) {
      ++steps;  // the component's own memory, while its frame holds it
      co_yield nullptr;
    }
  }
};

// Keeps the lines that name a routine step (drops the LateUpdate ticks).
std::vector<std::string> Steps(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  for (auto& line : trace)
    if (line != "LateUpdate") out.push_back(line);
  return out;
}

TEST_F(RoutineTest, StepsRunInTheirPhasesWithTheFirstInsideStartCoroutine) {
  std::vector<std::string> trace;
  auto* r = GameObject::Create("runner")->AddComponent<Runner>();
  r->trace = &trace;
  RoutineHandle h = r->StartCoroutine(r->Tour());
  EXPECT_EQ(trace, std::vector<std::string>{"start@0:call"});
  Step(1);
  // The end-of-frame step comes after LateUpdate.
  EXPECT_EQ(trace, (std::vector<std::string>{"start@0:call", "frame@1:Routines", "LateUpdate",
                                             "eof@1:EndOfFrame", "nested@1:EndOfFrame"}));
  Step(1);
  // At 1/60 s per frame, 0.5 s is 30 frames: the wait begins in frame 2 and ends in frame 32. The
  // predicate, though already true, lets the routine go on only in frame 33.
  Step(30);
  Step(1);
  EXPECT_EQ(Steps(trace), (std::vector<std::string>{"start@0:call", "frame@1:Routines", "eof@1:EndOfFrame",
                                                    "nested@1:EndOfFrame", "nested end@2:Routines",
                                                    "after nested@2:Routines", "seconds@32:Routines",
                                                    "until@33:Routines"}));
  // A handle stays valid after its routine has ended; only IsRunning changes.
  EXPECT_TRUE(h.IsValid());
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, RoutinesDieWithTheirOwnersDeactivationOrDestruction) {
  std::vector<std::string> trace;
  auto* go = GameObject::Create("runner");
  auto* r = go->AddComponent<Runner>();
  r->trace = &trace;
  RoutineHandle h = r->StartCoroutine(r->Count());
  Step(3);
  // One step inside StartCoroutine plus one for each of three frames.
  EXPECT_EQ(r->steps, 4);
  go->SetActive(false);
  // Deactivation stops the routine at once, without waiting for a frame.
  EXPECT_FALSE(h.IsRunning());
  go->SetActive(true);
  Step(3);
  // Reactivating the object does not bring the stopped routine back.
  EXPECT_EQ(r->steps, 4);

  // Not on an inactive object: an error and nothing started.
  go->SetActive(false);
  RoutineHandle none = r->StartCoroutine(r->Count());
  EXPECT_FALSE(none.IsValid());
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Can't start a routine on 'runner'"));
  go->SetActive(true);

  // Destroying the object, or only the component, stops them as well.
  RoutineHandle again = r->StartCoroutine(r->Count());
  auto* other = GameObject::Create("other")->AddComponent<Runner>();
  other->trace = &trace;
  RoutineHandle second = other->StartCoroutine(other->Count());
  Object::Destroy(go);
  Object::Destroy(other);
  Step();
  EXPECT_FALSE(again.IsRunning());
  EXPECT_FALSE(second.IsRunning());
}

TEST_F(RoutineTest, StopCoroutineStopsOnlyThatOne) {
  std::vector<std::string> trace;
  auto* r = GameObject::Create("runner")->AddComponent<Runner>();
  r->trace = &trace;
  RoutineHandle a = r->StartCoroutine(r->Count());
  RoutineHandle b = r->StartCoroutine(r->Count());
  r->StopCoroutine(a);
  Step(2);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning());
  EXPECT_EQ(r->steps, 4);  // 1 + 1 started, then b alone for two frames
  r->StopAllCoroutines();
  EXPECT_FALSE(b.IsRunning());
}

// Holds a reference across suspensions, so the counter must outlive the routine.
Routine Ticker(int& ticks) {
  for (;;) {
    ++ticks;
    co_yield Timing::WaitForSeconds(0.1f);
  }
}

TEST_F(RoutineTest, GlobalKillAllStopsOnlyItsOwnRoutines) {
  std::vector<std::string> trace;
  auto* r = GameObject::Create("runner")->AddComponent<Runner>();
  r->trace = &trace;
  // Belongs to a component, so the global kill below must neither stop it nor count it.
  RoutineHandle component = r->StartCoroutine(r->Count());
  int t1 = 0, t2 = 0;
  CoroutineHandle g1 = Timing::RunCoroutine(Ticker(t1));
  CoroutineHandle g2 = Timing::RunCoroutine(Ticker(t2));
  EXPECT_TRUE(g1.IsValid() && g1.IsRunning());
  Step(6);
  EXPECT_EQ(t1, 2);  // at once, then after 0.1 s
  EXPECT_EQ(Timing::KillCoroutines(g1), 1);
  // A routine that was already killed is not counted again.
  EXPECT_EQ(Timing::KillCoroutines(g1), 0);
  Step(6);
  EXPECT_EQ(t1, 2);
  // Twelve frames make 0.2 s: the tick at the start plus two more.
  EXPECT_EQ(t2, 3);
  // Without a handle it kills what is left of the global routines, here just g2.
  EXPECT_EQ(Timing::KillCoroutines(), 1);
  Step(12);
  EXPECT_EQ(t2, 3);
  EXPECT_TRUE(g2.IsValid());
  EXPECT_FALSE(g2.IsRunning());
  EXPECT_TRUE(component.IsRunning());
  EXPECT_FALSE(CoroutineHandle().IsValid());
}

Routine Thrower(int& after) {
  co_yield nullptr;
  throw std::runtime_error("routine broke");
  ++after;
}

Routine CatchesNested(std::string& caught) {
  try {
    // The inner exception surfaces at this co_yield, so an ordinary try block around it can catch
    // it.
    co_yield []() -> Routine {
      co_yield nullptr;
      throw std::runtime_error("inner");
    }();
  } catch (const std::runtime_error& e) {
    caught = e.what();
  }
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineWithALogLineOrReachesTheYielder) {
  int after = 0;
  CoroutineHandle h = Timing::RunCoroutine(Thrower(after));
  // The first step ran inside RunCoroutine, so the throw happens here, and it must not escape from
  // Step.
  Step();
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(log->Contains(LogLevel::Exception, "Routine failed: routine broke"));
  std::string caught;
  Timing::RunCoroutine(CatchesNested(caught));
  Step();
  EXPECT_EQ(caught, "inner");
}

TEST_F(RoutineTest, ResetDestroysSuspendedRoutineFramesWithoutResumingThem) {
  std::vector<std::string> trace;
  auto* go = GameObject::Create("runner");
  auto* r = go->AddComponent<Runner>();
  r->trace = &trace;
  std::weak_ptr<Object> alive = go->WeakFromThis();
  bool memberGone = false, globalGone = false;
  r->StartCoroutine(r->Hold(&memberGone));
  int ticks = 0;
  // The pointer and the reference are parameters, not captures: the lambda object is a temporary
  // gone after this statement, while parameters live in the coroutine frame.
  Timing::RunCoroutine([](bool* gone, int& n) -> Routine {
    Guard g{gone};
    for (;;) {
      ++n;
      co_yield nullptr;
    }
  }(&globalGone, ticks));
  Step(2);
  EXPECT_EQ(ticks, 3);
  Runtime::ResetAll();
  EXPECT_TRUE(memberGone);
  EXPECT_TRUE(globalGone);
  // Still 3, so the frame was destroyed without running its loop once more.
  EXPECT_EQ(ticks, 3);
  // The member routine held its component; once its frame is gone nothing keeps the object.
  EXPECT_TRUE(alive.expired());
}

}  // namespace
}  // namespace engine
