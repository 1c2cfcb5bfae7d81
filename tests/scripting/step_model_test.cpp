/*
 * Checks how a step moves through entry, execution and exit, and how timelines, sequences and
 * starters pass its end on. Each test builds steps with the helpers of StepTest, starts them
 * through Execute, Play or StartAction, and moves frames on with Step(). The returned task, the
 * step's two flags and the recorded events are then compared. These can disagree: a cancelled or
 * failed run has an ended task while the step still reads as executing.
 */
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/core/object.h"
#include "scripting/control_flow/sequence.h"
#include "scripting/core/call_function_visual_action.h"
#include "scripting/core/start_visual_action.h"
#include "scripting/core/timeline.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {
namespace {

using engine::CancellationTokenSource;
using engine::LogLevel;
using engine::Object;
using engine::TaskStatus;
using scripting::CallFunctionVisualAction;
using scripting::Sequence;
using scripting::StartVisualAction;
using scripting::Timeline;
using scripting::TimelineReset;
using scripting::VisualAction;

// The source is gone once this returns, so the token has to carry the cancelled state by itself.
CancellationToken Cancelled() {
  CancellationTokenSource source;
  source.Cancel();
  return source.Token();
}

class StepModelTest : public StepTest {
 protected:
  // Records the step's entry and exit events in `events`.
  void Watch(VisualAction* step) {
    // Both listeners append to one shared list, so a test clears it before it watches another step
    // or starts a new phase.
    step->onEnter.AddListener([this] { events.push_back("enter"); });
    step->onExit.AddListener([this] { events.push_back("exit"); });
  }
  std::vector<std::string> events;
};

TEST_F(StepModelTest, FlagsAndEventsFollowEachRun) {
  Wake();
  auto* instant = Add<FrameStep>("Instant");
  // With zero frames the loop in OnExecuting has no turn, so the work never reaches a co_await.
  instant->frames = 0;
  EXPECT_FALSE(instant->Completed());
  EXPECT_FALSE(instant->IsExecuting());
  Watch(instant);
  Task<> run = instant->Execute({});
  // A step that never waits runs from entry to exit inside the call.
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(instant->Completed());
  EXPECT_FALSE(instant->IsExecuting());
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));

  // A waiting step run with a cancelled token enters, then ends cancelled at its first wait.
  events.clear();
  auto* waiting = Add<FrameStep>("Waiting");
  Watch(waiting);
  run = waiting->Execute(Cancelled());
  // The task is still open although the token was cancelled beforehand: the wait reports the
  // cancellation on the next frame, not inside the call.
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_TRUE(waiting->IsExecuting());
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(waiting->Completed());
  // Cancellation skips the exit. The flag stays set and onExit is not raised, so whoever polls
  // IsExecuting sees a running step.
  EXPECT_TRUE(waiting->IsExecuting());
  EXPECT_EQ(events, (std::vector<std::string>{"enter"}));

  // The next normal run makes it whole again.
  run = waiting->Execute({});
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(waiting->Completed());
  EXPECT_FALSE(waiting->IsExecuting());

  // Reset does what entry does, onEnter included.
  events.clear();
  // The step waits one frame when it runs, so a task that is finished at once shows that OnReset
  // does not do the work. The step then reads as executing with nothing under way.
  EXPECT_TRUE(waiting->Reset({}).IsCompletedSuccessfully());
  EXPECT_FALSE(waiting->Completed());
  EXPECT_TRUE(waiting->IsExecuting());
  EXPECT_EQ(events, (std::vector<std::string>{"enter"}));
}

TEST_F(StepModelTest, StepThatNeverWaitsIgnoresACancelledToken) {
  Wake();
  auto* call = Add<CallFunctionVisualAction>("Call");
  int raised = 0;
  call->functions.AddListener([&] { ++raised; });
  // The token matters only where something waits on it. Here the listeners are called inside
  // Execute and the run counts as complete.
  Task<> run = call->Execute(Cancelled());
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(call->Completed());
}

TEST_F(StepModelTest, ChildActionsAreTheFirstStepOfEachSelfActiveChild) {
  // The owner's tree is never activated: only the children's own flags count.
  auto* owner = Add<FrameStep>("Owner");
  GameObject* o = owner->gameObject();
  auto* a = Add<FrameStep>("A", o);
  // Only two results may come from this tree. The grandchild lies too deep, B is switched off by
  // its own flag, C has no step, and D gives the first of its two in the order they were added.
  Add<FrameStep>("Grandchild", a->gameObject());
  Add<FrameStep>("B", o)->gameObject()->SetActive(false);
  Node("C", o);
  GameObject* d = Node("D", o);
  auto* dFirst = d->AddComponent<PlayerStep>();
  d->AddComponent<FrameStep>();

  auto children = owner->GetAllChildActions();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0].get(), a);
  EXPECT_EQ(children[1].get(), dFirst);
}

TEST_F(StepModelTest, DestroyingAStepRemovesEveryListener) {
  Wake();
  auto* step = Add<FrameStep>("Step");
  GameObject* other = Node("Other");
  // Persistent and run-time listeners are attached to both events, so that the counts below cover
  // both kinds.
  ASSERT_TRUE(step->onEnter.AddPersistentListener(other, "SetActive", false));
  ASSERT_TRUE(step->onExit.AddPersistentListener(other, "SetActive", true));
  Watch(step);
  auto held = step->SharedFromThis();  // as a running task of its own would; else it is freed
  Object::Destroy(step);
  Step();
  EXPECT_EQ(step->onEnter.GetPersistentEventCount(), 0);
  EXPECT_EQ(step->onExit.GetPersistentEventCount(), 0);
  EXPECT_EQ(step->onEnter.GetListenerCount(), 0);
  EXPECT_EQ(step->onExit.GetListenerCount(), 0);
}

// Finishes the base initialisation, records that, and then throws, so the failure comes from the
// derived part alone.
class FailingInit : public FrameStep {
 public:
  bool prepared = false;

 protected:
  Task<> OnInitializing() override {
    co_await VisualAction::OnInitializing();
    prepared = true;
    throw std::runtime_error("no area");
  }
};

TEST_F(StepModelTest, InitialisationFailureIsLoggedAndTheStepStays) {
  Wake();
  auto* step = Add<FailingInit>("Step");
  // The root is already active, so initialisation ran inside Add and no frame has to pass before
  // this check.
  EXPECT_TRUE(step->prepared);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "no area"));
  step->frames = 0;
  // The failure went to the log and not to the caller of Add, and the step can still be run.
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
}

TEST_F(StepModelTest, CancelledTimelineStillEntersItsRootAndStaysCancelled) {
  auto* timeline = root->AddComponent<Timeline>();
  auto* sequence = Add<Sequence>("Root");
  auto* child = Add<FrameStep>("Child", sequence->gameObject());
  timeline->startingAction = sequence;
  Wake();
  Watch(sequence);

  timeline->Cancel();
  Task<> play = timeline->Play();
  // Only the entry is seen so far: the sequence is held by its child, which meets the cancellation
  // on the next frame.
  EXPECT_EQ(events, (std::vector<std::string>{"enter"}));
  Step();
  // The sequence logs the child's cancellation and ends normally, so the play does too.
  EXPECT_TRUE(play.IsCompletedSuccessfully());
  EXPECT_EQ(log->Count(LogLevel::Exception), 1);
  EXPECT_TRUE(log->Contains(LogLevel::Exception, "engine::OperationCanceledException: "));
  EXPECT_FALSE(child->Completed());
  EXPECT_TRUE(sequence->Completed());

  // The source is never renewed.
  play = timeline->Play();
  Step();
  EXPECT_TRUE(play.IsCompletedSuccessfully());
  // One entry for each play. Both times the child was handed a token that was already cancelled,
  // which also gives one exception line per play.
  EXPECT_EQ(child->startedCancelled, (std::vector<bool>{true, true}));
  EXPECT_EQ(log->Count(LogLevel::Exception), 2);
}

TEST_F(StepModelTest, TimelinesEndAsTheirStepEnds) {
  Wake();
  auto* timeline = root->AddComponent<Timeline>();
  Task<> play = timeline->Play();
  // The missing step makes the returned task fail at once, without a frame and without an
  // exception out of Play.
  ASSERT_TRUE(play.IsFaulted());
  EXPECT_EQ(engine::DescribeException(play.Exception()), "Timeline on \"Level\": startingAction is not set");

  auto* reset = root->AddComponent<TimelineReset>();
  auto* step = Add<FrameStep>("PutBack");
  step->end = End::Fail;
  reset->startingActions = step;
  Task<> resets = reset->PlayResets();
  // The line is written inside the call, before the step's single frame has passed and its failure
  // is known.
  EXPECT_TRUE(log->Contains(LogLevel::Info, "timeline reset + PutBack"));
  Step();
  ASSERT_TRUE(resets.IsFaulted());
  EXPECT_EQ(engine::DescribeException(resets.Exception()), "boom");
  EXPECT_EQ(step->starts, 1);
}

TEST_F(StepModelTest, StarterSkipsARunningStepUnlessToldOtherwise) {
  Wake();
  auto* step = Add<PlayerStep>("Step");
  auto* starter = root->AddComponent<StartVisualAction>();
  starter->_visualAction = step;

  // PlayerStep goes on executing until done is set, so the second call finds it running and starts
  // nothing.
  starter->StartAction();
  starter->StartAction();
  EXPECT_EQ(step->starts, 1);
  step->done = true;
  Step();
  EXPECT_FALSE(step->IsExecuting());
  // Cleared so that the next run stays open and there is a running step for the part below.
  step->done = false;
  starter->StartAction();
  EXPECT_EQ(step->starts, 2);

  // Told to, it starts a second run beside the running one.
  starter->isStartEventExecuting = true;
  starter->StartAction();
  EXPECT_EQ(step->starts, 3);
  step->done = true;
  Step();
  // One end comes from the first run and two from the overlapping runs, which both see done in the
  // same frame.
  EXPECT_EQ(step->ends, 3);
}

TEST_F(StepModelTest, StarterNeverRestartsAFailedStepAndRunsCancelledOnceDisabled) {
  Wake();
  auto* failing = Add<FrameStep>("Failing");
  failing->end = End::Fail;
  auto* starter = Node("Starter")->AddComponent<StartVisualAction>();
  starter->_visualAction = failing;
  starter->StartAction();
  Step();
  // The failure of a run nobody awaits reaches the unhandled-failure log.
  EXPECT_TRUE(log->Contains(LogLevel::Error, "boom"));
  // Failure skips the exit as cancellation does. The starter takes the flag for a running step and
  // so does not start it again.
  EXPECT_TRUE(failing->IsExecuting());
  starter->StartAction();
  EXPECT_EQ(failing->starts, 1);

  auto* step = Add<FrameStep>("Step");
  starter->_visualAction = step;
  // Disabling the starter cancels the token it hands out, and enabling it again brings no new one,
  // so both runs below start cancelled.
  starter->SetEnabled(false);
  starter->StartAction();
  starter->SetEnabled(true);
  Step();
  // The first cancelled run left the step marked as executing, so without this the second
  // StartAction would be skipped.
  starter->isStartEventExecuting = true;
  starter->StartAction();
  Step();
  EXPECT_EQ(step->startedCancelled, (std::vector<bool>{true, true}));
  EXPECT_FALSE(step->Completed());

  starter->_visualAction = nullptr;
  starter->StartAction();
  EXPECT_TRUE(log->Contains(LogLevel::Error, "StartVisualAction on \"Starter\": _visualAction is not set"));
}

}  // namespace
}  // namespace scripting_test
