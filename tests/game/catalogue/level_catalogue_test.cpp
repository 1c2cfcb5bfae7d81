/*
 * Builds level catalogues from small hand-made rows and from the shipped sheet, and checks which
 * levels result, in which order and with which log lines. Build joins two sources by prefab
 * address: the level rows hold the data, and an order list decides sequence and number. That list
 * is the remote text, the sheet's own order when the text is empty, or the built-in list when the
 * text is unusable. Orders count from 1, and 0 stands for no level. The tests read the result
 * through the repository and the captured log.
 */
#include <climits>
#include <string>
#include <vector>

#include "engine/audio/audio_manager.h"
#include "engine/content/assets.h"
#include "engine/testing/world_test.h"
#include "framework/sheets/rsd_asset.h"
#include "framework/sheets/rsd_converter.h"
#include "framework/sheets/rsd_serializer.h"
#include "game/catalogue/built_in_level_list.h"
#include "game/catalogue/level_config.h"
#include "game/catalogue/level_repository.h"

namespace game {
namespace {

using engine::LogLevel;
using RepoRows = std::vector<std::shared_ptr<SheetLevelData>>;
using OrderRows = std::vector<std::shared_ptr<SheetLevelOrderData>>;

// The icon and hint are derived from the id, so a test can tell which row a level was made from. A
// countdown above 0 also makes the level multi-stage.
std::shared_ptr<SheetLevelData> Row(const std::string& id, const std::string& address, int countDown = 0) {
  auto row = std::make_shared<SheetLevelData>();
  row->Id = id;
  row->PrefabAddress = address;
  row->IconName = "icon_" + id;
  row->HintAddress = "hint_" + id;
  row->BgMusic = "BgMusic_Level";
  row->CountDownTime = countDown;
  row->IsMultiStage = countDown > 0;
  return row;
}

// Every order row gets the same id, so a test that passes shows that only the address links it to
// a level row.
std::shared_ptr<SheetLevelOrderData> Order(const std::string& address) {
  auto row = std::make_shared<SheetLevelOrderData>();
  row->Id = "x";
  row->PrefabAddress = address;
  return row;
}

// Lists the levels in repository order, so one comparison checks both the selection and the
// sequence.
std::vector<std::string> Addresses(const ILevelRepository& repo) {
  std::vector<std::string> out;
  for (const auto& level : repo.GetAll()) out.push_back(level->PrefabAddress());
  return out;
}

class LevelCatalogueTest : public engine::testing::WorldTest {
 protected:
  // Three levels of the built-in list and one that it does not name.
  RepoRows repo{Row("a", "New_006"), Row("b", "L_134", 60), Row("c", "L_158"), Row("d", "Extra_1")};
};

TEST_F(LevelCatalogueTest, BuiltInListHas197RowsOnOneLine) {
  const std::string& text = BuiltInLevelProd();
  // Pins the exact length, so an accidental edit of the list shows up even where the checks on its
  // two ends do not see it.
  EXPECT_EQ(text.size(), 1986u);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.substr(0, 26), "Id,PrefabAddress 1,New_006");
  EXPECT_EQ(text.substr(text.size() - 10), " 197,L_158");
  const auto& addresses = BuiltInLevelAddresses();
  ASSERT_EQ(addresses.size(), 197u);
  // Index 3 is the fourth row of the list; the addresses count from 0 while orders count from 1.
  EXPECT_EQ(addresses[3], "L_134");

  // With a "LevelRepo" row for every address, every row becomes a level, in order.
  RepoRows all;
  // The ids count from 0, so the level with order 197 is "id196".
  for (size_t i = 0; i < addresses.size(); ++i) all.push_back(Row("id" + std::to_string(i), addresses[i]));
  LevelCatalogue full = LevelCatalogue::Build(all, text, {});
  ASSERT_EQ(full.repository->LevelNumber(), 197);
  EXPECT_EQ(Addresses(*full.repository), addresses);
  EXPECT_EQ(full.repository->GetByOrder(197)->Id(), "id196");
  EXPECT_FALSE(log->Contains(LogLevel::Warning, "left out"));
}

TEST_F(LevelCatalogueTest, OnlyShippedLevelsAreKeptAndNumberedWithoutHoles) {
  // Three of the four rows are named by the list, so 197 - 3 = 194 entries are left out. "Extra_1"
  // has a row but no place in the list and does not become a level.
  LevelCatalogue catalogue = LevelCatalogue::Build(repo, BuiltInLevelProd(), {});
  const ILevelRepository& levels = *catalogue.repository;
  EXPECT_EQ(Addresses(levels), (std::vector<std::string>{"New_006", "L_134", "L_158"}));
  // L_134 is fourth in the built-in list but gets order 2, because the two entries between it and
  // New_006 have no row and take no number.
  const auto second = levels.GetByOrder(2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Id(), "b");  // the id comes from "LevelRepo", not from the list's Id column
  EXPECT_EQ(second->IconName(), "icon_b");
  EXPECT_EQ(second->HintAddress(), "hint_b");
  EXPECT_EQ(second->CountDownTime(), 60);
  EXPECT_TRUE(second->IsMultiStage());
  // One warning names how many were left out and the first few; no line per address.
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "194 of 197 order rows left out"));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "New_016, New_018, New_019, New_028, New_035, ..."));
  // Must come before the lookup below, which writes this very message. Build skips unknown
  // addresses without it; a direct Get reports them.
  EXPECT_FALSE(log->Contains("Level prefab does not exist"));
  EXPECT_EQ(catalogue.database->Get("nowhere"), nullptr);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Level prefab does not exist nowhere"));
}

TEST_F(LevelCatalogueTest, EmptyRemoteTextTakesTheSheetOrder) {
  // "gone" has no level row and drops out. "Extra_1" comes first although its row is last, so
  // order 1 is row "d".
  LevelCatalogue catalogue =
      LevelCatalogue::Build(repo, "", {Order("Extra_1"), Order("New_006"), Order("gone")});
  EXPECT_EQ(Addresses(*catalogue.repository), (std::vector<std::string>{"Extra_1", "New_006"}));
  EXPECT_EQ(catalogue.repository->GetByOrder(1)->Id(), "d");
}

TEST_F(LevelCatalogueTest, RemoteTextBlanksBecomeLineBreaks) {
  // Each blank starts a new row. The columns are swapped here, which shows that they are found by
  // their header and not by position.
  LevelCatalogue catalogue = LevelCatalogue::Build(repo, "PrefabAddress,Id L_158,1 Extra_1,2", {});
  EXPECT_EQ(Addresses(*catalogue.repository), (std::vector<std::string>{"L_158", "Extra_1"}));
}

TEST_F(LevelCatalogueTest, NeighboursClamp) {
  LevelCatalogue catalogue = LevelCatalogue::Build(repo, "Id,PrefabAddress 1,New_006 2,L_134 3,L_158", {});
  const ILevelRepository& levels = *catalogue.repository;
  ASSERT_EQ(levels.LevelNumber(), 3);
  // The order is moved by one and then clamped to the number of levels: 3 becomes 4 and is held at
  // 3, 0 becomes 1, and 99 moved back is 98, held at 3.
  EXPECT_EQ(levels.GetNextLevel(3), levels.GetByOrder(3));
  EXPECT_EQ(levels.GetNextLevel(0), levels.GetByOrder(1));
  EXPECT_EQ(levels.GetNextLevel(-5), nullptr);  // clamped to 0: none
  EXPECT_EQ(levels.GetPreviousLevel(1), nullptr);
  EXPECT_EQ(levels.GetPreviousLevel(99), levels.GetByOrder(3));
  // The overloads that take an id look up its order first: "b" is 2, so its neighbours are 3 and
  // 1. An unknown id has none.
  EXPECT_EQ(levels.GetNextLevel(std::string("b")), levels.GetByOrder(3));
  EXPECT_EQ(levels.GetPreviousLevel(std::string("b")), levels.GetByOrder(1));
  EXPECT_EQ(levels.GetNextLevel(std::string("unknown")), nullptr);
  EXPECT_EQ(levels.GetById("A"), nullptr);  // ids are case-sensitive
  EXPECT_TRUE(levels.IsFirst(levels.GetById("a")));
  // Levels are compared by identity, so a copy with the same contents is not the first level.
  EXPECT_FALSE(levels.IsFirst(std::make_shared<LevelRuntime>(*levels.First())));  // a copy is another level
  // Compares the two numbers only: 5 follows 4 although this repository has just three levels.
  EXPECT_TRUE(levels.IsNextLevel(4, 5));
  EXPECT_FALSE(levels.IsNextLevel(4, 6));
}

// Orders at the ends of int clamp like any other, without stepping past them.
TEST_F(LevelCatalogueTest, NeighboursOfOrdersAtTheEdgesOfInt) {
  LevelCatalogue catalogue = LevelCatalogue::Build(repo, "Id,PrefabAddress 1,New_006 2,L_134 3,L_158", {});
  const ILevelRepository& levels = *catalogue.repository;
  struct Case {
    int order;
    int next;  // 0: none
    int previous;
  };
  // INT_MAX + 1 and INT_MIN - 1 would overflow, so the order has to be bounded before it is moved.
  // Order 4 is just past the end: next is held at 3, and previous is 3 by plain subtraction.
  for (const Case& c :
       {Case{INT_MAX, 3, 3}, Case{INT_MIN, 0, 0}, Case{0, 1, 0}, Case{3, 3, 2}, Case{4, 3, 3}}) {
    SCOPED_TRACE(c.order);
    // GetByOrder(0) gives null, so one comparison covers both a level and none.
    EXPECT_EQ(levels.GetNextLevel(c.order), levels.GetByOrder(c.next));
    EXPECT_EQ(levels.GetPreviousLevel(c.order), levels.GetByOrder(c.previous));
  }
  SheetLevelDatabase database(repo);
  // Without levels the upper bound is 0 as well, so whatever order is asked for, the answer is
  // none.
  SheetLevelRepository empty(database, {});
  for (int order : {INT_MAX, INT_MIN, 0, 1}) {
    EXPECT_EQ(empty.GetNextLevel(order), nullptr) << order;
    EXPECT_EQ(empty.GetPreviousLevel(order), nullptr) << order;
  }
}

TEST_F(LevelCatalogueTest, BadRemoteListsFallBackToTheBuiltInList) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  // Text of blanks only is not the same as empty text: it is parsed and lacks a header, so the
  // built-in list is used and not the sheet's order.
  const Case cases[] = {
      {"a repeated header column", "Id,PrefabAddress,Id 1,New_006,1", "\"Id\" twice"},
      {"no header", "    ", "no header"},
      {"a header alone", "Id,PrefabAddress", "gives no level"},
      {"every row left out", "Id,PrefabAddress 1,../../etc/passwd 2,Nope", "gives no level"},
      {"no address column", "Id,Address 1,New_006", "gives no level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so an error logged by an earlier one cannot satisfy the checks of
    // this one.
    log->Clear();
    LevelCatalogue catalogue = LevelCatalogue::Build(repo, c.text, {});
    // The same three levels as with the built-in list itself; nothing from the rejected text is
    // mixed in.
    EXPECT_EQ(Addresses(*catalogue.repository), (std::vector<std::string>{"New_006", "L_134", "L_158"}));
    EXPECT_TRUE(log->Contains(LogLevel::Error, c.error));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "using the built-in level list"));
  }
  // Short rows and odd rows among good ones: the good ones stay, in order.
  LevelCatalogue mixed =
      LevelCatalogue::Build(repo, "Id,PrefabAddress 1 2,L_134,surplus 3,Nope 4,New_006", {});
  // Row 1 has no address and row 3 names an unknown one, which makes 2 of 4. The surplus cell in
  // row 2 is ignored and the row is kept.
  EXPECT_EQ(Addresses(*mixed.repository), (std::vector<std::string>{"L_134", "New_006"}));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "2 of 4 order rows left out"));
}

TEST_F(LevelCatalogueTest, NoPlayableLevelStopsWithAClearError) {
  // This address is in neither the empty sheet order nor the built-in list, so the last fallback
  // gives nothing either and Build throws.
  const RepoRows unrelated{Row("z", "Nothing_Here")};
  try {
    LevelCatalogue::Build(unrelated, "", {});
    // Reached only if Build returns normally, so a missing exception fails the test.
    FAIL() << "no error";
  } catch (const LevelCatalogueError& e) {
    EXPECT_NE(std::string(e.what()).find("\"LevelRepo\""), std::string::npos) << e.what();
  }
  // The empty text selects the sheet's order first, and its failure is logged before the exception
  // ends the build.
  EXPECT_TRUE(log->Contains(LogLevel::Error, "\"LevelProduct\" sheet gives no level"));
}

// What a list or a sheet may hold that the game cannot use as it is: each is named in one line.
TEST_F(LevelCatalogueTest, ARepeatedLevelAndACountdownOutOfRangeAreNamed) {
  // The first value is held at 86,400 s, which is 86,400,000 ms; 3,000,000 s would be
  // 3,000,000,000 ms and exceed the 32-bit limit of 2,147,483,647. The negative one becomes 0.
  RepoRows rows{Row("a", "New_006"), Row("b", "L_134", 3'000'000), Row("c", "L_158", -5)};
  LevelCatalogue catalogue =
      LevelCatalogue::Build(rows, "Id,PrefabAddress 1,New_006 2,L_134 3,New_006 4,L_158", {});
  const ILevelRepository& levels = *catalogue.repository;
  // A repeated address is reported but stays in both places, so New_006 is level 1 and level 3.
  EXPECT_EQ(Addresses(levels), (std::vector<std::string>{"New_006", "L_134", "New_006", "L_158"}));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "the level list names New_006 more than once"));
  EXPECT_EQ(levels.GetByOrder(2)->CountDownTime(), 86'400) << "its milliseconds fit in 32 bits";
  EXPECT_EQ(levels.GetByOrder(4)->CountDownTime(), 0);
  EXPECT_TRUE(
      log->Contains(LogLevel::Error, "\"LevelRepo\" row b (L_134): field 'CountDownTime' holds 3000000"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "\"LevelRepo\" row c (L_158): field 'CountDownTime' holds -5"));
  // Orders from a damaged save: no overflow at either end.
  EXPECT_EQ(levels.GetNextLevel(INT_MAX), levels.GetByOrder(4));
  EXPECT_EQ(levels.GetPreviousLevel(INT_MIN), nullptr);
}

TEST_F(LevelCatalogueTest, RepeatedAddressInTheSheetKeepsTheFirstRow) {
  const RepoRows doubled{Row("first", "New_006"), Row("second", "New_006")};
  SheetLevelDatabase database(doubled);
  // The first row wins, so a later duplicate cannot replace a level's data; the repeat is logged
  // as an error.
  EXPECT_EQ(database.Get("New_006")->Id, "first");
  EXPECT_TRUE(log->Contains(LogLevel::Error, "share the address New_006"));
}

TEST_F(LevelCatalogueTest, ShippedSheetGivesTheShippedLevels) {
  std::string error;
  auto sheet = engine::Assets::LoadNow<framework::RSDAsset>("data/GameSheetData", error);
  ASSERT_NE(sheet, nullptr) << error;
  // The sheet gives its rows only after Init has received the serializer and converter.
  ASSERT_TRUE(sheet->Init(nullptr, std::make_shared<framework::RSDSerializerDefaultMini>(
                                       std::make_shared<framework::RSDConverterAOT>())));
  // The sound groups have to be loaded before the loop, which checks that each row's music names
  // one of them.
  ASSERT_TRUE(
      engine::AudioManager::LoadGroupsFromFile(engine::Assets::Root() + "/audio/SoundGroups.json", &error))
      << error;
  const auto rows = sheet->GetSheet<SheetLevelData>("LevelRepo");
  // An empty sheet would let the loop below pass without checking anything.
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    SCOPED_TRACE(row->PrefabAddress);
    EXPECT_FALSE(row->Id.empty() || row->IconName.empty() || row->HintAddress.empty());
    EXPECT_TRUE(engine::AudioManager::HasGroup(row->BgMusic)) << row->BgMusic;
  }
  // Runs once with the built-in list and once with empty text, which takes the sheet's own order.
  // Both must open with the same level and give as many levels as there are rows.
  for (const std::string& levelProd : {BuiltInLevelProd(), std::string()}) {
    LevelCatalogue catalogue = LevelCatalogue::Build(*sheet, levelProd);
    ASSERT_NE(catalogue.repository->First(), nullptr);
    EXPECT_EQ(catalogue.repository->First()->PrefabAddress(), "New_006");
    EXPECT_EQ(catalogue.repository->First()->CountDownTime(), 0);
    EXPECT_FALSE(catalogue.repository->First()->IsMultiStage());
    EXPECT_EQ(catalogue.repository->LevelNumber(), static_cast<int>(rows.size()));
  }
}

TEST_F(LevelCatalogueTest, LevelConfigParsing) {
  LevelConfig config;
  config.ParseConfig("5,10,15,20", "show_ad_levels");
  // The highest number in the list, while HasLevel compares the items as text.
  EXPECT_EQ(config.MaxLevel(), 20);
  EXPECT_TRUE(config.HasLevel("10"));
  EXPECT_FALSE(config.HasLevel("11"));

  config.ParseConfig("3, 29,,abc,-4,59,", "level_rate");  // refilled, not added to
  EXPECT_FALSE(config.HasLevel("10"));
  EXPECT_EQ(config.MaxLevel(), 59);
  // Items keep their exact text once they have parsed as a number, so " 29" stays in the set with
  // its blank and "-4" is accepted.
  EXPECT_EQ(config.levels, (std::set<std::string>{"3", " 29", "-4", "59"}));
  EXPECT_FALSE(config.HasLevel("29"));  // written with a blank: parsed, never matched
  EXPECT_TRUE(log->Contains(LogLevel::Error, "\"level_rate\" has the item \"abc\""));
  // Of the seven items, two are empty and one is no number; only "abc" is reported.
  EXPECT_EQ(log->Count(LogLevel::Error), 1);  // empty items are skipped quietly

  // The highest of -1 and 0 is 0.
  config.ParseConfig("-1,0", "level_hint");
  EXPECT_EQ(config.MaxLevel(), 0);
  // Empty text still replaces the previous contents, leaving no levels.
  config.ParseConfig("", "level_hint");
  EXPECT_TRUE(config.levels.empty());
}

}  // namespace
}  // namespace game
