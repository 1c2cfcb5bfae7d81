/*
 * Pins the shape of the game's event records: the names and order of their registered fields, the
 * text of their enum values and the order of their constructor arguments. Field names are read
 * from the type registry at run time, so renaming, moving or adding a field in a listed record
 * fails a test. Enum values become text through RecordEnumText, or through ToString where a record
 * stores the text itself.
 */
#include "game/records/records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/type_registry.h"

namespace game {
namespace {

// Collects the names in the order in which the registry lists them, without sorting, so a
// comparison checks order as well as content.
template <typename T>
std::vector<std::string> FieldNames() {
  std::vector<std::string> names;
  for (const auto& f : engine::TypeOf<T>().fields()) names.push_back(f.name);
  return names;
}

TEST(RecordsTest, FieldsTravelInDeclarationOrder) {
  EXPECT_EQ(FieldNames<LevelStarted>(),
            (std::vector<std::string>{"LevelOrder", "PlayType", "PlayIndex", "LoseIndex",
                                      "TotalDurationStart", "Mode"}));
  EXPECT_EQ(FieldNames<LevelCompleted>(),
            (std::vector<std::string>{"LevelOrder", "Mode", "PlayIndex", "LoseIndex", "TotalDurationStart",
                                      "TotalDurationEnd", "PlayDuration", "RemainDuration", "TotalItems",
                                      "ClearedItem", "ActionSequence", "Result", "LoseBy"}));
  EXPECT_EQ(FieldNames<AdsImpression>(), (std::vector<std::string>{"AdFormat", "AdPlatform", "AdNetwork",
                                                                   "Placement", "IsShow", "Value"}));
  EXPECT_EQ(FieldNames<AdsRequested>(),
            (std::vector<std::string>{"AdFormat", "AdPlatform", "AdNetwork", "Placement", "IsLoad"}));
  EXPECT_EQ(FieldNames<AdsCompleted>(), (std::vector<std::string>{"AdFormat", "AdPlatform", "AdNetwork",
                                                                  "EndType", "Duration", "Placement"}));
  // Records without fields must be registered too. They are looked up by their short name, while
  // the full name carries the "game::" prefix.
  for (const char* empty : {"GamePaused", "GameResumed", "BootGameCompleted", "LoadLevelCompleted"}) {
    const engine::TypeInfo* type = engine::TypeRegistry::Find(empty);
    // An assertion, because the lines below would otherwise use a null pointer.
    ASSERT_NE(type, nullptr) << empty;
    EXPECT_TRUE(type->fields().empty()) << empty;
    EXPECT_EQ(type->fullName(), std::string("game::") + empty);
  }
}

TEST(RecordsTest, EnumerationsTravelAsTheirLowerCaseNames) {
  struct Case {
    // Empty when the value's type is not one of the known record enums, as the plain int further
    // down shows.
    std::optional<std::string> text;
    const char* expected;
  };
  const StartLevelLocation home = StartLevelLocation::home, next = StartLevelLocation::next,
                           restart = StartLevelLocation::restart;
  const LevelEndResult win = LevelEndResult::win, lose = LevelEndResult::lose, quit = LevelEndResult::quit,
                       exit = LevelEndResult::exit;
  const LoseBy none = LoseBy::none, outOfTime = LoseBy::out_of_time;
  const EndType endQuit = EndType::quit, done = EndType::done;
  // The type id tells the function what the address points at, so both have to come from the same
  // variable.
  auto text = [](const auto& v) { return RecordEnumText(typeid(v), &v); };
  const Case cases[] = {{text(home), "home"},    {text(next), "next"}, {text(restart), "restart"},
                        {text(win), "win"},      {text(lose), "lose"}, {text(quit), "quit"},
                        {text(exit), "exit"},    {text(none), "none"}, {text(outOfTime), "out_of_time"},
                        {text(endQuit), "quit"}, {text(done), "done"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.text.has_value()) << c.expected;
    EXPECT_EQ(*c.text, c.expected);
  }
  const int notAnEnum = 1;
  EXPECT_FALSE(RecordEnumText(typeid(int), &notAnEnum).has_value());
  // These checks fix the numbers behind the names: a value inserted before `exit` or `restart`
  // would shift them.
  EXPECT_EQ(static_cast<int>(LevelEndResult::exit), 3);
  EXPECT_EQ(static_cast<int>(StartLevelLocation::restart), 2);
}

TEST(RecordsTest, ConstructorsTakeValuesInFieldOrder) {
  // Neighbouring integer arguments could be swapped without a compiler error. Different values,
  // such as 4 for the level and 2 for the play index, make a swap show up.
  const LevelStarted started(4, StartLevelLocation::restart, 2, 0, 60000, "normal");
  EXPECT_EQ(started.LevelOrder, 4);
  EXPECT_EQ(started.PlayType, StartLevelLocation::restart);
  EXPECT_EQ(started.PlayIndex, 2);
  EXPECT_EQ(started.TotalDurationStart, 60000);
  const LevelCompleted ended(4, "normal", 2, 0, 60000, 120000, 30000, 90000, 0, 0, {"1,2"},
                             ToString(LevelEndResult::lose), ToString(LoseBy::out_of_time));
  // The eighth argument; 30000 just before it is the play duration, so the two cannot be confused.
  EXPECT_EQ(ended.RemainDuration, 90000);
  // Result and LoseBy are held as text here, whereas LevelStarted keeps its PlayType as an enum.
  EXPECT_EQ(ended.Result, "lose");
  EXPECT_EQ(ended.LoseBy, "out_of_time");
  const AdsCompleted ad("RewardedVideo", "ApplovinMax", "", ToString(EndType::done), 1500, "skip_level");
  EXPECT_EQ(ad.EndType, "done");
  EXPECT_EQ(ad.Placement, "skip_level");
  // A default-made record already has its platform filled in.
  EXPECT_EQ(AdsImpression().AdPlatform, "ApplovinMax");
}

}  // namespace
}  // namespace game
