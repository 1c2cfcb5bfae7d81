/*
 * Checks in which frame the waiting steps end, what cancellation does to them, and which branch
 * the checking steps start. Most cases sit in tables whose entries build a step with the helpers
 * of WaitingTest; one test body then runs each entry and compares its task, flags and start
 * counts. The root is active from SetUp on, and time is counted in frames through Step(). The last
 * group drives a counter from outside while its run waits, and ties the end of that run to physics
 * steps. Several tests close by requiring a log without errors.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/time.h"
#include "engine/core/object.h"
#include "framework/services/service.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"
#include "scripting/conditions/basic_conditions.h"
#include "scripting/waiting/check_steps.h"
#include "scripting/waiting/update_number_action.h"
#include "scripting/waiting/wait_steps.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {

namespace {

using engine::CancellationTokenSource;
using engine::LogLevel;
using engine::TaskStatus;
using engine::Vector3;
using namespace scripting;

// Gives a fixed answer and counts the questions, so a test can tell how often a step polls it and
// when it is passed over.
class CountingCondition : public VisualCondition {
 public:
  bool value = false;
  int checks = 0;
  bool Check() override {
    ++checks;
    return value;
  }
};

// Helpers are public so that the case tables can build their steps.
class WaitingTest : public StepTest {
 public:
  // The root is woken before any step is made, so a step initialises as soon as it is added,
  // before the test has filled in its fields.
  void SetUp() override {
    StepTest::SetUp();
    Wake();
    // The recorder belongs to the fixture and lists the sounds in played. A test that needs the
    // service gone resets the locator itself.
    framework::ServiceLocator::Register<framework::IAudioService>(&audio);
  }

  // Each call makes a new object directly under the root. Names may repeat, because the tests keep
  // the pointers and do not search by name.
  template <typename T>
  T* Make(const std::string& name = "Step") {
    return Node(name)->AddComponent<T>();
  }
  CountingCondition* Condition(bool value) {
    auto* c = Make<CountingCondition>("Condition");
    c->value = value;
    return c;
  }
  // Without frames to wait for, the step ends inside Execute, so a check step that runs it as its
  // branch can end inside the call too.
  FrameStep* Instant(const std::string& name = "Branch") {
    auto* s = Make<FrameStep>(name);
    s->frames = 0;
    return s;
  }

  framework::testing::RecordingAudio audio;
};

// Takes base pointers so that a braced list of derived conditions converts by itself; each pointer
// then becomes a Ref.
std::vector<engine::Ref<VisualCondition>> Conditions(std::vector<VisualCondition*> items) {
  return {items.begin(), items.end()};
}

// The table is static while steps need a live world, so a case holds a function that builds its
// step when its turn comes.
struct TimingCase {
  const char* name;
  std::function<VisualAction*(WaitingTest&)> build;
  int endsAfter;  // frames after the call; 0: inside the call; -1: never by itself
};

// A condition that already holds still costs one frame. An empty list counts as met for
// WaitAllConditionCompleted but never for WaitAnyCondition. A touch condition that is not set does
// not block, while one that answers false does.
const TimingCase kTiming[] = {
    {"WaitCondition already true",
     [](WaitingTest& t) {
       auto* s = t.Make<WaitCondition>();
       s->condition = t.Condition(true);
       return s;
     },
     1},
    {"WaitCondition false",
     [](WaitingTest& t) {
       auto* s = t.Make<WaitCondition>();
       s->condition = t.Condition(false);
       return s;
     },
     -1},
    {"ContinueWhenGameObjectActive already so",
     [](WaitingTest& t) {
       auto* s = t.Make<ContinueWhenGameObjectActive>();
       s->gameObjectToCheck = t.Make<AlwaysTrue>("Object")->gameObject();
       s->targetStatusOfGameObject = true;
       return s;
     },
     1},
    {"ContinueWhenGameObjectActive not so",
     [](WaitingTest& t) {
       auto* s = t.Make<ContinueWhenGameObjectActive>();
       s->gameObjectToCheck = t.Make<AlwaysTrue>("Object")->gameObject();
       s->targetStatusOfGameObject = false;
       return s;
     },
     -1},
    {"WaitAllConditionCompleted empty", [](WaitingTest& t) { return t.Make<WaitAllConditionCompleted>(); },
     1},
    {"WaitAllConditionCompleted all true",
     [](WaitingTest& t) {
       auto* s = t.Make<WaitAllConditionCompleted>();
       s->condition = Conditions({t.Condition(true), t.Condition(true)});
       return s;
     },
     1},
    {"WaitAllConditionCompleted one false",
     [](WaitingTest& t) {
       auto* s = t.Make<WaitAllConditionCompleted>();
       s->condition = Conditions({t.Condition(true), t.Condition(false)});
       return s;
     },
     -1},
    {"WaitAnyCondition empty", [](WaitingTest& t) { return t.Make<WaitAnyCondition>(); }, -1},
    {"WaitAnyCondition one true, no touch",
     [](WaitingTest& t) {
       auto* s = t.Make<WaitAnyCondition>();
       s->condition = Conditions({t.Condition(false), t.Condition(true)});
       return s;
     },
     1},
    {"WaitAnyCondition one true, touch true",
     [](WaitingTest& t) {
       auto* s = t.Make<WaitAnyCondition>();
       s->condition = Conditions({t.Condition(true)});
       s->touchCondition = t.Condition(true);
       return s;
     },
     1},
    {"WaitAnyCondition one true, touch false",
     [](WaitingTest& t) {
       auto* s = t.Make<WaitAnyCondition>();
       s->condition = Conditions({t.Condition(true)});
       s->touchCondition = t.Condition(false);
       return s;
     },
     -1},
    {"WaitMs 90 ms",
     [](WaitingTest& t) {
       auto* s = t.Make<WaitMs>();
       s->ms = 90;
       return s;
     },
     6},  // 5.4 frames of 1/60 s
    {"CheckGameObjectActive without branches",
     [](WaitingTest& t) {
       auto* s = t.Make<CheckGameObjectActive>();
       s->gameObjectToCheck = t.Make<AlwaysTrue>("Object")->gameObject();
       return s;
     },
     0},
};

TEST_F(WaitingTest, FrameTiming) {
  // The cases share one world and the steps of earlier ones stay in it, so each turn looks only at
  // its own step and task.
  for (const TimingCase& c : kTiming) {
    SCOPED_TRACE(c.name);
    VisualAction* step = c.build(*this);
    Task<> run = step->Execute({});
    if (c.endsAfter == 0) {
      EXPECT_TRUE(run.IsCompletedSuccessfully());
      continue;
    }
    EXPECT_FALSE(run.IsCompleted());  // never inside the call
    if (c.endsAfter < 0) {
      // Thirty frames stand for "never": far more than the longest case that ends, which takes
      // six.
      Step(30);
      EXPECT_FALSE(run.IsCompleted());
      continue;
    }
    // Tests both sides of the limit. For the 90 ms wait, five frames leave the run open and the
    // sixth ends it. For a case of one frame this call asks for zero frames.
    Step(c.endsAfter - 1);
    EXPECT_FALSE(run.IsCompleted());
    Step();
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_TRUE(step->Completed());
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(WaitingTest, WaitMsFollowsScaledTime) {
  auto* wait = Make<WaitMs>();
  wait->ms = 100;
  // With time stopped, sixty frames add nothing to the wait, although at 1/60 s each they would
  // make a full second.
  engine::Time::SetTimeScale(0.f);
  Task<> run = wait->Execute({});
  Step(60);
  EXPECT_FALSE(run.IsCompleted());
  // The scale is global, so this both lets the wait go on and puts the value back for later tests.
  engine::Time::SetTimeScale(1.f);
  // 100 ms are six frames of 1/60 s; the limit of eight leaves room for rounding.
  EXPECT_TRUE(StepUntil([&] { return run.IsCompleted(); }, 8));
}

struct CancelCase {
  const char* name;
  bool playsSound;  // a WaitMsPlaySound, else a WaitMs
  bool cancel;
  TaskStatus expected;
  std::vector<std::string> played;
};

// The two steps treat the same cancellation differently. WaitMs takes it as an early end and
// counts as completed, while WaitMsPlaySound passes it on, stays uncompleted and plays nothing.
const CancelCase kCancels[] = {
    {"WaitMs cancelled half-way", false, true, TaskStatus::Succeeded, {}},
    {"WaitMsPlaySound cancelled half-way", true, true, TaskStatus::Canceled, {}},
    {"WaitMsPlaySound to the end", true, false, TaskStatus::Succeeded, {"pop"}},
};

TEST_F(WaitingTest, CancellationOfTimedWaits) {
  for (const CancelCase& c : kCancels) {
    SCOPED_TRACE(c.name);
    // The recorder is shared by all cases, so sounds of an earlier one must not be counted here.
    audio.played.clear();
    VisualAction* step;
    if (c.playsSound) {
      auto* s = Make<WaitMsPlaySound>();
      s->ms = 200;
      s->soundFx = "pop";
      step = s;
    } else {
      auto* s = Make<WaitMs>();
      s->ms = 200;
      step = s;
    }
    CancellationTokenSource source;
    Task<> run = step->Execute(source.Token());
    // 200 ms are twelve frames of 1/60 s, so this is half-way. The fourteen frames below make
    // twenty in all, enough for an uncancelled wait to end.
    Step(6);
    EXPECT_TRUE(audio.played.empty());  // the sound comes after the wait
    if (c.cancel) source.Cancel();
    Step(14);
    EXPECT_EQ(run.Status(), c.expected);
    EXPECT_EQ(step->Completed(), c.expected == TaskStatus::Succeeded);
    EXPECT_EQ(audio.played, c.played);
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(WaitingTest, WaitMsPlaySoundWithoutAudioServiceReportsAndGoesOn) {
  // Drops the recorder that SetUp registered, so the step finds no audio service when its wait is
  // over.
  framework::ServiceLocator::Reset();
  auto* s = Make<WaitMsPlaySound>("Ding");
  s->soundFx = "ding";
  Task<> run = s->Execute({});
  Step(2);
  // The missing service costs an error line but not the run, so a sequence that waits for this
  // step would go on.
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(
      log->Contains(LogLevel::Error, "WaitMsPlaySound on \"Ding\": no audio service to play \"ding\""));
}

TEST_F(WaitingTest, ConditionWaitsRunTheirActionAndPassItsEndOn) {
  auto* all = Make<WaitAllConditionCompleted>();
  auto* action = Make<FrameStep>("Action");
  action->frames = 2;
  all->action = action;
  Task<> run = all->Execute({});
  // The condition list is empty and so is met at the first test, one frame after the call, which
  // starts the action.
  Step();
  EXPECT_EQ(action->starts, 1);
  EXPECT_FALSE(run.IsCompleted());
  // The action needs two frames of its own, and the task of the wait ends only together with it.
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());

  auto* any = Make<WaitAnyCondition>();
  any->condition = Conditions({Condition(true)});
  auto* failing = Make<FrameStep>("Failing");
  failing->end = End::Fail;
  any->action = failing;
  Task<> failed = any->Execute({});
  // The first frame meets the condition and a later one ends the action with its exception. The
  // wait awaits the action, so the failure becomes its own.
  Step(3);
  EXPECT_TRUE(failed.IsFaulted());

  // The touch condition is asked only behind each condition that holds.
  auto* gated = Make<WaitAnyCondition>();
  CountingCondition* touch = Condition(false);
  gated->condition = Conditions({Condition(false), Condition(true), Condition(true)});
  gated->touchCondition = touch;
  CancellationTokenSource source;
  Task<> waiting = gated->Execute(source.Token());
  Step(3);
  // Two of the three conditions hold and each leads to one question per frame: 2 times 3 frames
  // gives 6. The refusal after the second condition does not stop the third from being tried, and
  // no test is made inside Execute.
  EXPECT_EQ(touch->checks, 6);
  source.Cancel();
  Step();
  EXPECT_TRUE(waiting.IsCanceled());
  EXPECT_FALSE(gated->Completed());

  // The list was empty until now, so the size of 1 comes from this call alone.
  all->AddCondition(Condition(true));
  EXPECT_EQ(all->condition.size(), 1u);
}

// The test supplies both branch steps, and a builder may leave one unconnected. The start counts
// include starts made by the builder itself.
struct CheckCase {
  const char* name;
  std::function<VisualAction*(WaitingTest&, FrameStep* success, FrameStep* failure)> build;
  int successStarts;
  int failureStarts;
};

const CheckCase kChecks[] = {
    {"CheckActionComplete: completed, not false",
     [](WaitingTest& t, FrameStep* yes, FrameStep*) {
       auto* s = t.Make<CheckActionComplete>();
       s->completedAction = t.Instant("Done");
       s->completedAction->Execute({}).Forget();
       s->executedAction = yes;
       return s;
     },
     1, 0},
    {"CheckActionComplete: completed, not true",
     [](WaitingTest& t, FrameStep* yes, FrameStep*) {
       auto* s = t.Make<CheckActionComplete>();
       s->completedAction = t.Instant("Done");
       s->completedAction->Execute({}).Forget();
       s->executedAction = yes;
       s->not_ = true;
       return s;
     },
     0, 0},
    {"CheckActionComplete: not completed, not true",
     [](WaitingTest& t, FrameStep* yes, FrameStep*) {
       auto* s = t.Make<CheckActionComplete>();
       s->completedAction = t.Instant("Never run");
       s->executedAction = yes;
       s->not_ = true;
       return s;
     },
     1, 0},
    {"CheckGameObjectActive: success",
     [](WaitingTest& t, FrameStep* yes, FrameStep* no) {
       auto* s = t.Make<CheckGameObjectActive>();
       s->gameObjectToCheck = t.Instant("Object")->gameObject();
       s->targetStatusOfGameObject = true;
       s->executedActionWhenSuccess = yes;
       s->executedActionWhenFailure = no;
       return s;
     },
     1, 0},
    {"CheckGameObjectActive: failure",
     [](WaitingTest& t, FrameStep* yes, FrameStep* no) {
       auto* s = t.Make<CheckGameObjectActive>();
       s->gameObjectToCheck = t.Instant("Object")->gameObject();
       s->executedActionWhenSuccess = yes;
       s->executedActionWhenFailure = no;
       return s;
     },
     0, 1},
    {"CheckGameObjectActive: success step still executing",
     [](WaitingTest& t, FrameStep* yes, FrameStep* no) {
       auto* s = t.Make<CheckGameObjectActive>();
       s->gameObjectToCheck = t.Instant("Object")->gameObject();
       s->targetStatusOfGameObject = true;
       yes->frames = 100;
       yes->Execute({}).Forget();  // the earlier start
       s->executedActionWhenSuccess = yes;
       s->executedActionWhenFailure = no;
       return s;
     },
     1, 0},
    {"CheckTwoObjectSamePosition: 0.05 apart",
     [](WaitingTest& t, FrameStep* yes, FrameStep* no) {
       auto* s = t.Make<CheckTwoObjectSamePosition>();
       s->firstTransform = t.Instant("A")->transform();
       s->secondTransform = t.Instant("B")->transform();
       s->secondTransform->SetPosition({0.f, 0.f, 0.05f});
       s->executedActionWhenSuccess = yes;
       s->executedActionWhenFailure = no;
       return s;
     },
     1, 0},
    {"CheckTwoObjectSamePosition: exactly 0.1 apart",
     [](WaitingTest& t, FrameStep* yes, FrameStep* no) {
       auto* s = t.Make<CheckTwoObjectSamePosition>();
       s->firstTransform = t.Instant("A")->transform();
       s->secondTransform = t.Instant("B")->transform();
       s->secondTransform->SetPosition({0.1f, 0.f, 0.f});
       s->executedActionWhenSuccess = yes;
       s->executedActionWhenFailure = no;
       return s;
     },
     0, 1},
    {"CheckTwoObjectSamePosition: failure branch empty",
     [](WaitingTest& t, FrameStep* yes, FrameStep*) {
       auto* s = t.Make<CheckTwoObjectSamePosition>();
       s->firstTransform = t.Instant("A")->transform();
       s->secondTransform = t.Instant("B")->transform();
       s->secondTransform->SetPosition({3.f, 0.f, 0.f});
       s->executedActionWhenSuccess = yes;
       return s;
     },
     0, 0},
};

TEST_F(WaitingTest, CheckStepsBranchOnce) {
  for (const CheckCase& c : kChecks) {
    SCOPED_TRACE(c.name);
    FrameStep* success = Instant("Success");
    FrameStep* failure = Instant("Failure");
    // Building comes before the run under test, and some builders already execute a step here to
    // prepare its state.
    VisualAction* check = c.build(*this, success, failure);
    Task<> run = check->Execute({});
    EXPECT_TRUE(run.IsCompletedSuccessfully());  // the branches here end without waiting
    EXPECT_EQ(success->starts, c.successStarts);
    EXPECT_EQ(failure->starts, c.failureStarts);
  }
  EXPECT_EQ(Problems(), 0);
}

// Adds a counter that goes from 0 to 3 and starts player steps at 1 and at 3. Those steps stay
// open until a test sets done, so overlapping starts can be seen.
class UpdateNumberTest : public WaitingTest {
 protected:
  void SetUp() override {
    WaitingTest::SetUp();
    counter = Make<UpdateNumberAction>("Counter");
    counter->initialNumber = 0;
    counter->maxNumber = 3;
    one = Make<PlayerStep>("One");
    three = Make<PlayerStep>("Three");
    // Number 3 has two entries, one of them without a step. Reaching it must start the real step
    // and pass over the empty entry without an error.
    counter->updateNumberEvents = {{1, one}, {3, three}, {3, nullptr}};
  }
  // Steps frame by frame until the run ends; true when it ended in the first frame that had a
  // physics step, with no physics step before it.
  bool EndsAtNextPhysicsStep(const Task<>& run) {
    for (int i = 0; i < 10; ++i) {
      // A frame need not contain a physics step. The fixed time moves only when one was made, so
      // comparing it around Step() tells the two kinds of frame apart.
      const float before = engine::Time::fixedTime();
      Step();
      const bool stepped = engine::Time::fixedTime() > before;
      if (run.IsCompleted()) return stepped;
      // A physics step has passed and the run is still open, so it missed the first one.
      if (stepped) return false;
    }
    return false;
  }

  UpdateNumberAction* counter = nullptr;
  PlayerStep* one = nullptr;
  PlayerStep* three = nullptr;
};

TEST_F(UpdateNumberTest, CountsToItsMaximumStartingTheStepsOfEachNumber) {
  CancellationTokenSource source;
  Task<> run = counter->Execute(source.Token());
  // The four calls take the count through 1, 2, 1 and 3, so the step of 1 starts twice and that of
  // 3 once.
  counter->IncreaseCurrentNumber(1);
  EXPECT_EQ(one->starts, 1);
  counter->IncreaseCurrentNumber(1);
  counter->DecreaseCurrentNumber(1);  // back to 1: its step starts again, even while it runs
  EXPECT_EQ(one->starts, 2);
  counter->IncreaseCurrentNumber(2);
  // Only increases are written, each as its own line.
  std::vector<std::string> lines;
  // Keeps the Info lines alone, so the comparison covers the exact texts and their order.
  for (const auto& line : log->lines)
    if (line.level == LogLevel::Info) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"increase 1", "increase 1", "increase 2"}));
  EXPECT_EQ(three->starts, 1);
  EXPECT_EQ(counter->currentNumber, 3);
  // The maximum is reached, but the run notices it only in a physics step and not inside the call
  // that raised the count.
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_TRUE(EndsAtNextPhysicsStep(run));
  EXPECT_TRUE(run.IsCompletedSuccessfully());

  // The started steps run on the run's token: cancelled, they no longer hear the player.
  source.Cancel();
  // These frames let the cancelled waits end before done is set, so the flags cannot be seen by a
  // wait that is still open.
  Step(2);
  one->done = three->done = true;
  Step(2);
  // Three runs were open, two of One and one of Three, and none of them may get as far as its end
  // count.
  EXPECT_EQ(one->ends + three->ends, 0);

  // Completion stays: a later run resets the count and still ends at the first physics step.
  counter->currentNumber = 42;
  Task<> again = counter->Execute({});
  EXPECT_EQ(counter->currentNumber, 0);
  EXPECT_TRUE(EndsAtNextPhysicsStep(again));
  EXPECT_EQ(Problems(), 0);
}

TEST_F(UpdateNumberTest, EventsBeforeAnyRunUseAnEmptyToken) {
  // Without a run there is no run token to pass on. The step still has to start, wait and react to
  // the player.
  counter->IncreaseCurrentNumber(1);
  EXPECT_EQ(one->starts, 1);
  Step(3);
  one->done = true;
  Step();
  EXPECT_EQ(one->ends, 1);
}

TEST_F(UpdateNumberTest, CopiesPointAtTheirOwnSteps) {
  GameObject* level = GameObject::Create("Template");
  // The template stays inactive, so its steps are not started up; it serves only as the source of
  // the copy.
  level->SetActive(false);
  GameObject* counterObject = GameObject::Create("Counter");
  counterObject->transform()->SetParent(level->transform());
  auto* original = counterObject->AddComponent<UpdateNumberAction>();
  GameObject* stepObject = GameObject::Create("One");
  stepObject->transform()->SetParent(level->transform());
  auto* step = stepObject->AddComponent<PlayerStep>();
  // The reference sits inside a struct in a list and points to a sibling in the same tree, so
  // copying has to reach into the list to redirect it.
  original->updateNumberEvents = {{1, step}};

  GameObject* copy = engine::Object::Instantiate(level);
  auto* copied = copy->transform()->Find("Counter")->gameObject()->GetComponent<UpdateNumberAction>();
  auto* copiedStep = copy->transform()->Find("One")->gameObject()->GetComponent<PlayerStep>();
  ASSERT_EQ(copied->updateNumberEvents.size(), 1u);
  EXPECT_EQ(copied->updateNumberEvents[0].numberTriggerEvent, 1);
  // If the pointer were taken over unchanged, the copy's counter would start the step of the
  // template.
  EXPECT_EQ(copied->updateNumberEvents[0].actionTrigger.get(), copiedStep);
}

}  // namespace
}  // namespace scripting_test
