#include "level_objects/tools/tool_option_level_manager.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tasks/tasks.h"
#include "mechanics/objects/draggable_object.h"
#include "tests/level_objects/tools/tools_fixture.h"

namespace level_objects_test {
namespace {

using level_objects::EndStep;
using level_objects::StartStep;
using level_objects::ToolOptionLevelManager;
using level_objects::ToolsOptionLevelManager;
using scripting_test::FrameStep;

const std::vector<std::string> kWrongFeedback = {"strong", "play wrong", "broadcast showwrongicon"};

struct JudgeCase {
  const char* name;
  int step;                                   // the open step
  const char* tool;                           // where the first press starts; "" for an empty spot
  std::vector<std::vector<Vector3>> presses;  // the points of each press after its first
  int feedbacks;
};

class JudgementTest : public ToolsTest, public ::testing::WithParamInterface<JudgeCase> {};

TEST_P(JudgementTest, AHeldToolIsJudgedOncePerPressInTheArea) {
  const JudgeCase& c = GetParam();
  ToolOptionLevelManager* m = Tools();
  Wake();
  Step();
  m->currentStep = c.step;
  GameObject* tool = std::string(c.tool).empty() ? nullptr : root->transform()->Find(c.tool)->gameObject();
  for (const std::vector<Vector3>& rest : c.presses) {
    std::vector<Vector3> points{tool != nullptr ? At(tool) : Vector3(-3.f, 1.f, 0.f)};
    points.insert(points.end(), rest.begin(), rest.end());
    Drag(points);
    EXPECT_EQ(m->selectedTool.get(), nullptr) << "a lifted finger holds nothing";
    EXPECT_TRUE(m->isAreaEmpty);
  }
  EXPECT_EQ(vibration.loopStrongs, c.feedbacks);
  EXPECT_EQ(journal.Count("broadcast showwrongicon"), c.feedbacks);
  EXPECT_EQ(journalAudio.Count("play wrong"), c.feedbacks);
  int wrongLines = 0;
  for (const auto& line : log->lines) wrongLines += line.text == "Wrong Icon" ? 1 : 0;
  EXPECT_EQ(wrongLines, c.feedbacks);
  EXPECT_EQ(journal.Count("broadcast showcorrecticon"), 0);
  EXPECT_EQ(Problems(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, JudgementTest,
    ::testing::Values(JudgeCase{"RightTool", 0, "Saw", {{kInside}}, 0},
                      JudgeCase{"RightToolOfTheNextStep", 1, "Brush", {{kInside}}, 0},
                      JudgeCase{"WrongTool", 0, "Hammer", {{kInside}}, 1},
                      JudgeCase{"TheEarlierStepsToolIsWrongToo", 1, "Saw", {{kInside}}, 1},
                      JudgeCase{"ShortOfTheArea", 0, "Hammer", {{kOutside}}, 0},
                      JudgeCase{"InOutAndInAgain", 0, "Hammer", {{kInside, kOutside, kInside}}, 1},
                      // The second press starts where the first left the hammer, in the area.
                      JudgeCase{"TwoPresses", 0, "Hammer", {{kInside}, {kInside}}, 2},
                      JudgeCase{"NothingSelected", 0, "", {{kInside}}, 0}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return std::string(info.param.name); });

TEST_F(ToolsTest, AFingerDownWithNothingSelectedKeepsTheHeldTool) {
  ToolOptionLevelManager* m = Tools();
  Wake();
  Drag({At(hammer)}, false);
  EXPECT_EQ(m->selectedTool.get(), Sel(hammer));
  // A second finger on an empty spot: the hammer stays the held tool.
  fingers->Down(1, ScreenOf({-3.f, 1.f, 0.f}));
  Step();
  EXPECT_EQ(m->selectedTool.get(), Sel(hammer));
}

TEST_F(ToolsTest, EveryWrongSelectedToolIsJudgedNotOnlyTheHeldOne) {
  ToolOptionLevelManager* m = Tools();
  Wake();
  Drag({At(saw)}, false);
  Sel(brush)->Select();  // held some other way
  fingers->Move(0, ScreenOf(kInside));
  Step(2);
  EXPECT_EQ(m->selectedTool.get(), Sel(saw));
  EXPECT_EQ(vibration.loopStrongs, 1);  // the brush, though the saw is the one in the area
}

TEST_F(ToolsTest, TheWrongToolFeedbackRunsInOrderAndSendsADraggableObjectHome) {
  ToolOptionLevelManager* m = Tools();
  m->isReturnToolWhenWrong = true;
  // The hammer follows the finger as a draggable object, which also flies it home.
  engine::Object::DestroyImmediate(hammer->GetComponent<mechanics::Draggable>());
  auto* flyer = hammer->AddComponent<mechanics::DraggableObject>();
  flyer->selectable = Sel(hammer);
  flyer->go = hammer->transform();
  auto* wrongAction = Add<FrameStep>("Shake");
  wrongAction->frames = 3;
  m->wrongAction = wrongAction;
  // What the step sees when it starts: the rest of the feedback has happened.
  std::vector<std::string> seenAtStart;
  wrongAction->onEnter.AddListener([&] {
    // (Less the draggable object's own silent drag sound.)
    for (const std::string& line : journal.lines)
      if (line != "play ") seenAtStart.push_back(line);
    seenAtStart.push_back(log->Contains(engine::LogLevel::Info, "Wrong Icon") ? "logged" : "not logged");
    seenAtStart.push_back(Sel(hammer)->isSelected() ? "held" : "dropped");
  });
  Wake();
  const Vector3 home = At(hammer);
  Drag({home, kInside}, false);
  ASSERT_TRUE(StepUntil([&] { return wrongAction->starts > 0; }, 60));
  std::vector<std::string> expected = kWrongFeedback;
  expected.insert(expected.end(), {"logged", "dropped"});
  EXPECT_EQ(seenAtStart, expected);
  EXPECT_EQ(wrongAction->starts, 1);
  EXPECT_EQ(m->selectedTool.get(), Sel(hammer)) << "dropped, but still the held tool";
  Step(20);
  EXPECT_EQ(wrongAction->ends, 1);
  EXPECT_EQ(At(hammer), home);
  fingers->Up(0);
  Step();
  // Without a draggable object the tool is only dropped, where it is.
  m->currentStep = 1;
  Drag({At(saw), kInside}, false);
  EXPECT_FALSE(Sel(saw)->isSelected());
  EXPECT_NEAR(At(saw).y, kInside.y, 0.2f);
  EXPECT_EQ(wrongAction->starts, 2);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(ToolsTest, FeedbackRunsOverlapAndAFailingOneEndsOnlyItself) {
  ToolOptionLevelManager* m = Tools();
  auto* wrongAction = Add<FrameStep>("Shake");
  wrongAction->frames = 30;
  m->wrongAction = wrongAction;
  Wake();
  Drag({At(hammer), kInside});
  Drag({At(hammer), kOutside, kInside});
  EXPECT_EQ(wrongAction->starts, 2);
  EXPECT_EQ(wrongAction->ends, 0) << "both runs at once";
  Step(40);
  EXPECT_EQ(wrongAction->ends, 2);

  wrongAction->frames = 1;
  wrongAction->end = scripting_test::End::Fail;
  Drag({At(hammer), kOutside, kInside});
  Step(3);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Unhandled task failure"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "boom"));
  // The manager goes on as before.
  EXPECT_TRUE(m->isAreaEmpty);
  EXPECT_EQ(m->currentStep, 0);
  Drag({At(hammer), kOutside, kInside});
  EXPECT_EQ(vibration.loopStrongs, 4);
}

TEST_F(ToolsTest, StepsOpenInTurnAndTheLastOneStaysOpenQuietly) {
  ToolOptionLevelManager* m = Tools(3);
  auto* end = Add<EndStep>("Close");
  end->toolOptionLevelManager = m;
  auto starter = [m](int i) { return m->starters[static_cast<size_t>(i)].get(); };
  EXPECT_FALSE(starter(0)->stepStarted);
  Wake();
  EXPECT_TRUE(starter(0)->stepStarted) << "the manager opens step 0 itself";
  EXPECT_FALSE(starter(1)->stepStarted);

  engine::Task<> wait = Run(starter(1));
  Step(3);
  EXPECT_FALSE(wait.IsCompleted());
  engine::Task<> close = Run(end);
  EXPECT_TRUE(close.IsCompletedSuccessfully()) << "closing completes at once";
  EXPECT_EQ(m->currentStep, 1);
  EXPECT_TRUE(starter(1)->stepStarted);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"broadcast showcorrecticon", "play right"}));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Correct Icon"));
  EXPECT_FALSE(wait.IsCompleted()) << "seen at the next frame's test";
  Step();
  EXPECT_TRUE(wait.IsCompletedSuccessfully());

  m->NextStep();
  EXPECT_EQ(m->currentStep, 2);
  const size_t lines = log->lines.size();
  journal.lines.clear();
  // Closing the last step: nothing at all.
  m->NextStep();
  m->NextStep();
  EXPECT_EQ(m->currentStep, 2);
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_EQ(log->lines.size(), lines);

  // An opened step that runs again completes at its first test; a cancelled run ends cancelled.
  engine::Task<> again = Run(starter(0));
  Step();
  EXPECT_TRUE(again.IsCompletedSuccessfully());
  auto* closed = Add<StartStep>("Never");
  engine::Task<> never = Run(closed);
  Step(2);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(never.IsCanceled());
  EXPECT_FALSE(closed->Completed());
}

TEST_F(ToolsTest, AStartStepOpensFromContentBinding) {
  auto* step = Add<StartStep>("Open");
  Wake();
  engine::Task<> wait = Run(step);
  step->SetStepStarted(true);
  Step();
  EXPECT_TRUE(wait.IsCompletedSuccessfully());
}

TEST_F(ToolsTest, ADisabledManagerHearsNoFingers) {
  ToolOptionLevelManager* m = Tools();
  Wake();
  m->SetEnabled(false);
  Drag({At(hammer), kInside});
  EXPECT_EQ(m->selectedTool.get(), nullptr);
  m->SetEnabled(true);
  Drag({At(hammer), kOutside, kInside});
  EXPECT_EQ(vibration.loopStrongs, 1);
}

TEST_F(ToolsTest, HolesInTheContentAreNamedNotCrashedOn) {
  Add<ToolOptionLevelManager>("NoSteps");
  ToolOptionLevelManager* holed = Tools();
  holed->starters[1] = nullptr;
  auto* end = Add<EndStep>("Close");
  Wake();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "\"NoSteps\": no starters"));
  holed->NextStep();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "\"Manager\": starters[1] is empty"));
  EXPECT_EQ(holed->currentStep, 1);
  // Nobody is judged without an area, and a closing step without a manager fails its run.
  holed->interactArea = nullptr;
  holed->currentStep = 0;
  Drag({At(hammer), kInside});
  EXPECT_EQ(vibration.loopStrongs, 0);
  engine::Task<> close = Run(end);
  EXPECT_TRUE(close.IsFaulted());
  EXPECT_FALSE(end->Completed());
}

// A subclass's handlers are the ones the finger events reach.
class CountingManager : public ToolOptionLevelManager {
 public:
  int downs = 0;
  int updates = 0;
  void FingerDownHandler(engine::Finger* finger) override {
    ++downs;
    ToolOptionLevelManager::FingerDownHandler(finger);
  }
  void FingerUpdateHandler(engine::Finger*) override { ++updates; }
};

TEST_F(ToolsTest, TheFingerHandlersAreHeardThroughTheirVirtualSlots) {
  auto* m = Manager<CountingManager>(1);
  m->tools = {Sel(hammer)};
  Wake();
  Drag({At(hammer), kInside});
  EXPECT_EQ(m->downs, 1);
  EXPECT_GE(m->updates, 2);
  EXPECT_EQ(vibration.loopStrongs, 0);
}

TEST_F(ToolsTest, APendingSelectionOrFeedbackOfADestroyedManagerDoesNothing) {
  ToolOptionLevelManager* m = Tools();
  auto* wrongAction = Add<FrameStep>("Shake");
  wrongAction->frames = 5;
  m->wrongAction = wrongAction;
  Wake();
  Drag({At(hammer), kInside}, false);
  EXPECT_EQ(wrongAction->starts, 1);
  Sel(saw)->Select();
  m->FingerDownHandler(nullptr);
  engine::Object::DestroyImmediate(m->gameObject());
  Step(10);
  EXPECT_EQ(wrongAction->ends, 1);
  fingers->Up(0);
  Step();
  EXPECT_EQ(Problems(), 0);
}

// ---- ToolsOptionLevelManager

class ToolsOptionTest : public ToolsTest {
 protected:
  // Step 0: the saw (listed twice) and an empty entry; step 1: the brush; step 2: the saw again.
  ToolsOptionLevelManager* Make() {
    auto* m = Manager<ToolsOptionLevelManager>(3);
    m->selectablesTools.resize(3);
    m->selectablesTools[0].items = {Sel(saw), {}, Sel(saw)};
    m->selectablesTools[1].items = {Sel(brush)};
    m->selectablesTools[2].items = {Sel(saw)};
    return m;
  }
};

TEST_F(ToolsOptionTest, TheMapIsRebuiltAtEveryEnable) {
  ToolsOptionLevelManager* m = Make();
  Wake();
  EXPECT_EQ(m->mapToolToSteps[Sel(saw)->GetInstanceID()], (std::vector<int>{0, 0, 2}));
  EXPECT_EQ(m->mapToolToSteps[Sel(brush)->GetInstanceID()], (std::vector<int>{1}));
  EXPECT_EQ(m->mapToolToSteps.size(), 2u);
  EXPECT_TRUE(m->starters[0]->stepStarted);
  m->SetEnabled(false);
  m->selectablesTools[2].items = {Sel(hammer)};
  m->SetEnabled(true);
  EXPECT_EQ(m->mapToolToSteps[Sel(saw)->GetInstanceID()], (std::vector<int>{0, 0}));
  EXPECT_EQ(m->mapToolToSteps[Sel(hammer)->GetInstanceID()], (std::vector<int>{2}));
}

TEST_F(ToolsOptionTest, AWrongToolIsFaultedOncePerListItIsIn) {
  ToolsOptionLevelManager* m = Make();
  // The first feedback drops the saw; the frame's judgement stands all the same.
  m->isReturnToolWhenWrong = true;
  Wake();
  // The saw at step 0: right, however often it is listed.
  Drag({At(saw), kInside});
  EXPECT_EQ(vibration.loopStrongs, 0);
  m->currentStep = 1;
  // The saw is in three entries of two lists (0 twice and 2): wrong at step 1, three times.
  const int before = static_cast<int>(journal.lines.size());
  Drag({At(saw), kOutside, kInside}, false);
  EXPECT_EQ(vibration.loopStrongs, 3);
  EXPECT_EQ(static_cast<int>(journal.lines.size()) - before, 9) << "all in one frame";
  fingers->Up(0);
  Step();
  // A tool in no list is never judged; the brush is right at step 1.
  Drag({At(hammer), kInside});
  Drag({At(brush), kInside});
  EXPECT_EQ(vibration.loopStrongs, 3);
}

TEST_F(ToolsOptionTest, AtFingerDownALaterListOverrulesAnEarlierOne) {
  ToolsOptionLevelManager* m = Make();
  Wake();
  Sel(saw)->Select();
  Sel(brush)->Select();
  m->FingerDownHandler(nullptr);
  Step();
  EXPECT_EQ(m->selectedTool.get(), Sel(saw)) << "step 2's list names the saw last";
  Sel(saw)->Deselect();
  m->FingerDownHandler(nullptr);
  Step();
  EXPECT_EQ(m->selectedTool.get(), Sel(brush));
}

}  // namespace
}  // namespace level_objects_test
