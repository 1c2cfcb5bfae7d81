/*
 * Checks the recorder that keeps the order in which a level's loggable steps trigger, and the
 * descriptive texts of those steps. Starting hands the recorder a level's action list: it names
 * each loggable step by its index and hooks its trigger event, and every trigger then appends the
 * name to the record. The record is read as one comma-separated string or as a fixed number of
 * short chunks, with -1 standing for nothing. Starting again resets the record but adds hooks on
 * top of the old ones, so clearing is needed to remove them.
 */
#include "analytics/level_sequence/sequence_action_logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "framework/testing/tree_test.h"
#include "game/analytics/loggable_actions.h"
#include "scripting/core/visual_action.h"
#include "scripting/signals/signal_steps.h"

namespace analytics_test {
namespace {

using analytics::SequenceActionLogger;
using scripting::ILoggableAction;
using scripting::LogAction;
using Chunks = std::vector<std::string>;

// A loggable step reduced to its name, for driving the record directly.
struct Named : ILoggableAction {
  // Both getters return this one string, so the chunk test does not depend on which of them the
  // recorder reads.
  std::string name;
  const std::string& EventName() const override { return name; }
  void SetEventName(const std::string& n) override { name = n; }
  std::string GetEventName() const override { return name; }
};

// Both ends are included: Join(1, 3) gives "1,2,3". It gives an empty string when from is greater
// than to.
std::string Join(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += (i == from ? "" : ",") + std::to_string(i);
  return out;
}

class SequenceActionLoggerTest : public framework::testing::TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    // The recorder sits on an object of its own, so a test can destroy it while the level and its
    // steps live on.
    loggerObject = engine::GameObject::Create("Logger");
    logger = loggerObject->AddComponent<SequenceActionLogger>();
  }

  // A level whose root lists [Log A, ShowCorrectIcon, Log C, extra...] for the recorder.
  engine::GameObject* Level(const nlohmann::json& actions) {
    // The three children are always placed, but only those referenced in actions reach the
    // recorder. B carries a step that is not loggable, so it takes up an index without being
    // hooked.
    return Place({{"name", "Level"},
                  {"components", {{{"type", "LoggableActions"}, {"fields", {{"actions", actions}}}}}},
                  {"children",
                   {{{"name", "A"}, {"components", {{{"type", "LogAction"}}}}},
                    {{"name", "B"}, {"components", {{{"type", "ShowCorrectIcon"}}}}},
                    {{"name", "C"}, {"components", {{{"type", "LogAction"}}}}}}}});
  }
  static nlohmann::json Ref(const char* path, const char* type) {
    return {{"ref", path}, {"component", type}};
  }
  void Start(engine::GameObject* level) {
    logger->SetActions(level->GetComponent<game::LoggableActions>()->actions);
  }
  // The step has to finish within the call, so the record can be read right after it with no frame
  // stepped.
  static void Run(LogAction* step) { ASSERT_TRUE(step->Execute({}).IsCompletedSuccessfully()); }

  engine::GameObject* loggerObject = nullptr;
  SequenceActionLogger* logger = nullptr;
};

TEST_F(SequenceActionLoggerTest, TheRecordIsHandedOutInFiveChunksUnderAHundredCharacters) {
  const std::string name49(49, 'n');
  const std::string pair = name49 + "," + name49;  // 99 characters: still one chunk
  const std::string long120(120, 'L');
  struct Case {
    const char* what;
    std::vector<std::string> triggers;
    Chunks expected;
  };
  // Sixty two-character names. With its comma each one costs 3 characters, so 33 names take 33 * 2
  // + 32 = 98, and a 34th would make 101. The other 27 take 54 + 26 = 80.
  std::vector<std::string> tenTo69;
  for (int i = 10; i <= 69; ++i) tenTo69.push_back(std::to_string(i));
  // Unused chunks are filled with -1. Fourteen long names make seven pairs, of which only the
  // first five are handed out. A name over the limit is not cut: it gets a chunk to itself, and
  // its neighbours are not joined across it.
  const std::vector<Case> cases = {
      {"no trigger", {}, {"-1", "-1", "-1", "-1", "-1"}},
      {"three steps", {"0", "1", "2"}, {"0,1,2", "-1", "-1", "-1", "-1"}},
      {"sixty steps", tenTo69, {Join(10, 42), Join(43, 69), "-1", "-1", "-1"}},
      {"seven chunks", std::vector<std::string>(14, name49), {pair, pair, pair, pair, pair}},
      {"one name over the limit", {"1", long120, "2"}, {"1", long120, "2", "-1", "-1"}},
      {"one step twice", {"4", "4"}, {"4,4", "-1", "-1", "-1", "-1"}},
  };
  EXPECT_EQ(Join(10, 42).size(), 98u);
  EXPECT_EQ(Join(43, 69).size(), 80u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One recorder serves all the cases, so the record of the previous case has to be emptied
    // first.
    logger->ClearActions();
    // A single step is renamed for every trigger, so the record must keep the text as it was at
    // that moment and not look it up from the step later.
    Named step;
    for (const std::string& name : c.triggers) {
      step.name = name;
      logger->OnTriggerHandler(&step, true);
    }
    EXPECT_EQ(logger->GetSequenceAction(), c.expected);
    // Reading leaves the record alone.
    EXPECT_EQ(logger->GetSequenceAction(), c.expected);
  }
  // The record still holds the last case, 4,4. Lowering minLength to 2 shortens the returned list
  // from five entries to two.
  logger->minLength = 2;
  EXPECT_EQ(logger->GetSequenceAction(), (Chunks{"4,4", "-1"}));
}

TEST_F(SequenceActionLoggerTest, StepsAreNamedByTheirPlaceInTheListAndRecordedAsTheyTrigger) {
  engine::GameObject* level =
      Level({Ref("A", "LogAction"), Ref("B", "ShowCorrectIcon"), Ref("C", "LogAction")});
  ASSERT_NE(level, nullptr);
  auto* a = At<LogAction>(level, "A");
  auto* c = At<LogAction>(level, "C");
  Start(level);
  // The first number is how many hooks existed before this start, the second the length of the
  // list, including the step that is not loggable.
  EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Maximum 0 visual actions 3"));
  EXPECT_EQ(a->EventName(), "0");
  // The name is the index in the full list. C stays 2 although B before it is not recorded.
  EXPECT_EQ(c->EventName(), "2");
  EXPECT_EQ(logger->HookedCount(), 2u);
  EXPECT_EQ(logger->SequenceAction(), "-1");
  Run(c);
  EXPECT_EQ(logger->SequenceAction(), "2");
  Run(a);
  Run(c);
  EXPECT_EQ(logger->SequenceAction(), "2,0,2");
  EXPECT_EQ(logger->GetSequenceAction(), (Chunks{"2,0,2", "-1", "-1", "-1", "-1"}));

  // A new start resets the record; what was hooked stays hooked until cleared, and the log line
  // counts it.
  Start(level);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Maximum 2 visual actions 3"));
  EXPECT_EQ(logger->SequenceAction(), "-1");
  // The second start hooks both steps again without dropping the earlier hooks: 2 + 2 = 4.
  EXPECT_EQ(logger->HookedCount(), 4u);

  logger->ClearActions();
  EXPECT_EQ(logger->HookedCount(), 0u);
  // Run again after clearing, to show that the steps still execute but no longer reach the record.
  Run(a);
  Run(c);
  EXPECT_EQ(logger->SequenceAction(), "-1");
  EXPECT_EQ(a->OnTriggered.Count(), 0u);
}

TEST_F(SequenceActionLoggerTest, AStepListedTwiceTakesTheLaterNameAndIsRecordedTwice) {
  engine::GameObject* level = Level({Ref("A", "LogAction"), Ref("C", "LogAction"), Ref("A", "LogAction")});
  ASSERT_NE(level, nullptr);
  auto* a = At<LogAction>(level, "A");
  Start(level);
  // A is listed at 0 and at 2, and the later index overwrites the earlier name.
  EXPECT_EQ(a->EventName(), "2");
  Run(a);
  // Each listing added its own hook. One run calls both, and both write the current name.
  EXPECT_EQ(logger->SequenceAction(), "2,2");
  logger->ClearActions();
  Run(a);
  EXPECT_EQ(logger->SequenceAction(), "-1");
}

TEST_F(SequenceActionLoggerTest, DestroyedStepsAndADestroyedRecorderAreNeverCalled) {
  engine::GameObject* level = Level({Ref("A", "LogAction"), Ref("C", "LogAction")});
  ASSERT_NE(level, nullptr);
  auto* c = At<LogAction>(level, "C");
  Start(level);
  engine::Object::Destroy(TreeTest::Find(level, "A"));
  // Lets the destruction take effect, so that the recorder is left holding a step that is gone.
  Step();
  // The destroyed step is skipped; the live one is unhooked.
  logger->ClearActions();
  EXPECT_EQ(c->OnTriggered.Count(), 0u);

  // The level's list still refers to the destroyed step, so starting has to cope with a dead entry
  // as well.
  Start(level);
  engine::Object::Destroy(loggerObject);
  Step();
  Run(c);  // its handler finds no recorder
  EXPECT_EQ(c->OnTriggered.Count(), 0u);
}

// Every loggable step that exists has its descriptive text as the table gives it (with nothing set,
// the text's own words and empty names).
TEST_F(SequenceActionLoggerTest, EveryLoggableStepDescribesItselfAsTheTableSays) {
  struct Row {
    const char* type;  // a step, or the base of a family
    const char* prefix;
    bool mayBeEmpty;  // "or empty" in the table
  };
  const std::vector<Row> table = {
      {"BaseDrag", "Drag ", true},
      {"SmoothDelete", "", true},
      {"TapArea", "Tap ", true},
      {"CompleteWhenAnyObjectCollide", "Check any collide ", true},
      {"CompleteWhenAnyPointInsideArea", "Check collide ", true},
      {"CompleteWhenFingerInsideArea", "finger inside ", false},
      {"CompleteOnReleaseInsideArea", "Check collide ", true},
      {"CompleteOnReleaseInsideAndPause", "Check collide ", true},
      {"CompleteWhenObjectInsideArea", "Complete when object inside ", true},
      {"CompleteWhenObjectOutsideArea", "complete when object outside ", true},
      {"CollideToSwitchObjectState", "collide to switch ", true},
      {"TapToSwitch", "tap to switch ", false},
      {"BookFlip", "BookFlip ", false},
      {"ChangeColorByTimeProgress", "Fade Sprite ", false},
      {"MoveObjectInsideArea", "Move Object Inside Area ", false},
      {"MoveToPlayAnim", "Move to Play Anim ", false},
      {"HoldToFade", "Hold to Fade ", false},
      {"RowLogAction", "finish row", false},
      {"LogAction", "", true},
  };
  // Inactive, so that nothing wakes: only the descriptive text is asked for.
  engine::GameObject* shelf = engine::GameObject::Create("Shelf");
  shelf->SetActive(false);
  int loggable = 0;
  for (const engine::TypeInfo* type : engine::TypeRegistry::All()) {
    if (!type->CanCreate()) continue;
    // A throwaway instance, used only to ask whether the type is loggable. The step that gets
    // examined is created on the shelf further down.
    std::unique_ptr<engine::Object> probe = type->Create();
    if (dynamic_cast<ILoggableAction*>(probe.get()) == nullptr) continue;
    ++loggable;
    SCOPED_TRACE(type->name());
    const Row* row = nullptr;
    for (const Row& r : table) {
      // A name that is not registered finds nothing and its row is passed over, so the table may
      // list more types than exist.
      const engine::TypeInfo* rowType = engine::TypeRegistry::Find(r.type);
      // The first row whose type is a base of this one is kept, but a row for the type itself
      // replaces it wherever it stands. A step with its own text is thus not judged by its
      // family's prefix.
      if (rowType != nullptr && type->IsA(*rowType) && (row == nullptr || rowType == type)) row = &r;
    }
    ASSERT_NE(row, nullptr) << "a loggable step without a descriptive text of its own";
    auto* step = dynamic_cast<ILoggableAction*>(shelf->AddComponent(*type));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->EventName(), "") << "content does not name the step; the recorder does";
    const std::string text = step->GetEventName();
    if (!(row->mayBeEmpty && text.empty())) {
      // The text has to begin with the prefix. An empty prefix matches any text, so those rows
      // only require that the step has an entry.
      EXPECT_EQ(text.rfind(row->prefix, 0), 0u) << text;
    }
  }
  // Guards against an empty pass: if no loggable types were registered, the loop would check
  // nothing and still succeed.
  EXPECT_GE(loggable, 2);
}

}  // namespace
}  // namespace analytics_test
