/*
 * Exercises tap choices from the first button press to the end of the step. The fixture registers
 * recording vibration and audio services and builds a step with three answers and two popups
 * hidden at zero scale. A test wires references, calls Wake, starts the step with a cancellable
 * token where it needs one, presses buttons and advances frames. Results are read from the
 * recorders, the popup and answer scales, the step's task and the error log.
 */
#include "scripting/answers/answer_choice.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "framework/services/service.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"
#include "scripting/control_flow/execute_action.h"
#include "scripting/core/timeline.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {

namespace {

using engine::CancellationTokenSource;
using engine::Vector3;
using namespace scripting;

class AnswerTest : public StepTest {
 protected:
  // The locator and the fixture hold the same recorder objects, so whatever the steps play through
  // the services can be read back from these fields.
  void SetUp() override {
    StepTest::SetUp();
    framework::ServiceLocator::Register<framework::IVibrationService>(vibration);
    framework::ServiceLocator::Register<framework::IAudioService>(audio);
  }
  engine::Button* Button(const std::string& name, GameObject* parent) {
    return Node(name, parent)->AddComponent<engine::Button>();
  }
  // Overwrites wrong and noProve and appends to buttons, so a second call within one test needs
  // NewLevel first. References are filled in here, before the test calls Wake.
  template <typename Step>
  Step* Choice() {
    auto* step = Add<Step>("Choice");
    wrong = Node("Wrong")->transform();
    noProve = Node("NoProve")->transform();
    // Starting from zero means that a scale above zero can only come from the step showing the
    // popup.
    wrong->SetLocalScale(Vector3::zero());
    noProve->SetLocalScale(Vector3::zero());
    step->wrongAnswerPopup = wrong;
    step->noProvePopup = noProve;
    for (int i = 0; i < 3; ++i) {
      engine::Button* b = Button("Answer" + std::to_string(i), step->gameObject());
      auto* answer = b->gameObject()->template AddComponent<Answer>();
      answer->answerBtn = b;
      // Index 1 is the correct answer; 0 and 2 are wrong.
      answer->correct = i == 1;
      buttons.push_back(b);
    }
    return step;
  }
  // A fresh level beside the previous ones, for table cases.
  void NewLevel() {
    root = GameObject::Create("Level");
    // The root starts inactive, which leaves time to set references before the test calls Wake.
    root->SetActive(false);
    buttons.clear();
    // The recorders outlive the level. Without this reset the second table row would count two
    // pulses instead of one.
    vibration->loopDefaults = 0;
    audio->calls.clear();
    // A cancelled source stays cancelled, and the previous row cancelled its own, so each level
    // gets a new one.
    source = std::make_unique<CancellationTokenSource>();
  }
  // Seconds of game time, in frames.
  void Seconds(float s) { Step(static_cast<int>(s * 60.f + 0.5f)); }
  static float ScaleOf(engine::Transform* t) { return t->localScale().x; }

  std::shared_ptr<framework::testing::RecordingVibration> vibration =
      std::make_shared<framework::testing::RecordingVibration>();
  std::shared_ptr<framework::testing::RecordingAudio> audio =
      std::make_shared<framework::testing::RecordingAudio>();
  engine::Transform* wrong = nullptr;
  engine::Transform* noProve = nullptr;
  std::vector<engine::Button*> buttons;
  std::unique_ptr<CancellationTokenSource> source = std::make_unique<CancellationTokenSource>();
};

TEST_F(AnswerTest, PopupsAndSoundsPerTap) {
  struct Case {
    const char* name;
    bool countsNumber;
    bool running;
    // Index into buttons. The correct answer tapped before the step runs still expects the not-yet
    // popup, so running is decided before correctness.
    int answer;
    bool wrongPopup;  // else the not-yet popup
    int sounds;
  };
  const std::vector<Case> cases = {
      {"wrong answer while running", false, true, 0, true, 0},
      {"correct answer before running", false, false, 1, false, 0},
      {"counting: wrong while running", true, true, 2, true, 1},
      {"counting: tap before running", true, false, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewLevel();
    // Both branches must share a pointer type, so this relies on CountsNumber being a MakeChoice.
    MakeChoice* step = c.countsNumber ? Choice<CountsNumber>() : Choice<MakeChoice>();
    Wake();
    Step();
    Task<> run;
    if (c.running) run = step->Execute(source->Token());
    Step();
    ASSERT_TRUE(buttons[c.answer]->Press());
    engine::Transform* shown = c.wrongPopup ? wrong : noProve;
    engine::Transform* other = c.wrongPopup ? noProve : wrong;
    EXPECT_EQ(vibration->loopDefaults, 1);
    EXPECT_EQ(audio->Count("play SFX_Wrong"), c.sounds);
    // Popup timing from the tap: after 3 frames (0.05 s) it is still growing, after 9 frames it is
    // full, after 63 frames (1.05 s) it is still full, and after 78 frames (1.3 s) it is gone.
    Step(3);
    EXPECT_GT(ScaleOf(shown), 0.f);
    EXPECT_LT(ScaleOf(shown), 1.f);
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(ScaleOf(shown), 1.f);
    Seconds(0.9f);
    EXPECT_FLOAT_EQ(ScaleOf(shown), 1.f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(ScaleOf(shown), 0.f);
    EXPECT_FLOAT_EQ(ScaleOf(other), 0.f);
    if (c.running) {
      EXPECT_FALSE(run.IsCompleted());
    }
    EXPECT_EQ(Problems(), 0);
    // Ends a run that the wrong tap left open, before the next row replaces the level and the
    // source.
    source->Cancel();
    Step();
  }
}

// Both ways of finishing must look the same from outside: the task ends one frame later, running
// drops, the answers shrink and further taps do nothing.
TEST_F(AnswerTest, CorrectAnswerOrCompleteActionEndsTheStepAndShrinksAnswers) {
  for (bool viaCompleteAction : {false, true}) {
    SCOPED_TRACE(viaCompleteAction ? "CompleteAction" : "correct answer");
    NewLevel();
    auto* step = Choice<CountsNumber>();
    auto* complete = Add<CompleteAction>("Complete");
    complete->action = step;
    Wake();
    Step();
    Task<> run = step->Execute(source->Token());
    Step();
    if (viaCompleteAction) {
      // CompleteAction is done at once, while the step it completes notices only at its next poll.
      Task<> done = complete->Execute(source->Token());
      EXPECT_TRUE(done.IsCompleted());
    } else {
      buttons[1]->Press();
    }
    EXPECT_FALSE(run.IsCompleted());
    Step();
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_TRUE(step->Completed());
    EXPECT_FALSE(step->running);
    // The answers are still visible after 6 frames and must be at zero after 9 more.
    Seconds(0.1f);
    EXPECT_GT(ScaleOf(buttons[0]->transform()), 0.f);
    Seconds(0.15f);
    for (engine::Button* b : buttons) EXPECT_FLOAT_EQ(ScaleOf(b->transform()), 0.f);
    // The answers no longer reach the step.
    const int pulses = vibration->loopDefaults;
    // Button 0 is a wrong answer, so a handler still attached would show up as a pulse, a popup or
    // a sound.
    buttons[0]->Press();
    Seconds(0.2f);
    EXPECT_EQ(vibration->loopDefaults, pulses);
    EXPECT_FLOAT_EQ(ScaleOf(noProve), 0.f);
    EXPECT_EQ(audio->Count("play SFX_Wrong"), 0);
    // A second run ends at its first poll: the trigger is never cleared.
    Task<> again = step->Execute(source->Token());
    Step();
    EXPECT_TRUE(again.IsCompleted());
  }
}

// Unlike completion, cancelling leaves running set, so a later tap gets the wrong popup and not
// the not-yet one.
TEST_F(AnswerTest, CancelledChoiceKeepsTreatingTapsAsWrong) {
  auto* step = Choice<MakeChoice>();
  Wake();
  Step();
  Task<> run = step->Execute(source->Token());
  Step();
  source->Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_TRUE(step->running);
  buttons[0]->Press();
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(ScaleOf(wrong), 1.f);
}

TEST_F(AnswerTest, ChoiceTimelineStartsSubScriptsUntilCompletedFromOutside) {
  auto* step = Add<MakeChoiceTimeLine>("Choice");
  struct Flags {
    bool t, f;
  };
  // One answer starts the true sub-script, one the false, and the last has neither flag and only
  // vibrates.
  const std::vector<Flags> flags = {{true, false}, {false, true}, {false, false}};
  for (size_t i = 0; i < flags.size(); ++i) {
    engine::Button* b = Button("Answer" + std::to_string(i), step->gameObject());
    auto* answer = b->gameObject()->AddComponent<AnswerTimeline>();
    answer->answerBtn = b;
    answer->btnTrue = flags[i].t;
    answer->btnFalse = flags[i].f;
    buttons.push_back(b);
  }
  auto* trueTimeline = Add<Timeline>("True");
  auto* trueStep = Add<FrameStep>("TrueStep");
  // Long enough that the first start is still going when the second tap arrives; the second tap
  // starts it again regardless.
  trueStep->frames = 30;
  trueTimeline->startingAction = trueStep;
  auto* falseTimeline = Add<Timeline>("False");
  auto* finish = Add<CompleteAction>("Finish");
  // The false sub-script points back at the choice step, which is how that branch ends the choice.
  finish->action = step;
  falseTimeline->startingAction = finish;
  step->choiceTrue = trueTimeline;
  step->choiceFalse = falseTimeline;
  Wake();
  Step();

  // Before the step runs a tap only vibrates and clears the trigger.
  step->SetCompleteTrigger(true);
  buttons[0]->Press();
  EXPECT_FALSE(step->CompleteTrigger());
  EXPECT_EQ(trueStep->starts, 0);

  Task<> run = step->Execute(source->Token());
  Step();
  buttons[0]->Press();
  buttons[0]->Press();
  EXPECT_EQ(trueStep->starts, 2);
  buttons[2]->Press();
  // One tap before the run, two on the true answer and one on the unflagged answer make four.
  EXPECT_EQ(vibration->loopDefaults, 4);
  Step(5);
  EXPECT_FALSE(run.IsCompleted());
  buttons[1]->Press();  // the false sub-script completes the step from outside
  Step();
  EXPECT_TRUE(run.IsCompleted());
  EXPECT_EQ(Problems(), 0);
}

// A missing button is logged on its own, and a missing popup is logged at the tap, after which the
// vibration still has to be recorded.
TEST_F(AnswerTest, MissingReferencesAreReportedNotFatal) {
  auto* step = Add<MakeChoice>("Choice");
  engine::Button* b = Button("Answer", step->gameObject());
  b->gameObject()->AddComponent<Answer>()->answerBtn = b;
  Add<Answer>("NoButton", step->gameObject());
  Wake();
  Step();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "answerBtn is not set"));
  b->Press();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "noProvePopup is not set"));
  EXPECT_EQ(vibration->loopDefaults, 1);
}

TEST_F(AnswerTest, DestroyingTheLevelLeavesNoHandlerBehind) {
  auto* step = Choice<MakeChoice>();
  Wake();
  Step();
  // Only the step component goes; its object and the child buttons remain, so the press really
  // reaches a live button.
  engine::Object::DestroyImmediate(step);
  buttons[0]->Press();
  EXPECT_EQ(vibration->loopDefaults, 0);
  engine::Object::DestroyImmediate(root);
  Step(2);
}

}  // namespace
}  // namespace scripting_test
