/*
 * Pins down how the control-flow steps end, cancel and log. A table runs them against a child that
 * ends normally, fails, cancels itself or is started with a cancelled token; further tests cover
 * what a single run cannot show, such as nested sequences, children removed from a Parallel, a
 * second run of a Wait and the finish flag of a Loop. Tests build the steps, set their references
 * and call Wake, then start a step with Execute or a timeline with Play and advance frames with
 * Step. The result is read from the returned task, the state of the steps and the log.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/core/object.h"
#include "scripting/control_flow/execute_action.h"
#include "scripting/control_flow/loop.h"
#include "scripting/control_flow/parallel.h"
#include "scripting/control_flow/sequence.h"
#include "scripting/control_flow/wait.h"
#include "scripting/core/timeline.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {
namespace {

using engine::CancellationTokenSource;
using engine::LogLevel;
using engine::Object;
using engine::TaskStatus;
using namespace scripting;

// The source is local and gone by the time a step reads the token, so the token must carry the
// cancelled state without it.
CancellationToken Cancelled() {
  CancellationTokenSource source;
  source.Cancel();
  return source.Token();
}

class ControlFlowTest : public StepTest {};

// How each control-flow step treats the end of the step it waits for.
enum class Kind {
  Sequence,
  Parallel,
  WaitAny,
  Wait,
  // WaitDelete has two entries because the child's role matters: when the awaited step is
  // cancelled the run still succeeds, but when another child is cancelled the run ends as
  // Canceled.
  WaitDeleteWaitAction,
  WaitDeleteOther,
  Loop,
  ExecuteAction
};
// The first three say how the child itself ends. CancelledToken leaves the child normal and hands
// the tested step a token that is already cancelled.
enum class ChildEnd { Normal, Fails, Cancels, CancelledToken };

struct OutcomeCase {
  const char* name;
  Kind kind;
  ChildEnd child;
  TaskStatus expected;  // Pending: still running after the child's end
  // Empty means that the log must hold no problem at all; a value means exactly one.
  std::optional<LogLevel> level;
  const char* text;  // the one error or exception line expected, when `level` is set
};

const char* kCancelText = "engine::OperationCanceledException: The operation was cancelled.";

// A failing child faults the task without a log line, except in Sequence and Loop, which log the
// exception and succeed. Loop has no "normal" row because a body that ends normally is followed by
// another pass, so that run does not end by itself.
const OutcomeCase kOutcomes[] = {
    {"Sequence/normal", Kind::Sequence, ChildEnd::Normal, TaskStatus::Succeeded, {}, ""},
    {"Sequence/fails", Kind::Sequence, ChildEnd::Fails, TaskStatus::Succeeded, LogLevel::Exception,
     "std::runtime_error: boom"},
    {"Sequence/cancels", Kind::Sequence, ChildEnd::Cancels, TaskStatus::Succeeded, LogLevel::Exception,
     kCancelText},
    {"Sequence/token", Kind::Sequence, ChildEnd::CancelledToken, TaskStatus::Succeeded, LogLevel::Exception,
     kCancelText},
    {"Parallel/normal", Kind::Parallel, ChildEnd::Normal, TaskStatus::Succeeded, {}, ""},
    {"Parallel/fails", Kind::Parallel, ChildEnd::Fails, TaskStatus::Faulted, {}, ""},
    {"Parallel/cancels", Kind::Parallel, ChildEnd::Cancels, TaskStatus::Succeeded, {}, ""},
    {"Parallel/token", Kind::Parallel, ChildEnd::CancelledToken, TaskStatus::Succeeded, {}, ""},
    {"WaitAny/normal", Kind::WaitAny, ChildEnd::Normal, TaskStatus::Succeeded, {}, ""},
    {"WaitAny/fails", Kind::WaitAny, ChildEnd::Fails, TaskStatus::Faulted, {}, ""},
    {"WaitAny/cancels", Kind::WaitAny, ChildEnd::Cancels, TaskStatus::Succeeded, LogLevel::Error,
     "WaitAny Exception: engine::OperationCanceledException: The operation was cancelled."},
    {"WaitAny/token", Kind::WaitAny, ChildEnd::CancelledToken, TaskStatus::Succeeded, LogLevel::Error,
     "WaitAny Exception: engine::OperationCanceledException: The operation was cancelled."},
    {"Wait/normal", Kind::Wait, ChildEnd::Normal, TaskStatus::Succeeded, {}, ""},
    {"Wait/fails", Kind::Wait, ChildEnd::Fails, TaskStatus::Faulted, {}, ""},
    {"Wait/cancels", Kind::Wait, ChildEnd::Cancels, TaskStatus::Succeeded, LogLevel::Error,
     "Wait Exception: engine::OperationCanceledException: The operation was cancelled."},
    // The caller's token does not reach a Wait's children.
    {"Wait/token", Kind::Wait, ChildEnd::CancelledToken, TaskStatus::Succeeded, {}, ""},
    {"WaitDelete/waitAction normal",
     Kind::WaitDeleteWaitAction,
     ChildEnd::Normal,
     TaskStatus::Succeeded,
     {},
     ""},
    {"WaitDelete/waitAction fails", Kind::WaitDeleteWaitAction, ChildEnd::Fails, TaskStatus::Faulted, {}, ""},
    {"WaitDelete/waitAction cancels", Kind::WaitDeleteWaitAction, ChildEnd::Cancels, TaskStatus::Succeeded,
     LogLevel::Error, "Wait Exception: engine::OperationCanceledException: The operation was cancelled."},
    {"WaitDelete/waitAction token", Kind::WaitDeleteWaitAction, ChildEnd::CancelledToken,
     TaskStatus::Succeeded, LogLevel::Error,
     "Wait Exception: engine::OperationCanceledException: The operation was cancelled."},
    {"WaitDelete/other normal", Kind::WaitDeleteOther, ChildEnd::Normal, TaskStatus::Succeeded, {}, ""},
    {"WaitDelete/other fails", Kind::WaitDeleteOther, ChildEnd::Fails, TaskStatus::Faulted, {}, ""},
    {"WaitDelete/other cancels", Kind::WaitDeleteOther, ChildEnd::Cancels, TaskStatus::Canceled, {}, ""},
    {"WaitDelete/other token", Kind::WaitDeleteOther, ChildEnd::CancelledToken, TaskStatus::Canceled, {}, ""},
    {"Loop/fails", Kind::Loop, ChildEnd::Fails, TaskStatus::Succeeded, LogLevel::Exception,
     "std::runtime_error: boom"},
    {"Loop/cancels", Kind::Loop, ChildEnd::Cancels, TaskStatus::Succeeded, {}, ""},
    // The loop runs its body on its own source, so a cancelled caller stops nothing.
    {"Loop/token", Kind::Loop, ChildEnd::CancelledToken, TaskStatus::Pending, {}, ""},
    {"ExecuteAction/normal", Kind::ExecuteAction, ChildEnd::Normal, TaskStatus::Succeeded, {}, ""},
    {"ExecuteAction/fails", Kind::ExecuteAction, ChildEnd::Fails, TaskStatus::Faulted, {}, ""},
    {"ExecuteAction/cancels", Kind::ExecuteAction, ChildEnd::Cancels, TaskStatus::Canceled, {}, ""},
    {"ExecuteAction/token", Kind::ExecuteAction, ChildEnd::CancelledToken, TaskStatus::Canceled, {}, ""},
};

TEST_F(ControlFlowTest, EachStepTreatsItsChildsEndByItsOwnRule) {
  for (const OutcomeCase& c : kOutcomes) {
    SCOPED_TRACE(c.name);
    // Problems() counts log lines, so each row needs a fresh log and scene. The test framework has
    // already called SetUp and will call TearDown at the end, so tearing down first keeps the two
    // paired.
    TearDown();
    SetUp();
    GameObject* parent = Node("Parent");
    auto* child = Add<FrameStep>("Child", parent);
    // CancelledToken falls through to End::Normal here; that case differs only in the token passed
    // to Execute.
    child->end = c.child == ChildEnd::Fails     ? End::Fail
                 : c.child == ChildEnd::Cancels ? End::Cancel
                                                : End::Normal;
    VisualAction* step = nullptr;
    switch (c.kind) {
      case Kind::Sequence:
        step = parent->AddComponent<Sequence>();
        break;
      case Kind::Parallel:
        step = parent->AddComponent<Parallel>();
        break;
      case Kind::WaitAny:
        step = parent->AddComponent<WaitAny>();
        break;
      case Kind::Wait:
        step = parent->AddComponent<Wait>();
        static_cast<Wait*>(step)->waitAction = child;
        break;
      case Kind::WaitDeleteWaitAction:
        step = parent->AddComponent<WaitDelete>();
        static_cast<WaitDelete*>(step)->waitAction = child;
        break;
      // Last needs no frames, so the other child decides how the run ends. The braces are
      // required, since a later case label may not jump past the initialisation of `last`.
      case Kind::WaitDeleteOther: {
        auto* last = Add<FrameStep>("Last", parent);
        last->frames = 0;
        step = parent->AddComponent<WaitDelete>();
        static_cast<WaitDelete*>(step)->waitAction = last;
        break;
      }
      case Kind::Loop:
        step = parent->AddComponent<Loop>();
        static_cast<Loop*>(step)->loopAction = child;
        break;
      case Kind::ExecuteAction:
        step = parent->AddComponent<ExecuteAction>();
        static_cast<ExecuteAction*>(step)->executeAction = child;
        break;
    }
    // Wake comes after the references are set, because steps initialise once their object is
    // active.
    Wake();
    Task<> run = step->Execute(c.child == ChildEnd::CancelledToken ? Cancelled() : CancellationToken{});
    Step(4);
    EXPECT_EQ(run.Status(), c.expected);
    // Completed is reached only by success. A faulted or cancelled step still reports that it is
    // executing: for "Parallel/fails", Completed is false and IsExecuting is true.
    EXPECT_EQ(step->Completed(), c.expected == TaskStatus::Succeeded);
    EXPECT_EQ(step->IsExecuting(), c.expected != TaskStatus::Succeeded);
    // The child's exception must arrive with its own text, with nothing added by the step that
    // passed it on.
    if (c.expected == TaskStatus::Faulted) {
      EXPECT_EQ(engine::DescribeException(run.Exception()), "boom");
    }
    if (c.level) {
      EXPECT_EQ(Problems(), 1);
      EXPECT_TRUE(log->Contains(*c.level, c.text));
    } else {
      EXPECT_EQ(Problems(), 0);
    }
  }
}

TEST_F(ControlFlowTest, CancelledNestedSequencesEachLogOnceAndEndNormally) {
  auto* timeline = root->AddComponent<Timeline>();
  auto* outer = Add<Sequence>("Outer");
  auto* middle = Add<Sequence>("Middle", outer->gameObject());
  auto* inner = Add<Sequence>("Inner", middle->gameObject());
  auto* player = Add<PlayerStep>("Drag", inner->gameObject());
  // After stands behind Middle in Outer, so it shows whether Outer goes on once Middle has ended.
  auto* after = Add<FrameStep>("After", outer->gameObject());
  timeline->startingAction = outer;
  Wake();

  Task<> play = timeline->Play();
  Step(3);
  timeline->Cancel();
  Step();
  EXPECT_TRUE(play.IsCompletedSuccessfully());
  // One line each from Inner, Middle and Outer. A sequence that is cancelled logs and ends
  // normally, so none of them leaves the timeline's task faulted.
  EXPECT_EQ(log->Count(LogLevel::Exception), 3);
  EXPECT_EQ(Problems(), 3);
  EXPECT_TRUE(outer->Completed());
  EXPECT_TRUE(middle->Completed());
  EXPECT_TRUE(inner->Completed());
  // Drag was cut off and did not finish, unlike the three sequences around it.
  EXPECT_FALSE(player->Completed());
  // Middle ended normally, yet Outer must not move on to After in a cancelled run.
  EXPECT_EQ(after->starts, 0);
}

TEST_F(ControlFlowTest, EmptyCompositesEndInsideTheCall) {
  auto* sequence = Add<Sequence>("Sequence");
  auto* parallel = Add<Parallel>("Parallel");
  auto* any = Add<WaitAny>("WaitAny");
  Wake();
  // No Step is called in this test: with no children the task must already be complete when
  // Execute returns.
  EXPECT_TRUE(sequence->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(parallel->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(any->Execute({}).IsCompletedSuccessfully());
}

TEST_F(ControlFlowTest, ParallelStartsEveryChildAtOnceAndLeavesThemRunningWhenCancelled) {
  auto* parallel = Add<Parallel>("Parallel");
  auto* a = Add<FrameStep>("A", parallel->gameObject());
  auto* b = Add<FrameStep>("B", parallel->gameObject());
  for (FrameStep* s : {a, b}) {
    s->frames = 10;
    // The children ignore the token, so whatever changes after the cancel is the doing of the
    // Parallel alone.
    s->useToken = false;
  }
  Wake();
  CancellationTokenSource source;
  Task<> run = parallel->Execute(source.Token());
  // Both have started inside Execute, before a frame has passed.
  EXPECT_EQ(a->starts + b->starts, 2);
  Step(2);
  source.Cancel();
  Step();
  // The Parallel stops waiting and ends normally, although its children have most of their 10
  // frames left.
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(a->IsExecuting());
  // With the 3 frames already passed this makes 13, more than the 10 each child needs.
  Step(10);
  EXPECT_TRUE(a->Completed());
  EXPECT_TRUE(b->Completed());
  EXPECT_EQ(Problems(), 0);
}

TEST_F(ControlFlowTest, RemovedStepIsStartedOnlyByRunsAlreadyUnderWay) {
  // Parallel: Remover (takes Victim out), Victim.
  auto* parallel = Add<Parallel>("Parallel");
  auto* remover = Add<RemoveActionFromParallel>("Remover", parallel->gameObject());
  auto* victim = Add<FrameStep>("Victim", parallel->gameObject());
  remover->parallel = parallel;
  remover->action = victim;
  Wake();
  Step();  // the remover takes the list at the end of the first frame
  // The two pointers must be equal: the remover works on the parallel's own list, not on a copy,
  // which is why its removal shows in GetActions().
  ASSERT_EQ(remover->actionsInParallel, parallel->GetActions());

  Task<> run = parallel->Execute({});
  // Remover runs first and takes Victim out, but this run had already settled which children it
  // starts. So Victim starts once although the list is down to 1 entry.
  EXPECT_EQ(victim->starts, 1);
  EXPECT_EQ(parallel->GetActions()->size(), 1u);
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // The second run begins from the shortened list, so Victim's count stays at 1.
  run = parallel->Execute({});
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(victim->starts, 1);

  // Removed before the parallel step ever runs: never started by it.
  // (Children first: an active object's step initialises as soon as it is added.)
  GameObject* group = Node("Other");
  auto* kept = Add<FrameStep>("Kept", group);
  auto* gone = Add<FrameStep>("Gone", group);
  auto* other = group->AddComponent<Parallel>();
  auto* prune = Add<RemoveActionFromParallel>("Prune");
  prune->parallel = other;
  prune->action = gone;
  // Like Remover above, Prune takes its list at the end of a frame, so it must not run before this
  // step.
  Step();
  EXPECT_TRUE(prune->Execute({}).IsCompletedSuccessfully());
  run = other->Execute({});
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(kept->starts, 1);
  EXPECT_EQ(gone->starts, 0);
}

TEST_F(ControlFlowTest, WaitAnyEndsWithTheFirstAndLeavesTheOthersListening) {
  auto* any = Add<WaitAny>("WaitAny");
  auto* tap = Add<PlayerStep>("Tap", any->gameObject());
  auto* timeout = Add<FrameStep>("Timeout", any->gameObject());
  timeout->frames = 2;
  Wake();
  Task<> run = any->Execute({});
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // WaitAny does not cancel the children that lose, whereas Wait does. Tap can therefore still be
  // completed by the player after the run has ended.
  EXPECT_TRUE(tap->IsExecuting());
  tap->done = true;
  Step();
  EXPECT_TRUE(tap->Completed());
}

TEST_F(ControlFlowTest, WaitCancelsItsOtherChildrenAndASecondRunStartsCancelled) {
  auto* wait = Add<Wait>("Wait");
  auto* hint = Add<FrameStep>("Hint", wait->gameObject());
  hint->frames = 100;
  auto* drag = Add<PlayerStep>("Drag", wait->gameObject());
  wait->waitAction = drag;
  Wake();

  // Cancelling the caller does not stop a running Wait.
  CancellationTokenSource caller;
  Task<> run = wait->Execute(caller.Token());
  caller.Cancel();
  Step(3);
  EXPECT_FALSE(run.IsCompleted());
  drag->done = true;
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  Step();
  EXPECT_EQ(hint->cancelled, 1);  // stopped at its next wait

  // Ending the first run cancelled the Wait's own source, and a new run does not replace it, so
  // the children now start with a cancelled token.
  run = wait->Execute({});
  // One entry for each start of Hint: a live token in the first run, a cancelled one in the
  // second.
  EXPECT_EQ(hint->startedCancelled, (std::vector<bool>{false, true}));
  // With `done` still true Drag could complete. Clearing it leaves cancellation as the only way
  // for the second run to end.
  drag->done = false;
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // The run counts as a success although the awaited step did not complete; the logged error is
  // the only trace of the cancellation.
  EXPECT_FALSE(drag->Completed());
  EXPECT_TRUE(log->Contains(
      LogLevel::Error, "Wait Exception: engine::OperationCanceledException: The operation was cancelled."));
  EXPECT_EQ(Problems(), 1);
}

TEST_F(ControlFlowTest, DestroyingARunningWaitStopsItsChildren) {
  auto* wait = Add<Wait>("Wait");
  auto* hint = Add<FrameStep>("Hint", wait->gameObject());
  hint->frames = 100;
  auto* drag = Add<PlayerStep>("Drag", wait->gameObject());
  wait->waitAction = drag;
  Wake();
  Task<> run = wait->Execute({});
  // Destroy is given the Wait, and Hint is still read afterwards. Hint has 100 frames to go, so
  // only a cancellation can end it this early.
  Object::Destroy(wait);
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(hint->cancelled, 1);
}

TEST_F(ControlFlowTest, LoopStopsOnSetFinishOrDisableAndNeverHoldsTheFrame) {
  auto* loop = Add<Loop>("Loop");
  auto* body = Add<PlayerStep>("Body", loop->gameObject());
  loop->loopAction = body;
  Wake();

  Task<> run = loop->Execute({});
  Step(2);
  // Finishing in the middle of a pass cancels the body: the loop counts as completed, the body
  // does not.
  loop->SetFinish(true);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(loop->Completed());
  EXPECT_FALSE(body->Completed());

  // Finished before it runs: no pass at all, until enabling clears the flag.
  run = loop->Execute({});
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // Still the one start from the first run.
  EXPECT_EQ(body->starts, 1);
  // Enabling is what clears the flag, so a loop that was switched off and on can run again.
  loop->SetEnabled(false);
  loop->SetEnabled(true);
  EXPECT_FALSE(loop->isFinished);
  run = loop->Execute({});
  EXPECT_EQ(body->starts, 2);
  // Disabling during a run ends it just as SetFinish(true) does.
  loop->SetEnabled(false);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());

  // A body that never waits gets one pass per frame; one that waits is followed at once.
  loop->SetEnabled(true);
  auto* instant = Add<FrameStep>("Instant");
  instant->frames = 0;
  loop->loopAction = instant;
  run = loop->Execute({});
  EXPECT_EQ(instant->starts, 1);
  Step(3);
  // One pass inside Execute and one in each of the 3 frames make 4. Without the frame between
  // passes, a body that never waits would keep the loop from ever returning.
  EXPECT_EQ(instant->starts, 4);
  loop->SetFinish(true);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());

  // The flag can also be cleared directly, without switching the loop off and on.
  loop->SetFinish(false);
  auto* slow = Add<FrameStep>("Slow");
  slow->frames = 2;
  loop->loopAction = slow;
  run = loop->Execute({});
  Step(6);
  // Passes start at frames 0, 2, 4 and 6, which makes 4. An extra frame between passes would give
  // starts at 0, 3 and 6 only.
  EXPECT_EQ(slow->starts, 4);
  loop->SetFinish(true);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(Problems(), 0);
}

TEST_F(ControlFlowTest, StopAllLoopsFinishesLoopsOnActiveObjectsOnly) {
  GameObject* group = Node("Group");
  auto* own = group->AddComponent<Loop>();
  auto* child = Add<Loop>("Child", group);
  auto* hidden = Add<Loop>("Hidden", group);
  auto* stop = Add<StopAllLoopInChildrens>("Stop");
  // The search includes the target itself, so the Loop on Group is finished as well as the one on
  // its child.
  stop->target = group->transform();
  Wake();
  hidden->gameObject()->SetActive(false);
  EXPECT_TRUE(stop->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(own->isFinished);
  EXPECT_TRUE(child->isFinished);
  // Its deactivation set the flag too; what counts is that it was not visited.
  hidden->gameObject()->SetActive(true);
  EXPECT_FALSE(hidden->isFinished);
}

TEST_F(ControlFlowTest, CompleteActionTriggersOnlyMultiFrameSteps) {
  auto* multi = Add<MultiFrameStep>("Choice");
  auto* plain = Add<FrameStep>("Plain");
  auto* complete = Add<CompleteAction>("Complete");
  Wake();
  complete->action = multi;
  EXPECT_TRUE(complete->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(multi->CompleteTrigger());
  // A step that is not a MultiFrameStep is passed over: the run succeeds and the step is neither
  // started nor completed.
  complete->action = plain;
  EXPECT_TRUE(complete->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(plain->starts, 0);
}

TEST_F(ControlFlowTest, MissingReferencesFailTheRunWithTheirName) {
  auto* execute = Add<ExecuteAction>("Go");
  auto* sequence = Add<Sequence>("Seq");
  auto* inner = Add<ExecuteAction>("Inner", sequence->gameObject());
  Wake();
  Task<> run = execute->Execute({});
  // The fault is there when Execute returns, and the assertion must hold before the exception is
  // read. The text gives the step type, the object and the field, which is enough to find the gap
  // in a level.
  ASSERT_TRUE(run.IsFaulted());
  EXPECT_EQ(engine::DescribeException(run.Exception()), "ExecuteAction on \"Go\": executeAction is not set");
  // Inside a sequence it is logged and the level goes on.
  EXPECT_TRUE(sequence->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(
      log->Contains(LogLevel::Exception,
                    "scripting::UnassignedReferenceException: ExecuteAction on \"Inner\": executeAction "
                    "is not set"));
  // The sequence succeeds, but the step that failed inside it must not pass for completed.
  EXPECT_FALSE(inner->Completed());
}

}  // namespace
}  // namespace scripting_test
