/*
 * Steps a broth counter up and down between 0 and 3 and checks what each level shows: the number,
 * the pot with its animation, and the boiling sound. The fixture wires the counter to a text, a
 * hidden pot and a recording audio service, then wakes the scene. Tests call IncreaseLevel and
 * DecreaseLevel directly and read the outcome at once, without stepping frames.
 */
#include "level_objects/special/broth_level.h"

#include <string>
#include <vector>

#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"
#include "tests/scripting/step_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using level_objects::SpecificLevel::NuocLauLevel;

// The animation names match the two that SetUp assigns; the missing-animation test works by asking
// for one that is not in this list.
constexpr const char* kPot = R"({"name": "pot", "bones": [{"name": "root"}],
  "animations": {"simmer": {"duration": 1.0}, "boil": {"duration": 1.0}}})";

// The broth counter with its number, a hidden pot on track 1 and the boiling sound.
class BrothLevelTest : public scripting_test::StepTest {
 protected:
  // The pot is switched off before the skeleton is added, so its animation state does not exist
  // until the pot is first shown. Wake comes last, when the fields are filled.
  void SetUp() override {
    StepTest::SetUp();
    framework::ServiceLocator::Register<framework::IAudioService>(&audio);
    broth = Add<NuocLauLevel>("Broth");
    text = Add<engine::TextMesh>("Number");
    text->SetText("?");
    GameObject* potGo = Node("Pot");
    potGo->SetActive(false);
    pot = potGo->AddComponent<engine::SkeletonAnimation>();
    pot->skeletonJson = kPot;
    broth->waterLevelText = text;
    broth->lauAnimation = pot;
    broth->level2Animation = "simmer";
    broth->level3Animation = "boil";
    broth->track = 1;
    broth->level2Sound = "SFX_Boil";
    Wake();
  }
  // Reads track 1, the one set on the counter. The null check is needed for a pot that has never
  // been shown, which the first row of the table relies on.
  std::string Playing() const {
    if (pot->state() == nullptr) return "";
    auto entry = pot->state()->GetCurrent(1);
    return entry ? entry->animationName() + (entry->loop ? " looped" : "") : "";
  }

  framework::testing::RecordingAudio audio;
  NuocLauLevel* broth = nullptr;
  engine::TextMesh* text = nullptr;
  engine::SkeletonAnimation* pot = nullptr;
};

TEST_F(BrothLevelTest, EachStepShowsItsNumberPotAnimationAndSound) {
  EXPECT_EQ(broth->currentLevel, 0);
  EXPECT_FALSE(broth->Check());
  struct Row {
    bool raise;
    int level;
    const char* shown;
    bool potShown;
    const char* animation;
    const char* lastCall;
    bool check;
  };
  // The rows run in sequence on one counter, each starting from the level the previous one left,
  // so they cannot be reordered.
  const std::vector<Row> rows = {
      {true, 1, "1", false, "", "stop SFX_Boil", false},
      {true, 2, "2", true, "simmer looped", "stop SFX_Boil", false},
      {true, 3, "3", true, "boil looped", "play SFX_Boil", true},
      {false, 2, "2", true, "simmer looped", "stop SFX_Boil", false},
      {false, 1, "1", false, "simmer looped", "stop SFX_Boil", false},  // hidden, animation left as it was
      {false, 0, "0", false, "simmer looped", "stop SFX_Boil", false},
  };
  for (const Row& r : rows) {
    r.raise ? broth->IncreaseLevel() : broth->DecreaseLevel();
    SCOPED_TRACE(r.level);
    EXPECT_EQ(broth->currentLevel, r.level);
    EXPECT_EQ(text->text(), r.shown);
    EXPECT_EQ(pot->gameObject()->activeSelf(), r.potShown);
    EXPECT_EQ(Playing(), r.animation);
    // Calling back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(audio.calls.empty());
    EXPECT_EQ(audio.calls.back(), r.lastCall);
    EXPECT_EQ(broth->Check(), r.check);
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(BrothLevelTest, TheEndsChangeNothingAndTheTopRestartsTheSoundEachTime) {
  broth->DecreaseLevel();
  EXPECT_EQ(text->text(), "?");  // only a change shows a number
  EXPECT_TRUE(audio.calls.empty());
  // Brings the counter to its top, 3; the fourth increase below must then change neither the level
  // nor the sound.
  for (int i = 0; i < 3; ++i) broth->IncreaseLevel();
  audio.calls.clear();
  broth->IncreaseLevel();
  EXPECT_EQ(broth->currentLevel, 3);
  EXPECT_TRUE(audio.calls.empty());

  broth->DecreaseLevel();
  broth->IncreaseLevel();
  // 2 -> 3 -> 2 -> 3: started twice in all, stopped once between, never stopped before a start.
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"stop SFX_Boil", "play SFX_Boil"}));
}

TEST_F(BrothLevelTest, AnAnimationThePotLacksIsNamedAndTheLevelGoesOn) {
  broth->level2Animation = "spill";
  broth->IncreaseLevel();
  // The first call reaches level 1, where the pot stays hidden; the second reaches level 2 and
  // asks for the animation that does not exist.
  broth->IncreaseLevel();
  EXPECT_EQ(broth->currentLevel, 2);
  EXPECT_TRUE(pot->gameObject()->activeSelf());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "spill"));
  // Level 3 has a valid name, so the earlier failure must not keep its animation from playing.
  broth->IncreaseLevel();
  EXPECT_EQ(Playing(), "boil looped");
}

}  // namespace
}  // namespace level_objects_test
