#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/tasks.h"
#include "engine/testing/world_test.h"

namespace {

using engine::FramePhase;
using engine::Runtime;
using engine::Time;

std::vector<std::string> seen;
bool hooksInstalled = false;

class PhaseProbe : public engine::Behaviour {
 public:
  void Start() override { seen.push_back("Start"); }
  void FixedUpdate() override { seen.push_back("FixedUpdate"); }
  void Update() override { seen.push_back("Update"); }
  void LateUpdate() override { seen.push_back("LateUpdate"); }
};

class FrameTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    seen.clear();
    if (!hooksInstalled) {
      hooksInstalled = true;
      const char* names[] = {"Clocks",   "FixedSteps", "UpdateTasks", "Start",      "Input",  "Update",
                             "Routines", "Tweens",     "Animation",   "LateUpdate", "Render", "EndOfFrame"};
      for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p) {
        std::string name = std::string("hook:") + names[p];
        Runtime::AddHook(static_cast<FramePhase>(p), [name] { seen.push_back(name); });
      }
    }
  }
};

TEST_F(FrameTest, PhasesRunInOrder) {
  engine::GameObject::Create("probe")->AddComponent<PhaseProbe>();
  seen.clear();
  Runtime::Step(0.02f);  // exactly one fixed step
  std::vector<std::string> expected = {
      "hook:Clocks", "FixedUpdate",     "hook:FixedSteps", "hook:UpdateTasks",
      "Start",       "hook:Start",      "hook:Input",      "Update",
      "hook:Update", "hook:Routines",   "hook:Tweens",     "hook:Animation",
      "LateUpdate",  "hook:LateUpdate", "hook:Render",     "hook:EndOfFrame"};
  // FixedUpdate did not run: Start had not run yet, so the probe was not in the lists.
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(seen, expected);
  seen.clear();
  Runtime::Step(0.02f);
  EXPECT_EQ(seen[1], "FixedUpdate");
}

// A facility with nothing to do keeps its hook's flag false: the frame skips it. A hook added
// by a hook runs in the same frame when its step is still ahead, else from the next frame.
TEST_F(FrameTest, IdleHooksAreSkippedAndHooksAddedMidFrameRunWhenAhead) {
  static engine::WorkFlag work;
  static bool armed = false;
  static bool installed = false;
  static bool listening = false;  // hooks stay for good: quiet outside this test
  listening = true;
  if (!installed) {
    installed = true;
    Runtime::AddHook(
        engine::FrameStep::Render,
        [] { seen.push_back(Runtime::currentPhase() == FramePhase::Render ? "busy:Render" : "busy:?"); },
        &work);
    Runtime::AddHook(engine::FrameStep::WorldUpdate, [] {
      if (!armed) return;
      armed = false;
      Runtime::AddHook(FramePhase::Input, [] {
        if (listening) seen.push_back("added:Input");
      });
      Runtime::AddHook(engine::FrameStep::WorldLateUpdate, [] {
        if (listening) seen.push_back("added:LateUpdate");
      });
    });
  }
  auto has = [](const char* entry) { return std::find(seen.begin(), seen.end(), entry) != seen.end(); };
  work = false;
  Runtime::Step(0.02f);
  EXPECT_FALSE(has("busy:Render"));
  work = true;
  seen.clear();
  Runtime::Step(0.02f);
  EXPECT_TRUE(has("busy:Render"));
  work = false;

  armed = true;
  seen.clear();
  Runtime::Step(0.02f);
  EXPECT_FALSE(has("added:Input"));
  ASSERT_TRUE(has("added:LateUpdate"));
  seen.clear();
  Runtime::Step(0.02f);
  auto input = std::find(seen.begin(), seen.end(), "added:Input");
  auto late = std::find(seen.begin(), seen.end(), "added:LateUpdate");
  ASSERT_NE(input, seen.end());
  EXPECT_LT(input, late);
  EXPECT_LT(std::find(seen.begin(), seen.end(), "hook:Input"), input);  // after the earlier hooks of its step
  listening = false;
}

// A hook that gives a later hook work, or takes it away, is heeded in the same frame; a hook
// given work behind the walk runs from the next frame.
TEST_F(FrameTest, WorkFlagsChangedByAHookAreHeededFromTheWalksPlace) {
  static engine::WorkFlag early, late;  // an Input hook and a Render hook
  static std::function<void()> fromUpdate;
  static bool installed = false;
  if (!installed) {
    installed = true;
    Runtime::AddHook(
        FramePhase::Input, [] { seen.push_back("early"); }, &early);
    Runtime::AddHook(engine::FrameStep::WorldUpdate, [] {
      if (fromUpdate) fromUpdate();
    });
    Runtime::AddHook(
        engine::FrameStep::Render, [] { seen.push_back("late"); }, &late);
  }
  auto ran = [] {
    std::vector<std::string> r;
    for (const std::string& s : seen)
      if (s == "early" || s == "late") r.push_back(s);
    seen.clear();
    return r;
  };
  struct Case {
    const char* name;
    bool early, late;                        // before the frame
    std::function<void()> update;            // what the Update hook does
    std::vector<std::string> first, second;  // what ran in that frame and the next
  };
  const std::vector<Case> cases = {
      {"wakes a later hook", false, false, [] { late = true; }, {"late"}, {"late"}},
      {"puts a later hook to sleep", false, true, [] { late = false; }, {}, {}},
      {"wakes an earlier hook", false, false, [] { early = true; }, {}, {"early"}},
      {"flips a later hook twice",
       false,
       true,
       [] {
         late = false;
         late = true;
       },
       {"late"},
       {"late"}},
      {"puts both to sleep",
       true,
       true,
       [] {
         early = false;
         late = false;
       },
       {"early"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    early = c.early;
    late = c.late;
    fromUpdate = c.update;
    seen.clear();
    Runtime::Step(0.02f);
    EXPECT_EQ(ran(), c.first);
    fromUpdate = nullptr;
    Runtime::Step(0.02f);
    EXPECT_EQ(ran(), c.second);
  }
  early = false;
  late = false;
}

// An idle fixed hook is skipped, while fixed time goes on as before; it runs again once its
// facility has work.
TEST_F(FrameTest, IdleFixedHooksAreSkippedWhileFixedTimeAdvances) {
  static engine::WorkFlag work;
  static int steps = 0;
  static bool installed = false;
  if (!installed) {
    installed = true;
    Runtime::AddFixedHook(
        engine::FixedPhase::Physics, [] { ++steps; }, &work);
  }
  work = false;
  steps = 0;
  const float before = Time::fixedTime();
  Runtime::Step(0.04f);  // two fixed steps
  EXPECT_EQ(steps, 0);
  EXPECT_NEAR(Time::fixedTime() - before, 0.04f, 1e-5f);
  work = true;
  Runtime::Step(0.04f);
  EXPECT_EQ(steps, 2);
  work = false;
}

// While every fixed hook is idle a fixed step calls none; work given from a frame hook, from
// between frames or from an earlier fixed hook is heeded at the next fixed hook it concerns.
TEST_F(FrameTest, FixedHooksGivenWorkRunFromTheNextFixedHook) {
  static engine::WorkFlag early, late;  // a FixedUpdate hook and a Physics hook
  static std::function<void()> fromEarly, fromUpdate;
  static std::vector<std::string> ran;
  static bool installed = false;
  if (!installed) {
    installed = true;
    Runtime::AddFixedHook(
        engine::FixedPhase::FixedUpdate,
        [] {
          ran.push_back("early");
          if (fromEarly) fromEarly();
        },
        &early);
    Runtime::AddFixedHook(
        engine::FixedPhase::Physics, [] { ran.push_back("late"); }, &late);
    Runtime::AddHook(engine::FrameStep::WorldUpdate, [] {
      if (fromUpdate) fromUpdate();
    });
  }
  auto frame = [] {  // one fixed step each
    ran.clear();
    Runtime::Step(0.02f);
    return ran;
  };
  using V = std::vector<std::string>;
  early = late = false;
  EXPECT_EQ(frame(), V{});
  // From between frames.
  late = true;
  EXPECT_EQ(frame(), V{"late"});
  late = false;
  EXPECT_EQ(frame(), V{});
  // From a frame hook: the next frame's fixed step.
  fromUpdate = [] { early = true; };
  EXPECT_EQ(frame(), V{});
  fromUpdate = nullptr;
  EXPECT_EQ(frame(), V{"early"});
  // From an earlier fixed hook: the same fixed step.
  fromEarly = [] { late = true; };
  EXPECT_EQ(frame(), (V{"early", "late"}));
  fromEarly = nullptr;
  early = late = false;
  EXPECT_EQ(frame(), V{});
}

TEST_F(FrameTest, TimeScaleZeroStopsScaledTimeOnly) {
  Step(60);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
  EXPECT_EQ(Time::frameCount(), 60);
  Time::SetTimeScale(0.f);
  Step(60);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
  EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-4f);
  EXPECT_EQ(Time::deltaTime(), 0.f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.f / 60.f, 1e-6f);
}

TEST_F(FrameTest, FixedStepsFollowScaledTime) {
  engine::GameObject::Create("probe")->AddComponent<PhaseProbe>();
  Step(1);
  seen.clear();
  Step(60);  // one second: 50 steps of 0.02 s
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "FixedUpdate"), 50);
}

// Work given to an idle facility from a behaviour's Update, one kind at a time: done where it
// always is, the same frame or the next. Each facility's hook is skipped only while it has none.
std::vector<std::string> done;
int givenIn = 0;

std::string Mark(const std::string& what) {
  const char* names[] = {"Clocks",   "FixedSteps", "UpdateTasks", "Start",      "Input",  "Update",
                         "Routines", "Tweens",     "Animation",   "LateUpdate", "Render", "EndOfFrame"};
  const int phase = static_cast<int>(Runtime::currentPhase());
  return what + " +" + std::to_string(Time::frameCount() - givenIn) + " " +
         (phase < static_cast<int>(FramePhase::Count) ? names[phase] : "between frames");
}

class Giver : public engine::Behaviour {
 public:
  std::function<void(Giver*)> give;
  std::vector<engine::Task<>> tasks;

  void Update() override {
    if (!give) return;
    givenIn = Time::frameCount();
    auto g = std::move(give);
    give = nullptr;
    g(this);
  }
  engine::Routine NextFrame() {
    co_yield nullptr;
    done.push_back(Mark("routine"));
  }
  engine::Routine AtEndOfFrame() {
    co_yield engine::WaitForEndOfFrame{};
    done.push_back(Mark("routine"));
  }
};

class Marker : public engine::Behaviour {
 public:
  void Start() override { done.push_back(Mark("Start")); }
  void OnDestroy() override { done.push_back(Mark("OnDestroy")); }
};

engine::Task<> AfterWait(engine::Task<> wait) {
  co_await wait;
  done.push_back(Mark("wait"));
}

TEST_F(FrameTest, WorkGivenToAnIdleFacilityMidFrameIsDoneInItsUsualPlace) {
  struct Case {
    const char* name;
    std::function<void(Giver*, engine::GameObject* other)> give;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"destroy",
       [](Giver*, engine::GameObject* other) { engine::Object::Destroy(other); },
       {"OnDestroy +0 EndOfFrame"}},
      {"start",
       [](Giver*, engine::GameObject*) { engine::GameObject::Create("new")->AddComponent<Marker>(); },
       {"Start +1 Start"}},
      {"routine",
       [](Giver* g, engine::GameObject*) { g->StartCoroutine(g->NextFrame()); },
       {"routine +1 Routines"}},
      {"routine to the end of the frame",
       [](Giver* g, engine::GameObject*) { g->StartCoroutine(g->AtEndOfFrame()); },
       {"routine +0 EndOfFrame"}},
      {"end-of-frame wait",
       [](Giver* g, engine::GameObject*) {
         g->tasks.push_back(AfterWait(engine::Tasks::WaitForEndOfFrame()));
       },
       {"wait +0 EndOfFrame"}},
      {"fixed wait",
       [](Giver* g, engine::GameObject*) {
         g->tasks.push_back(
             AfterWait(engine::Tasks::WaitUntil([] { return true; }, {}, engine::WaitTiming::FixedUpdate)));
       },
       {"wait +1 FixedSteps"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Giver* giver = engine::GameObject::Create("giver")->AddComponent<Giver>();
    engine::GameObject* other = engine::GameObject::Create("other");
    other->AddComponent<Marker>();
    engine::Ref<engine::GameObject> otherLeft = other;
    Runtime::StepFrames(3, 0.02f);  // one fixed step a frame; nothing left queued
    ASSERT_EQ(engine::Tasks::PendingWaitCount(), 0);
    done.clear();
    giver->give = [&c, other](Giver* g) { c.give(g, other); };
    Runtime::StepFrames(3, 0.02f);
    EXPECT_EQ(done, c.expected);
    engine::Object::Destroy(giver->gameObject());
    if (otherLeft) engine::Object::Destroy(otherLeft.get());
    Runtime::Step(0.02f);
  }
}

}  // namespace
