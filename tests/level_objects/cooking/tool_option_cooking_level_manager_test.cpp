/*
 * Checks how the cooking manager opens its steps in order and judges the tools brought into the
 * open step's area. Cooking builds a manager with two starters, Wake opens the first, and NextStep
 * or an EndCookingStep moves on to the next. Drags then carry tools about, and a wrong label shows
 * up as a vibration, a sound and a "minusHeart" broadcast, which the fixture records. Content is
 * filled in before Wake, because the manager reads its starters there.
 */
#include "level_objects/cooking/tool_option_cooking_level_manager.h"

#include <string>
#include <vector>

#include "mechanics/objects/labeled_object.h"
#include "tests/level_objects/tools/tools_fixture.h"

namespace level_objects_test {
namespace {

using level_objects::EndCookingStep;
using level_objects::StartCookingStep;
using level_objects::ToolOptionCookingLevelManager;

// One failure in the order it must happen; whole journals are compared with this, so a changed
// order fails too.
const std::vector<std::string> kFailure = {"strong", "play SFX_Game_Failure", "broadcast minusHeart"};

// The pot: step 1's place, beside the grill (the work area at (0, 3), step 0's place).
inline constexpr Vector3 kPot{4.f, 3.f, 0.f};

// Step 0 wants "salt" on the grill, step 1 "pepper" in the pot. The tools lie below: the salt
// shaker, the pepper mill and a shaker labelled "Salt" (wrong: case counts).
class CookingTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    // Puts the broadcast in the same journal as the vibration and the sound, which lets Failures
    // count it and kFailure fix its place.
    framework::Messenger::AddListener<>("minusHeart",
                                        [this] { journal.lines.push_back("broadcast minusHeart"); });
    pot = Area("Pot", kPot, {2.f, 2.f});
    salt = Labelled("Salt", {-3.f, -6.f, 0.f}, "salt");
    pepper = Labelled("Pepper", {3.f, -6.f, 0.f}, "pepper");
    capital = Labelled("Capital", {0.f, -6.f, 0.f}, "Salt");
  }

  GameObject* Labelled(const std::string& name, const Vector3& at, const std::string& label) {
    GameObject* go = Tool(name, at);
    go->AddComponent<mechanics::LabeledObject>()->label = label;
    return go;
  }

  // A starter's index in the list is its step number, so the order of steps matters. Call this
  // before Wake; tests that need holes in the content make them in between.
  ToolOptionCookingLevelManager* Cooking() {
    auto* m = Add<ToolOptionCookingLevelManager>("Cooking");
    GameObject* list = Node("Steps");
    const std::vector<std::pair<scripting::BaseArea*, std::string>> steps = {{area, "salt"}, {pot, "pepper"}};
    for (size_t i = 0; i < steps.size(); ++i) {
      auto* starter = Add<StartCookingStep>("Open" + std::to_string(i), list);
      starter->stepArea = steps[i].first;
      starter->toolLabel = steps[i].second;
      m->starters.emplace_back(starter);
    }
    m->tools = {Sel(salt), Sel(pepper), Sel(capital)};
    return m;
  }

  int Failures() const { return journal.Count("broadcast minusHeart"); }

  scripting::BoxArea* pot = nullptr;
  GameObject* salt = nullptr;
  GameObject* pepper = nullptr;
  GameObject* capital = nullptr;
};

struct CookCase {
  const char* name;
  int step;                                   // the open step
  const char* tool;                           // where each press starts
  std::vector<std::vector<Vector3>> presses;  // the points of each press after its first
  int failures;
};

class CookingJudgementTest : public CookingTest, public ::testing::WithParamInterface<CookCase> {};

TEST_P(CookingJudgementTest, AHeldToolIsJudgedByLabelOncePerPressInTheOpenStepsArea) {
  const CookCase& c = GetParam();
  ToolOptionCookingLevelManager* m = Cooking();
  Wake();
  for (int i = 0; i < c.step; ++i) m->NextStep();
  GameObject* tool = root->transform()->Find(c.tool)->gameObject();
  for (const std::vector<Vector3>& rest : c.presses) {
    // The start is read again for each press, since an earlier press may have left the tool
    // somewhere else.
    std::vector<Vector3> points{At(tool)};
    points.insert(points.end(), rest.begin(), rest.end());
    Drag(points);
    EXPECT_EQ(m->selectedTool.get(), nullptr) << "a lifted finger holds nothing";
    EXPECT_TRUE(m->isAreaEmpty);
  }
  EXPECT_EQ(Failures(), c.failures);
  // Vibration and sound are counted apart from the broadcast, so a failure that gives only part of
  // its feedback is caught.
  EXPECT_EQ(vibration.loopStrongs, c.failures);
  EXPECT_EQ(journalAudio.Count("play SFX_Game_Failure"), c.failures);
  EXPECT_EQ(Problems(), 0);
}

// InOutAndInAgain enters the area twice in one press and counts 1, while TwoPresses enters once in
// each of two presses and counts 2. The limit therefore belongs to the press, not to the entry.
INSTANTIATE_TEST_SUITE_P(
    Presses, CookingJudgementTest,
    ::testing::Values(CookCase{"RightLabel", 0, "Salt", {{kInside}}, 0},
                      CookCase{"WrongLabel", 0, "Pepper", {{kInside}}, 1},
                      CookCase{"LetterCaseCounts", 0, "Capital", {{kInside}}, 1},
                      CookCase{"AnotherStepsAreaIsNotWatched", 0, "Pepper", {{kPot}}, 0},
                      CookCase{"InOutAndInAgain", 0, "Pepper", {{kInside, kOutside, kInside}}, 1},
                      CookCase{"TwoPresses", 0, "Pepper", {{kInside}, {kInside}}, 2},
                      CookCase{"NextStepsRightLabelInItsArea", 1, "Pepper", {{kPot}}, 0},
                      CookCase{"NextStepsWrongLabel", 1, "Salt", {{kPot}}, 1},
                      CookCase{"TheOldAreaIsNoLongerWatched", 1, "Salt", {{kInside}}, 0}),
    [](const ::testing::TestParamInfo<CookCase>& info) { return std::string(info.param.name); });

TEST_F(CookingTest, TheFailureFeedbackIsDoneWhenTheCallReturns) {
  ToolOptionCookingLevelManager* m = Cooking();
  Wake();
  m->WrongToolCoroutine();
  // No frame has passed since the call, so the feedback cannot be waiting for one.
  EXPECT_EQ(journal.lines, kFailure);
  // Every selected tool is judged, not only the held one: the salt is right, the pepper is not.
  journal.lines.clear();
  Drag({At(salt)}, false);
  // The pepper is selected without a finger of its own. The finger then takes the salt into the
  // area, and the one failure that follows must come from the pepper.
  Sel(pepper)->Select();
  fingers->Move(0, ScreenOf(kInside));
  Step(2);
  EXPECT_EQ(m->selectedTool.get(), Sel(salt));
  std::vector<std::string> failures;
  // Sounds without a name are left out, so that the rest can be compared with kFailure line by
  // line.
  for (const std::string& line : journal.lines)
    if (line != "play ") failures.push_back(line);
  EXPECT_EQ(failures, kFailure);
}

TEST_F(CookingTest, StepsOpenInTurnWithTheirAreasAndTheLastStaysOpenQuietly) {
  ToolOptionCookingLevelManager* m = Cooking();
  m->interactArea = pot;  // content's value is never used
  auto* end = Add<EndCookingStep>("Close");
  end->toolOptionCookingLevelManager = m;
  EXPECT_FALSE(m->starters[0]->stepStarted);
  Wake();
  EXPECT_TRUE(m->starters[0]->stepStarted);
  EXPECT_EQ(m->interactArea.get(), area);
  EXPECT_FALSE(m->starters[1]->stepStarted);

  // This run starts before its step is open, so it has to wait; the frames that follow show that
  // time alone does not end it.
  engine::Task<> wait = Run(m->starters[1].get());
  Step(3);
  EXPECT_FALSE(wait.IsCompleted());
  engine::Task<> close = Run(end);
  EXPECT_TRUE(close.IsCompletedSuccessfully()) << "closing completes at once";
  EXPECT_EQ(m->currentStep, 1);
  EXPECT_TRUE(m->starters[1]->stepStarted);
  EXPECT_EQ(m->interactArea.get(), pot);
  EXPECT_FALSE(wait.IsCompleted()) << "seen at the next frame's test";
  Step();
  EXPECT_TRUE(wait.IsCompletedSuccessfully());

  // Closing the last step changes nothing; no step gives a sound or a message.
  const size_t lines = log->lines.size();
  // Step 1 is the last of two starters, so there is no index 2 to move to.
  m->NextStep();
  EXPECT_EQ(m->currentStep, 1);
  EXPECT_EQ(m->interactArea.get(), pot);
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_EQ(log->lines.size(), lines);

  // A cancelled wait ends cancelled.
  auto* closed = Add<StartCookingStep>("Never");
  // This starter is in no manager's list, so nothing opens it and only the cancel can end its
  // wait.
  engine::Task<> never = Run(closed);
  Step(2);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(never.IsCanceled());
  EXPECT_EQ(Problems(), 0);
}

TEST_F(CookingTest, HolesInTheContentAreNamedNotCrashedOn) {
  Add<ToolOptionCookingLevelManager>("NoSteps");
  ToolOptionCookingLevelManager* m = Cooking();
  m->starters[1] = nullptr;
  engine::Object::DestroyImmediate(pepper->GetComponent<mechanics::LabeledObject>());
  auto* end = Add<EndCookingStep>("Close");
  Wake();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "\"NoSteps\": no starters"));
  // A tool without a label is named and not judged.
  Drag({At(pepper), kInside});
  // At step 0 the pepper would normally count as a failure here, so a count of 0 shows that the
  // missing label stopped the judging.
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "the tool \"Pepper\" has no LabeledObject"));
  EXPECT_EQ(Failures(), 0);
  // An empty starter opens nothing, and nothing is judged without an area.
  m->NextStep();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "\"Cooking\": starters[1] is empty"));
  EXPECT_EQ(m->interactArea.get(), nullptr);
  // The same drag costs a failure while step 0 is open, as in LetterCaseCounts; with no area it
  // must cost nothing.
  Drag({At(capital), kInside});
  EXPECT_EQ(Failures(), 0);
  // A closing step without a manager fails its run.
  engine::Task<> close = Run(end);
  EXPECT_TRUE(close.IsFaulted());
}

TEST_F(CookingTest, ADisabledManagerHearsNoFingers) {
  ToolOptionCookingLevelManager* m = Cooking();
  Wake();
  m->SetEnabled(false);
  Drag({At(pepper), kInside});
  EXPECT_EQ(m->selectedTool.get(), nullptr);
  m->SetEnabled(true);
  // The first drag may have left the pepper inside the area, so this one goes out before it comes
  // in. The total of 1 covers both drags: none while disabled, one after.
  Drag({At(pepper), kOutside, kInside});
  EXPECT_EQ(Failures(), 1);
}

}  // namespace
}  // namespace level_objects_test
