/*
 * Tests steps that send signals out of a script or wait for one: broadcasts, analytics events,
 * loggable actions, and selecting or clearing a selectable object. Steps are created and given
 * their fields, woken, then run through Execute, and the outcome is read from the task and from
 * the receiving side. The messenger and the analytics log are static and shared between tests, so
 * the fixture clears them. Apart from the selection wait, which is tested frame by frame, the runs
 * here finish or fail inside the Execute call.
 */
#include "scripting/signals/signal_steps.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/selectable_object.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "platform/analytics/analytics_sdk.h"
#include "scripting/control_flow/sequence.h"
#include "scripting/core/step_errors.h"
#include "scripting/objects/game_object_data.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {
namespace {

using framework::Messenger;
using namespace scripting;

class SignalStepsTest : public StepTest {
 protected:
  void SetUp() override {
    StepTest::SetUp();
    Messenger::Cleanup(true);
    platform::AnalyticsSdk::Reset();
  }
  // Listeners capture locals of a test by reference, so none may stay registered once the test has
  // returned.
  void TearDown() override {
    Messenger::Cleanup(true);
    StepTest::TearDown();
  }
};

TEST_F(SignalStepsTest, BroadcastsAreHeardBeforeTheNextStepRuns) {
  struct Case {
    const char* message;
    // Lambdas without captures convert to plain function pointers, which lets each row carry its
    // own component type.
    VisualAction* (*make)(GameObject*);
  };
  const Case cases[] = {
      {"playAgain", [](GameObject* go) -> VisualAction* { return go->AddComponent<PlayAgain>(); }},
      {"updatehintstage",
       [](GameObject* go) -> VisualAction* { return go->AddComponent<IncreaseHintStage>(); }},
      {"showcorrecticon",
       [](GameObject* go) -> VisualAction* { return go->AddComponent<ShowCorrectIcon>(); }},
      {"turnofftimer", [](GameObject* go) -> VisualAction* { return go->AddComponent<TurnOffTimer>(); }},
  };
  // The sequences are built first and kept here, so that one Wake() covers them all before any is
  // run.
  std::vector<std::pair<Sequence*, FrameStep*>> runs;
  for (const Case& c : cases) {
    auto* seq = Add<Sequence>(std::string("Seq ") + c.message);
    // The signal is added ahead of Next under the same sequence, and that order is what the test
    // relies on.
    c.make(Node("Signal", seq->gameObject()));
    auto* next = Add<FrameStep>("Next", seq->gameObject());
    // With 0 frames this step ends within the call, so the sequence can complete without a Step().
    next->frames = 0;
    runs.emplace_back(seq, next);
  }
  Wake();
  for (size_t i = 0; i < runs.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.message);
    std::vector<std::string> heard;
    FrameStep* next = runs[i].second;
    // The listener notes whether Next had started when the message arrived. Comparing with a list
    // of one entry also shows that the message is sent once per run.
    Messenger::AddListener<>(std::string(c.message), [&heard, next, &c] {
      heard.push_back(std::string(c.message) + " before next: " + (next->starts == 0 ? "yes" : "no"));
    });
    EXPECT_TRUE(runs[i].first->Execute({}).IsCompletedSuccessfully());
    EXPECT_EQ(heard, std::vector<std::string>{std::string(c.message) + " before next: yes"});
    EXPECT_EQ(next->starts, 1);
    // Removes the listener before heard, which it holds by reference, goes out of scope at the end
    // of this pass.
    Messenger::Cleanup(true);
  }
  // Nobody listening is no error.
  EXPECT_TRUE(runs.back().first->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(Problems(), 0);
}

// The value travels as the single parameter step_info under the event's own name. Nothing is
// remembered between runs, so a second run logs a second event.
TEST_F(SignalStepsTest, StageTrackingLogsOneEventWithStepInfo) {
  auto* step = Add<StageTracking>("Track");
  step->eventName = "stage_reached";
  step->value = "Level 3, step 2";
  Wake();
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  const auto& events = platform::AnalyticsSdk::Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "stage_reached");
  EXPECT_EQ(events[0].params,
            (std::vector<platform::Param>{platform::Param("step_info", "Level 3, step 2")}));
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(platform::AnalyticsSdk::EventsNamed("stage_reached").size(), 2u);
}

TEST_F(SignalStepsTest, TrackingActionFailsEveryRun) {
  auto* step = Add<TrackingAction>("Track");
  step->level_event = "level_event";
  step->trackingParameters = {{"level", "3", "int"}};
  Wake();
  // The second pass shows that the executing flag left set by the failed run does not block
  // another one: it fails in the same way, and no event is logged.
  for (int run = 0; run < 2; ++run) {
    Task<> task = step->Execute({});
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_EQ(ExceptionText(task.Exception()),
              "scripting::NotImplementedException: The method or operation is not implemented.");
    EXPECT_FALSE(step->Completed());
    EXPECT_TRUE(step->IsExecuting());
  }
  EXPECT_TRUE(platform::AnalyticsSdk::Events().empty());
}

TEST_F(SignalStepsTest, LogActionRaisesTriggeredWithItselfAndIsEnd) {
  auto* step = Add<LogAction>("Log");
  step->eventName = "Tap the lid";
  Wake();
  ILoggableAction* loggable = step;
  // No handler: completes silently.
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  loggable->SetEventName("4");
  EXPECT_EQ(loggable->EventName(), "4");
  EXPECT_EQ(loggable->GetEventName(), "Tap the lid");
  std::vector<std::pair<ILoggableAction*, bool>> triggers;
  engine::ListenerToken token = loggable->AddOnTriggered(
      [&](ILoggableAction* source, bool ending) { triggers.emplace_back(source, ending); });
  // isEnd is read at each run and handed to the handler as the second argument, so the two runs
  // report false and then true.
  for (bool isEnd : {false, true}) {
    step->isEnd = isEnd;
    EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  }
  ASSERT_EQ(triggers.size(), 2u);
  EXPECT_EQ(triggers[0], std::make_pair(loggable, false));
  EXPECT_EQ(triggers[1], std::make_pair(loggable, true));
  // The token from AddOnTriggered identifies the handler to remove; the run after it leaves the
  // count at 2.
  EXPECT_TRUE(loggable->RemoveOnTriggered(token));
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(triggers.size(), 2u);
  EXPECT_EQ(Problems(), 0);
}

// The step looks at the current selection once per frame and does not listen for changes. A
// selection made before the run counts, but only from the next frame on, and one that is cleared
// before the next look is never seen.
TEST_F(SignalStepsTest, ContinueIfSelectCompletesAtTheNextFrameTestOnly) {
  auto* selectable = Node("Lid")->AddComponent<engine::SelectableObject>();
  auto* step = Add<ContinueIfSelect>("Wait");
  step->selectable = selectable;
  Wake();
  // Already selected: still not at once.
  ASSERT_TRUE(selectable->Select());
  Task<> run = step->Execute({});
  EXPECT_FALSE(run.IsCompleted());
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());

  // Selected and cleared again between two tests: missed.
  selectable->Deselect();
  run = step->Execute({});
  Step();
  selectable->Select();
  selectable->Deselect();
  Step(3);
  EXPECT_FALSE(run.IsCompleted());
  selectable->Select();
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());

  // Cancelling ends the wait as a cancellation.
  selectable->Deselect();
  engine::CancellationTokenSource source;
  run = step->Execute(source.Token());
  // The lid is not selected here, so the cancellation alone ends the run, seen after the next
  // frame.
  source.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
}

TEST_F(SignalStepsTest, DeselectStepsClearTheSelection) {
  auto* selectable = Node("Lid")->AddComponent<engine::SelectableObject>();
  GameObject* plain = Node("Plain");
  auto* data = Node("Var")->AddComponent<GameObjectData>();
  auto* direct = Add<DeselectLeanSelectable>("Direct");
  auto* fromData = Add<DeselectLeanSelectableFromGameObjectData>("FromData");
  direct->SetLeanSelectable(selectable);
  fromData->data = data;
  Wake();
  selectable->Select();
  EXPECT_TRUE(direct->Execute({}).IsCompletedSuccessfully());
  EXPECT_FALSE(selectable->isSelected());
  selectable->Select();
  // The object is put into the data after waking, so the step has to read it, and find the
  // selectable on it, when it runs.
  data->SetGameObject(selectable->gameObject());
  EXPECT_TRUE(fromData->Execute({}).IsCompletedSuccessfully());
  EXPECT_FALSE(selectable->isSelected());
  // An object without a selectable: completes, nothing changes.
  selectable->Select();
  // The data now leads to an object without a selectable. The lid stays selected, which shows that
  // the step kept no hold on the object from its earlier run.
  data->SetGameObject(plain);
  EXPECT_TRUE(fromData->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(selectable->isSelected());
  EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace scripting_test
