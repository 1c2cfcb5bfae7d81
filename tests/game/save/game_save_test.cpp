/*
 * Takes player progress through the real save manager, saver and loader, with a fake context and a
 * test data directory around them. Saving copies the context's data into a player record inside a
 * typed JSON file; loading reads that file and sets the game data, hints, audio volumes and
 * vibration. A session bundles these objects, and starting another one plays the part of a
 * restart. Tests write files by hand, inject a write fault or remove the data to reach the failure
 * paths. The level list must be in the context before a load, because a fresh player starts at its
 * first level.
 */
#include "game/save/game_save.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_manager.h"
#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/storage/save_files.h"
#include "engine/testing/world_test.h"
#include "framework/save/convertible_save_manager.h"
#include "tests/game/fake_game_context.h"

namespace game {
namespace {

using engine::LogLevel;
using nlohmann::json;

class GameSaveTest : public engine::testing::WorldTest {
 protected:
  // A player's session: the context, its list of three levels and a save manager over it.
  struct Session {
    // Belongs to its game object in the world, not to the session. Tests that need it gone destroy
    // that object.
    game_test::FakeGameContext* context;
    std::shared_ptr<GameLoader> loader;
    std::shared_ptr<framework::ConvertibleSaveManager> manager;
  };

  Session Start() {
    Session s;
    s.context = engine::GameObject::Create("Context")->AddComponent<game_test::FakeGameContext>();
    // The list text sets the playing order, not the rows: New_016 gets order 1 although New_006 is
    // the first row.
    LevelCatalogue catalogue =
        LevelCatalogue::Build({Row("a", "New_006"), Row("b", "New_016"), Row("c", "New_018")},
                              "Id,PrefabAddress 1,New_016 2,New_018", {});
    s.context->levels = catalogue.repository;
    s.loader = std::make_shared<GameLoader>(s.context);
    s.manager = std::make_shared<framework::ConvertibleSaveManager>(s.context);
    // The saver and loader are registered as a pair. The loader is also kept in the session
    // because LoadPlayerSave needs it again.
    s.manager->AddSaveLoadStrategy(std::make_shared<GameSaver>(s.context), s.loader);
    return s;
  }
  static std::shared_ptr<SheetLevelData> Row(const std::string& id, const std::string& address) {
    auto row = std::make_shared<SheetLevelData>();
    row->Id = id;
    row->PrefabAddress = address;
    return row;
  }
  // Reads and parses the file anew on every call, so it shows what is stored now. Parsing throws
  // if the text is not valid JSON.
  json Stored() { return json::parse(dataDir->Read("saves/Save0")); }
  // Wraps the given fields in the same envelope a real save has. Fields the caller leaves out are
  // missing from the file, which lets a test see how they load.
  void Plant(const json& player) {
    dataDir->Write("saves/Save0",
                   json{{"type", "game::SaveRoot"}, {"data", {{"PlayerSave", player}}}}.dump());
  }
};

TEST_F(GameSaveTest, FirstLoadStartsAtTheCataloguesFirstLevelWithOneHint) {
  Session s = Start();
  GameData& data = *s.context->data;
  // Values a fresh player must not keep: the load has to replace 7 with 1 and 5 with 0.
  data.SetCurrentLevelOrder(7);
  data.SetLastCompletedLevelOrder(5);
  // Music and vibration are switched off beforehand, so the checks below prove that the load turns
  // them on again.
  s.context->audio.SetMusicVol(0.f);
  s.context->vibration.SetEnable(false);
  LoadPlayerSave(*s.manager, *s.loader);
  EXPECT_EQ(data.CurrentLevelOrder(), 1);  // the first order of the list (New_016)
  EXPECT_EQ(s.context->levels->First()->PrefabAddress(), "New_016");
  EXPECT_EQ(data.LastCompletedLevelOrder(), 0);
  EXPECT_EQ(data.LevelTop(), 1);
  EXPECT_EQ(s.context->Hints(), 1.f);
  EXPECT_TRUE(data.Music && data.Sound && data.Vibration);
  EXPECT_EQ(engine::AudioManager::BusVolume("Music"), 100.f);
  EXPECT_EQ(engine::AudioManager::BusVolume("SFX"), 100.f);
  EXPECT_TRUE(s.context->vibration.enabled());
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Loader Music True Sound True PlayIndex  LoseIndex "));
  EXPECT_FALSE(log->Contains(LogLevel::Error, ""));
}

TEST_F(GameSaveTest, AFullPlayerRecordRoundTrips) {
  Session first = Start();
  LoadPlayerSave(*first.manager, *first.loader);
  GameData& data = *first.context->data;
  // Sound is left on while music and vibration go off, so a mix-up between the three switches
  // would be noticed.
  data.Music = false;
  data.Vibration = false;
  data.SetCurrentLevelOrder(3);
  data.SetLastCompletedLevelOrder(2);
  data.SetLevelTop(3);
  data.SetWinStreak(2);
  data.SetLoseStreak(1);
  data.SetRated(true);
  data.IsReceiveReward = true;
  data.AddNewUnlockLevel(4);
  data.AddNewUnlockLevel(4);
  // Two calls for level 1 and one for level 2 give the counts 2 and 1 expected in the file.
  data.SetLevelPlayIndex(1);
  data.SetLevelPlayIndex(1);
  data.SetLevelPlayIndex(2);
  data.SetLevelLoseIndex(2);
  first.context->currencies->SetAmount(CurrencyType::Hint, 4.5f);
  first.manager->Save();

  const json stored = Stored();
  EXPECT_EQ(stored["type"], "game::SaveRoot");
  const json& player = stored["data"]["PlayerSave"];
  // Every field under its stored name; the registry keeps them in declaration order.
  std::vector<std::string> names;
  // Walks the registered fields instead of a fixed list, so a newly added field is also checked
  // for its presence in the file.
  for (const auto& field : engine::TypeOf<PlayerSave>().fields()) {
    names.push_back(field.name);
    EXPECT_TRUE(player.contains(field.name)) << field.name;
  }
  // The exact list fails on a renamed or moved field, which would change the stored format.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Vibration", "Sound", "Music", "CurrentLevel", "LastCompleteLevel", "TopLevel",
                       "WinStreak", "LoseStreak", "Hint", "Rated", "IsReceiveReward", "unlockLevels",
                       "unlockMaps", "bonusLevelComplete", "CurrentMap", "levelPlayCounts", "loseCounts"}));
  EXPECT_EQ(player["Hint"], 5);  // the total, rounded up
  EXPECT_EQ(player["CurrentMap"], "156");
  EXPECT_EQ(player["unlockMaps"], json::array());
  EXPECT_EQ(player["bonusLevelComplete"], json::array());
  // JSON object keys are text, so the integer level numbers are stored as "1" and "2" and must be
  // turned back on load.
  EXPECT_EQ(player["levelPlayCounts"], (json{{"1", 2}, {"2", 1}}));
  // Matches the 17 names above, so the file holds no further fields.
  EXPECT_EQ(player.size(), 17u);

  // The old context gets a frame to go away before the next session builds its own. The new game
  // data then has only the file to take these values from.
  engine::Object::Destroy(first.context->gameObject());
  Step();
  Session second = Start();
  LoadPlayerSave(*second.manager, *second.loader);
  const GameData& back = *second.context->data;
  EXPECT_FALSE(back.Music);
  EXPECT_TRUE(back.Sound);
  EXPECT_FALSE(back.Vibration);
  EXPECT_EQ(back.CurrentLevelOrder(), 3);
  EXPECT_EQ(back.LastCompletedLevelOrder(), 2);
  EXPECT_EQ(back.LevelTop(), 3);
  EXPECT_EQ(back.WinStreak(), 2);
  EXPECT_EQ(back.LoseStreak(), 1);
  EXPECT_TRUE(back.Rated());
  EXPECT_TRUE(back.IsReceiveReward);
  EXPECT_EQ(back.GetUnlockLevels(), (std::vector<int>{4, 4}));
  EXPECT_EQ(back.GetPlayIndex(), (std::map<int, int>{{1, 2}, {2, 1}}));
  EXPECT_EQ(back.GetLoseIndex(), (std::map<int, int>{{2, 1}}));
  // The saved hint total was rounded up from 4.5, so 5 comes back and the fraction is lost.
  EXPECT_EQ(second.context->Hints(), 5.f);
  // The loaded switches reach the audio buses too: music off means volume 0, while the effects
  // stay at 100.
  EXPECT_EQ(engine::AudioManager::BusVolume("Music"), 0.f);
  EXPECT_EQ(engine::AudioManager::BusVolume("SFX"), 100.f);
  EXPECT_FALSE(second.context->vibration.enabled());
  EXPECT_TRUE(
      log->Contains(LogLevel::Info, "Loader Music False Sound True PlayIndex [1, 2],[2, 1] LoseIndex 4,4"));
}

TEST_F(GameSaveTest, UnusedFieldsAreWrittenWithTheirDefaults) {
  // The three unused fields get values that differ from their defaults. The current level of 2
  // proves that the file was really loaded.
  Plant({{"CurrentLevel", 2}, {"unlockMaps", {1, 2}}, {"bonusLevelComplete", {"x"}}, {"CurrentMap", "9"}});
  Session s = Start();
  LoadPlayerSave(*s.manager, *s.loader);
  EXPECT_EQ(s.context->data->CurrentLevelOrder(), 2);
  s.manager->Save();
  const json player = Stored()["data"]["PlayerSave"];
  // The planted values do not survive a load and save; the defaults are written in their place.
  EXPECT_EQ(player["unlockMaps"], json::array());
  EXPECT_EQ(player["bonusLevelComplete"], json::array());
  EXPECT_EQ(player["CurrentMap"], "156");
  EXPECT_EQ(player["CurrentLevel"], 2);
}

TEST_F(GameSaveTest, AMissingPlayerRecordLoadsAsADefaultPlayer) {
  // The two forms are a data object without a player record and one where the record is null; both
  // must load the same way.
  for (const json& data : {json::object(), json{{"PlayerSave", nullptr}}}) {
    SCOPED_TRACE(data.dump());
    dataDir->Write("saves/Save0", json{{"type", "game::SaveRoot"}, {"data", data}}.dump());
    Session s = Start();
    // A leftover level that the default record has to overwrite.
    s.context->data->SetCurrentLevelOrder(9);
    LoadPlayerSave(*s.manager, *s.loader);
    EXPECT_EQ(s.context->data->CurrentLevelOrder(), 1);
    EXPECT_EQ(s.context->data->LastCompletedLevelOrder(), 0);
    EXPECT_EQ(s.context->Hints(), 0.f);  // a file existed: not a first load
    EXPECT_FALSE(log->Contains(LogLevel::Error, ""));
  }
  // Calls the repair step directly: a null record is replaced by a new one with its defaults
  // filled in.
  SaveRoot root;
  root.PlayerSave = nullptr;
  root.FixNullSaveContainers();
  ASSERT_NE(root.PlayerSave, nullptr);
  EXPECT_EQ(root.PlayerSave->CurrentMap, "156");
}

// A count map written as null, or left out, leaves the game's own counts; the rest still loads.
TEST_F(GameSaveTest, ANullOrMissingCountMapLeavesTheGamesOwnCounts) {
  enum class Form { Null, Missing, Present };
  for (const char* field : {"levelPlayCounts", "loseCounts"}) {
    for (Form form : {Form::Null, Form::Missing, Form::Present}) {
      SCOPED_TRACE(std::string(field) + " " + std::to_string(static_cast<int>(form)));
      // Level 1 has 3 plays and 4 losses, so loading one map into the other would be noticed.
      json player{{"CurrentLevel", 2}, {"levelPlayCounts", {{"1", 3}}}, {"loseCounts", {{"1", 4}}}};
      if (form == Form::Null) player[field] = nullptr;
      if (form == Form::Missing) player.erase(field);
      Plant(player);
      Session s = Start();
      GameData& data = *s.context->data;
      // The game's own counts use a level that is not in the file, so the result shows which
      // source won.
      const std::map<int, int> own{{5, 7}};
      data.SetPlayIndex(&own);
      data.SetLoseIndex(&own);
      LoadPlayerSave(*s.manager, *s.loader);
      EXPECT_FALSE(log->Contains("starts again"));
      EXPECT_EQ(data.CurrentLevelOrder(), 2);
      const bool plays = std::string(field) == "levelPlayCounts";
      // For the play counts a present map gives {1: 3}, while a null or missing one leaves {5: 7}.
      const std::map<int, int> kept = form == Form::Present ? std::map<int, int>{{1, plays ? 3 : 4}} : own;
      EXPECT_EQ(plays ? data.GetPlayIndex() : data.GetLoseIndex(), kept);
      // The other map is intact in the file, so it must load normally in all three forms.
      EXPECT_EQ(plays ? data.GetLoseIndex() : data.GetPlayIndex(), (std::map<int, int>{{1, plays ? 4 : 3}}));
      s.manager->Save();  // and the next save writes the map again
      // The expected map has one entry in every form, so a field stored as null or as an empty map
      // would fail here.
      EXPECT_EQ(Stored()["data"]["PlayerSave"][field].size(), kept.size());
      // The next round starts its own context, so this one is destroyed and given a frame to go.
      engine::Object::Destroy(s.context->gameObject());
      Step();
    }
  }
}

TEST_F(GameSaveTest, AnInterruptedSaveLeavesTheLastGoodProgress) {
  Session s = Start();
  LoadPlayerSave(*s.manager, *s.loader);
  s.context->data->SetCurrentLevelOrder(3);
  s.manager->Save();
  s.context->data->SetCurrentLevelOrder(9);
  // Set only after a good save with level 3, so the failing save is the one that carries level 9.
  engine::SaveFiles::InjectFault(engine::SaveFileOp::Write, EIO);
  s.manager->Save();  // fails; the good file and its recovery copy stay
  // As if the game had been killed while writing: a torn main file beside the recovery copy.
  ASSERT_TRUE(dataDir->Exists("saves/Save0-Recovery"));
  // The text breaks off inside a key, so it cannot be parsed and the loader has to turn to the
  // recovery copy.
  dataDir->Write("saves/Save0", "{\"type\": \"game::SaveRoot\", \"data\": {\"Pla");

  Session next = Start();
  LoadPlayerSave(*next.manager, *next.loader);
  // The value of the last complete save, neither the 9 that failed to be written nor the 1 of a
  // fresh player.
  EXPECT_EQ(next.context->data->CurrentLevelOrder(), 3);
  EXPECT_FALSE(log->Contains("starts again"));
}

TEST_F(GameSaveTest, ACorruptSaveIsSetAsideAndThePlayerStartsFresh) {
  dataDir->Write("saves/Save0", "not a save at all");
  Session s = Start();
  s.context->data->SetCurrentLevelOrder(6);
  LoadPlayerSave(*s.manager, *s.loader);
  // The unreadable text is kept under another name instead of being deleted, and the normal name
  // becomes free for the next save.
  EXPECT_EQ(dataDir->Read("saves/Save0-corrupt"), "not a save at all");
  EXPECT_FALSE(dataDir->Exists("saves/Save0"));
  EXPECT_EQ(s.context->data->CurrentLevelOrder(), 1);
  // A corrupt file is treated like a first load and gives one hint. A readable file without a
  // player record gives none.
  EXPECT_EQ(s.context->Hints(), 1.f);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "The save Save0 could not be loaded; the player starts again"));
  s.manager->Save();  // the next save writes a good file again
  EXPECT_EQ(Stored()["data"]["PlayerSave"]["Hint"], 1);
}

TEST_F(GameSaveTest, ASaveWithoutGameDataKeepsThePreviousFile) {
  Session s = Start();
  LoadPlayerSave(*s.manager, *s.loader);
  s.context->data->SetCurrentLevelOrder(3);
  s.manager->Save();
  // Without game data the saver has nothing to write. The save must then leave the old file alone
  // instead of replacing it with an empty record.
  s.context->data = nullptr;
  s.manager->Save();
  EXPECT_EQ(Stored()["data"]["PlayerSave"]["CurrentLevel"], 3);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "no game data to save"));
}

TEST_F(GameSaveTest, LoadingFromRawTextIsRefused) {
  Session s = Start();
  // Declared as the interface type because the loader changes the caller's pointer: it is filled
  // here and null after the refusal.
  std::shared_ptr<framework::ISaveRoot> root = std::make_shared<SaveRoot>();
  EXPECT_FALSE(s.loader->LoadFromRaw("{}", root, true));
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(s.loader->SaveFileVersion(), 0);
  // The file name is "Save" followed by the number, which is why the tests work with saves/Save0.
  EXPECT_EQ(framework::ConvertibleSaveManager::FileName(0), "Save0");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Values out of range in the file are bounded where they are read, one line for each, and the
// rest of the file still loads; the next level and the next count never overflow.
TEST_F(GameSaveTest, ValuesOutOfRangeAreBoundedWithALineNamingTheField) {
  struct Case {
    const char* field;
    json value;
    // Returns 64 bits so that one signature fits plain integers and the packed value of the map
    // case.
    std::function<int64_t(const GameData&)> read;
    int64_t expected;
  };
  const Case cases[] = {
      {"TopLevel", INT_MAX, [](const GameData& d) { return d.LevelTop(); }, 1'000'000},
      {"TopLevel", INT_MIN, [](const GameData& d) { return d.LevelTop(); }, 1},
      {"LastCompleteLevel", INT_MIN, [](const GameData& d) { return d.LastCompletedLevelOrder(); }, 0},
      {"CurrentLevel", 0, [](const GameData& d) { return d.CurrentLevelOrder(); }, 1},
      {"WinStreak", INT_MAX, [](const GameData& d) { return d.WinStreak(); }, 1'000'000'000},
      {"LoseStreak", -4, [](const GameData& d) { return d.LoseStreak(); }, 0},
      {"levelPlayCounts",
       {{"2", INT_MAX}, {"-7", 1}},
       [](const GameData& d) {
         // Packs two results into one number: the map's size times 10'000'000'000 plus the count
         // for level 2. One entry bounded to 1'000'000'000 gives 11'000'000'000, and a surviving
         // "-7" entry would give 21'000'000'000.
         return static_cast<int64_t>(d.GetPlayIndex().size()) * 10'000'000'000 + d.GetPlayIndex().at(2);
       },
       10'000'000'000 + 1'000'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
    // The error lines are counted per case, so those of the previous case must be gone.
    log->Clear();
    // The case's value is set over this base record, so a case for WinStreak replaces the 3 while
    // the other fields stay valid.
    json player = {{"CurrentLevel", 2}, {"WinStreak", 3}, {"Hint", 4}};
    player[c.field] = c.value;
    Plant(player);
    Session s = Start();
    LoadPlayerSave(*s.manager, *s.loader);
    const GameData& data = *s.context->data;
    EXPECT_EQ(c.read(data), c.expected);
    int lines = 0;
    for (const auto& line : log->lines)
      if (line.level == LogLevel::Error) {
        ++lines;
        // The line has to name both the file and the field, so that a reader of the log can find
        // the bad value.
        EXPECT_NE(line.text.find(std::string("Save0: field '") + c.field + "'"), std::string::npos)
            << line.text;
      }
    // The map case holds two bad entries, a count that is too large and a negative level, and each
    // gets its own line.
    EXPECT_EQ(lines, std::string(c.field) == "levelPlayCounts" ? 2 : 1);
    // The rest of the file loads as it is.
    if (std::string(c.field) != "CurrentLevel") {
      // Skipped for the case that damages this very field, since its value is then the bounded
      // one.
      EXPECT_EQ(data.CurrentLevelOrder(), 2);
    }
    if (std::string(c.field) != "WinStreak") {
      EXPECT_EQ(data.WinStreak(), 3);
    }
    EXPECT_EQ(s.context->Hints(), 4.f);
    // Holds for a top level bounded up to 1 and for one bounded down to 1'000'000: both lead to
    // the level with order 2.
    EXPECT_EQ(s.context->levels->GetNextLevel(data.LevelTop()), s.context->levels->GetByOrder(2));
    engine::Object::Destroy(s.context->gameObject());
    Step();
  }
}

}  // namespace
}  // namespace game
