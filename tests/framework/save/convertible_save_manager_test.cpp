/*
 * Runs ConvertibleSaveManager against planted save folders and checks the files, game state and
 * log lines that remain. A load first deals with an incoming "-new" file and a "-Recovery" copy,
 * converts older versions forward, and then fills the game; a save takes a recovery copy before
 * the saver writes. Most tests plant files, arm faults in SaveFiles, call Load or Save, and often
 * load again to prove that progress survived. Faults are armed after planting, because planting
 * goes through the same storage.
 */
#include "framework/save/convertible_save_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/save_files.h"
#include "tests/framework/save/save_test_support.h"

namespace save_test {
namespace {

using engine::LogLevel;
using engine::SaveFileOp;
using engine::SaveFiles;
using framework::ConvertibleSaveManager;

// Expected error lines for the player. Each pair separates a full disk, which the player can
// clear, from other failures.
constexpr const char* kContact = "Cannot load data. Please contact us for support!";
constexpr const char* kDiskFull = "Cannot load data because of full disk. Please clean up storage!";
constexpr const char* kSaveContact = "Cannot save data. Please contact us for support!";
constexpr const char* kSaveDiskFull = "Cannot save data because of full disk. Please clean up storage!";

// Every case of a table starts from an empty save folder and a clean log.
void ClearSaves(engine::CaptureLogSink& log) {
  // ASSERT_TRUE returns from this helper only, so a failed delete marks the test as failed but the
  // caller goes on. Deletes run before ClearFaults, so a Delete fault has to be used up by then.
  for (const auto& name : SaveFiles::List()) ASSERT_TRUE(SaveFiles::Delete(name).ok);
  SaveFiles::ClearFaults();
  log.Clear();
}

TEST_F(SaveTest, FirstStartCreatesAFreshRootAndTheSavesThatFollowKeepOneFile) {
  auto manager = Manager();
  manager->Load();
  EXPECT_TRUE(game.firstLoad);
  EXPECT_TRUE(Files().empty()) << "loading a fresh root writes nothing";

  game.level = 5;
  manager->Save();
  EXPECT_EQ(Files(), Names{"Save0"});
  game.level = 6;
  manager->Save();  // takes and removes the recovery copy and the saver's backup
  EXPECT_EQ(Files(), Names{"Save0"});
  EXPECT_EQ(LevelIn("Save0"), 6);
  // One line for the fresh root and one for each save: the recovery copy and the backup are not
  // reported when all goes well.
  EXPECT_EQ(Lines(LogLevel::Info),
            (Names{"Create save game version 0", "Succeed in saving game successfully version 0",
                   "Succeed in saving game successfully version 0"}));
  EXPECT_TRUE(Lines(LogLevel::Error).empty());

  // A blank game and a new manager leave the disk as the only source of level 6.
  game = Game{};
  Manager()->Load();
  EXPECT_EQ(game.level, 6);
  EXPECT_FALSE(game.firstLoad);
  EXPECT_EQ(game.loads, Names{"v0"});
}

TEST_F(SaveTest, AFailedSaveKeepsTheOldFileAndItsRecoveryCopyForTheNextLoad) {
  Plant("Save0", 3);
  auto manager = Manager();
  manager->Load();
  game.level = 9;
  SaveFiles::InjectFault(SaveFileOp::Write, EIO);
  manager->Save();

  // The saver has cleared up its own backup, but the manager keeps its recovery copy because the
  // save did not complete.
  EXPECT_EQ(Files(), (Names{"Save0", "Save0-Recovery"}));
  EXPECT_EQ(LevelIn("Save0"), 3);
  EXPECT_TRUE(manager->NeedRecoverFromCorruptedSave());
  auto errors = Lines(LogLevel::Error);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(
      errors[0],
      "Save Failed Save0 Save0: write failed: Input/output error (code 5)   at BaseGameSaver.Save(Save0)");
  EXPECT_EQ(errors[1], kSaveContact);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Failed to save game version 0"));

  // Assigning to game keeps the object at its address, so the manager made earlier goes on filling
  // the same one.
  game = Game{};
  manager->Load();
  EXPECT_EQ(game.level, 3);
  EXPECT_EQ(Files(), Names{"Save0"});
  EXPECT_FALSE(manager->NeedRecoverFromCorruptedSave());
}

TEST_F(SaveTest, TheRecoveryCopyOfAnInterruptedSaveReplacesTheMainFile) {
  Plant("Save0-Recovery", 3);
  PlantText("Save0", "{\"type\": \"save_test::Ro");  // what an interrupted write could leave
  Manager()->Load();
  EXPECT_EQ(game.level, 3);
  EXPECT_EQ(Files(), Names{"Save0"});
  EXPECT_EQ(LevelIn("Save0"), 3);
  // A damaged main file with a good recovery copy counts as a normal recovery, so nothing is
  // reported to the player.
  EXPECT_TRUE(Lines(LogLevel::Error).empty());
}

TEST_F(SaveTest, TheIncomingSaveIsPutInPlaceAndTheOldOneComesBackWhenItCannotBeLoaded) {
  struct Case {
    const char* name;
    bool readable;
    int gameLevel;
    int save0Level;
  };
  // An unreadable incoming save brings the old one back, and the game loads it: left unloaded, the
  // next save would write the fresh progress over it.
  for (const Case& c : {Case{"readable", true, 8, 8}, Case{"unreadable", false, 3, 3}}) {
    SCOPED_TRACE(c.name);
    ClearSaves(*log);
    game = Game{};
    auto manager = Manager();
    Plant("Save0", 3);
    if (c.readable) {
      RootV0 incoming;
      incoming.level = 8;
      // Writes the root as Save0-new rather than Save0, which is how an incoming save waits for
      // the next load.
      manager->ParseRootToSaveFile(incoming, 0);
    } else {
      PlantText("Save0-new", "not a save");
    }
    ASSERT_TRUE(SaveFiles::Exists("Save0-new"));

    // In the unreadable case Save0 (level 3) moves to the backup, the incoming text takes its
    // place and fails to load, then the backup returns and level 3 is loaded. In the readable case
    // level 8 stays and the backup is dropped.
    manager->Load();
    EXPECT_EQ(Lines(LogLevel::Info).at(0), "server SaveGame: Save0-new detected. try use loader version 0");
    EXPECT_EQ(game.level, c.gameLevel);
    EXPECT_EQ(Files(), Names{"Save0"}) << "the backup is gone either way";
    EXPECT_EQ(LevelIn("Save0"), c.save0Level);
    EXPECT_EQ(log->Contains(LogLevel::Error, "Failed to load from save version 0"), !c.readable);
  }
}

TEST_F(SaveTest, AnOlderSaveIsConvertedForwardThroughEveryVersionAndDeleted) {
  Plant("Save0", 4);
  auto manager = Manager(1);
  const std::string save0Text = dataDir->Read("saves/Save0");
  EXPECT_EQ(manager->GetRawFileContent(), save0Text) << "the oldest file";

  manager->Load();
  EXPECT_EQ(Lines(LogLevel::Info), Names{"Convert save from 0 to 1"});
  EXPECT_TRUE(Lines(LogLevel::Error).empty());
  EXPECT_EQ(Files(), Names{"Save1"});
  EXPECT_EQ(game.loads, (Names{"v0", "v1"})) << "loader 1 read the converted file back";
  EXPECT_EQ(game.level, 4);
  // Plant was given only a level, so the 40 coins come from the conversion.
  EXPECT_EQ(game.coins, 40);

  std::shared_ptr<framework::ISaveRoot> root;
  // Save1 is now what GetRawFileContent returns. Parsing it as a root reaches fields that the game
  // object does not show, and the cast proves the type before they are read.
  ASSERT_TRUE(manager->GetLoader(1)->LoadFromRaw(manager->GetRawFileContent(), root, false));
  auto* v1 = dynamic_cast<RootV1*>(root.get());
  ASSERT_NE(v1, nullptr);
  EXPECT_EQ(v1->level, 4);
  EXPECT_EQ(v1->coins, 40);
  EXPECT_TRUE(v1->fixed);
  EXPECT_FALSE(manager->GetLoader(0)->LoadFromRaw("garbage", root, true));
  EXPECT_EQ(root, nullptr);

  manager->Save();
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Succeed in saving game successfully version 1"));
  EXPECT_EQ(Files(), Names{"Save1"});

  EXPECT_EQ(manager->GetSaver(0)->SaveFileVersion(), 0);
  EXPECT_EQ(manager->GetSaver(1)->SaveFileVersion(), 1);
  EXPECT_EQ(manager->GetLoader(1)->SaveFileVersion(), 1);
  // The valid versions here are 0 and 1; a number on either side gives null, which callers have to
  // check.
  EXPECT_EQ(manager->GetSaver(-1), nullptr);
  EXPECT_EQ(manager->GetSaver(2), nullptr);
  EXPECT_EQ(manager->GetLoader(2), nullptr);
}

TEST_F(SaveTest, AConvertedSaveThatCannotBeDeletedIsMovedAsideAndNeverConvertedAgain) {
  Plant("Save0", 4);
  auto manager = Manager(1);
  // Without a count a fault hits one operation, here the delete of the converted Save0, so the
  // deletes of later saves work again.
  SaveFiles::InjectFault(SaveFileOp::Delete, EACCES);
  manager->Load();
  EXPECT_EQ(game.loads, (Names{"v0", "v1"}));
  EXPECT_EQ(Files(), (Names{"Save0-converted", "Save1"}));
  EXPECT_TRUE(Lines(LogLevel::Error).empty());
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "was moved to Save0-converted"));

  // Left as "Save0", the old file would be converted again over this progress.
  game.level = 7;
  manager->Save();
  game = Game{};
  Manager(1)->Load();
  EXPECT_EQ(game.level, 7);
  // Only "v1" ran: the name Save0-converted is not taken for a version 0 save, so level 7 is not
  // overwritten by the old level 4.
  EXPECT_EQ(game.loads, Names{"v1"});

  // Only when the move fails too is it a failure, told as an error.
  ClearSaves(*log);
  Plant("Save0", 4);
  SaveFiles::InjectFault(SaveFileOp::Delete, EACCES);
  // Delete is tried first and the move is the fallback, so both have to fail for Save0 to stay
  // beside the finished Save1.
  SaveFiles::InjectFault(SaveFileOp::Move, EACCES);
  Manager(1)->Load();
  EXPECT_EQ(Files(), (Names{"Save0", "Save1"}));
  const Names errors = Lines(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("Converted save Save0 could be neither deleted (")) << errors[0];
  EXPECT_TRUE(errors[0].ends_with("; the next load converts it again")) << errors[0];
}

// "*" stands for the library's own description of the failure.
void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  // The sizes must match before the loop, which indexes actual by the length of expected.
  ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
  for (size_t i = 0; i < expected.size(); ++i)
    if (expected[i] != "*") {
      EXPECT_EQ(actual[i], expected[i]) << "line " << i;
    }
}

TEST_F(SaveTest, EveryFailedLoadKeepsThePlayersFile) {
  struct Case {
    const char* name;
    int newest;
    // Takes the game because one case makes its load strategy throw instead of arming a file
    // fault.
    std::function<void(Game&)> setup;
    Names errors;
    Names files;
    // Null when no file is expected to remain, in which case keptLevel is not looked at.
    const char* kept;  // the file that holds the planted level afterwards
    int keptLevel;
  };
  const Case cases[] = {
      {"unreadable save without a backup: set aside",
       0,
       [](Game&) {
         Plant("Save0", 3);
         SaveFiles::InjectFault(SaveFileOp::Read, EIO);
       },
       {"Load Save Game Failed Save0", kContact, "*", "Failed to load from save version 0",
        "Save file Save0 could not be loaded and was set aside as Save0-corrupt"},
       {"Save0-corrupt"},
       "Save0-corrupt",
       3},
      {"unreadable save with the backup of an interrupted save: replaced by it",
       0,
       [](Game&) {
         Plant("Save0", 3);
         Plant("Save0-backup", 2);
         SaveFiles::InjectFault(SaveFileOp::Read, EIO);
       },
       {"Load Save Game Failed Save0", kContact, "*", "Failed to load from save version 0"},
       {"Save0"},
       "Save0",
       2},
      {"conversion cannot write the newer version",
       1,
       [](Game&) {
         Plant("Save0", 4);
         // The failing write is that of Save1. Save0 is deleted only after a conversion has
         // succeeded, so level 4 is still there and no partial Save1 remains.
         SaveFiles::InjectFault(SaveFileOp::Write, engine::kErrorDiskFull);
       },
       {"*", kSaveDiskFull, "Failed to update save from save version 0 to 1"},
       {"Save0"},
       "Save0",
       4},
      {"no file and the fresh root fails",
       0,
       [](Game& game) { game.throwOnLoadCode = engine::kErrorDiskFull; },
       {"Load Save Game Failed Save0", kDiskFull, "strategy failed", "Failed to create save game version 0"},
       {},
       nullptr,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearSaves(*log);
    game = Game{};
    // Runs after the game is reset, or the throwOnLoadCode it may set would be lost.
    c.setup(game);
    Manager(c.newest)->Load();
    ExpectLines(Lines(LogLevel::Error), c.errors);
    EXPECT_EQ(Files(), c.files);
    if (c.kept != nullptr) {
      EXPECT_EQ(LevelIn(c.kept), c.keptLevel);
    }
  }
}

TEST_F(SaveTest, WithoutASaverOrLoaderNothingHappensButOneError) {
  // Built directly instead of through Manager(), so it has no saver and loader pair. Both calls
  // have to return after logging, without throwing.
  ConvertibleSaveManager manager;
  manager.Save();
  manager.Load();
  EXPECT_EQ(Lines(LogLevel::Error),
            (Names{"Game cannot be saved. There is no game saver. Require at least one",
                   "Game cannot be loaded. There is no game loader. Require at least one"}));
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(manager.GetRawFileContent(), "");
  EXPECT_EQ(manager.GetLoader(0), nullptr);
}

TEST_F(SaveTest, DiskFullFailuresAreToldApartFromOthers) {
  struct Case {
    const char* name;
    // Plants Save0-new as well, because the Move faults are meant for the exchange that only an
    // incoming file starts.
    bool incoming;
    SaveFileOp op;
    int code;
    bool save;  // else load
    const char* expected;
  };
  const Case cases[] = {
      {"recovery copy, disk full", false, SaveFileOp::Copy, engine::kErrorDiskFull, true,
       "Cannot create recovery data because of full disk. Please clean up storage!"},
      {"recovery copy, other error", false, SaveFileOp::Copy, EACCES, true,
       "Cannot create recovery data. Please contact us for support!"},
      {"save write, handle disk full", false, SaveFileOp::Write, engine::kErrorHandleDiskFull, true,
       kSaveDiskFull},
      {"save write, other error", false, SaveFileOp::Write, EIO, true, kSaveContact},
      {"load read, disk full", false, SaveFileOp::Read, engine::kErrorDiskFull, false, kDiskFull},
      {"incoming exchange, disk full", true, SaveFileOp::Move, engine::kErrorDiskFull, false, kDiskFull},
      {"incoming exchange, other error", true, SaveFileOp::Move, EIO, false, kContact},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearSaves(*log);
    game = Game{};
    Plant("Save0", 3);
    if (c.incoming) Plant("Save0-new", 8);
    SaveFiles::InjectFault(c.op, c.code);
    auto manager = Manager();
    if (c.save)
      manager->Save();
    else
      manager->Load();
    // Looks for the one line under test, since a failure can log further lines such as the
    // library's own description.
    EXPECT_TRUE(log->Contains(LogLevel::Error, c.expected));
  }
}

TEST_F(SaveTest, AFailedRecoveryCopyIsReportedAndTheSaveGoesOn) {
  Plant("Save0", 3);
  game.level = 4;
  // The saver also copies Save0, to its backup, but the single fault is spent on the recovery
  // copy, which comes first. The save itself therefore succeeds and level 4 reaches the disk.
  SaveFiles::InjectFault(SaveFileOp::Copy, engine::kErrorDiskFull);
  Manager()->Save();
  EXPECT_EQ(Lines(LogLevel::Error),
            (Names{"Save0 -> Save0-Recovery: copy failed: disk full (code 112)    "
                   "  at ConvertibleSaveManager.Save()",
                   "Cannot create recovery data because of full disk. Please clean up storage!"}));
  EXPECT_EQ(Lines(LogLevel::Info), Names{"Succeed in saving game successfully version 0"});
  EXPECT_EQ(LevelIn("Save0"), 4);
}

TEST_F(SaveTest, AnIncomingExchangeThatFailsIsLoggedAsAnException) {
  Plant("Save0", 3);
  Plant("Save0-new", 8);
  SaveFiles::InjectFault(SaveFileOp::Move, engine::kErrorDiskFull);
  Manager()->Load();
  auto exceptions = Lines(LogLevel::Exception);
  ASSERT_EQ(exceptions.size(), 1u);
  // The first move of the exchange fails, so nothing has changed place yet and there is nothing to
  // undo.
  EXPECT_EQ(exceptions[0], "Save0 -> Save0-backup: move failed: disk full (code 112)");
  EXPECT_EQ(Lines(LogLevel::Error), Names{kDiskFull});
  EXPECT_EQ(game.level, 3) << "loading goes on with the file in place";
  EXPECT_EQ(Files(), (Names{"Save0", "Save0-new"})) << "the incoming file waits for the next load";
}

// The player's progress survives a failed load: the unreadable file is set aside, the recovery
// copy stays through a save that fails too, and the next load brings the progress back.
TEST_F(SaveTest, AFailedLoadNoLongerDeletesTheOnlyCopyOfTheProgress) {
  Plant("Save0", 5);
  Plant("Save0-Recovery", 6);  // a save was interrupted
  auto manager = Manager();
  // Both reads of this load fail: the look at the recovery copy and the load itself.
  SaveFiles::InjectFault(SaveFileOp::Read, EIO, 2);
  manager->Load();
  EXPECT_EQ(Files(), (Names{"Save0-Recovery", "Save0-corrupt"}));
  // Level 6, not 5: the recovery copy had already been put over Save0 when the load failed to read
  // it, and that file was then set aside. The recovery copy itself stays because the load did not
  // succeed.
  EXPECT_EQ(LevelIn("Save0-corrupt"), 6);
  EXPECT_EQ(LevelIn("Save0-Recovery"), 6);

  SaveFiles::InjectFault(SaveFileOp::Write, engine::kErrorDiskFull);
  manager->Save();
  EXPECT_EQ(LevelIn("Save0-Recovery"), 6) << "no main file to copy over the recovery copy";

  game = Game{};
  manager->Load();
  // With no fault left, the recovery copy becomes Save0 and is removed, while the file set aside
  // earlier stays as it was.
  EXPECT_EQ(game.level, 6);
  EXPECT_EQ(Files(), (Names{"Save0", "Save0-corrupt"}));
}

TEST_F(SaveTest, ACorruptFileIsSetAsideInPlaceOfTheOlderOne) {
  Plant("Save0-corrupt", 1);
  // Valid JSON, but without the type and data of a save, so the load fails after parsing.
  PlantText("Save0", "{}");
  Manager()->Load();
  EXPECT_EQ(dataDir->Read("saves/Save0-corrupt"), "{}");
  // There is one "-corrupt" name for the save, so the newer damaged file replaces the planted
  // level 1 instead of standing beside it.
  EXPECT_EQ(Files(), Names{"Save0-corrupt"});
}

TEST_F(SaveTest, AFileThatCannotBeParsedIsAFailedLoadNotACrash) {
  // Each text fails for another reason: no JSON, JSON cut short, the type of another version, a
  // string where level needs a number, and an array instead of an object.
  const char* texts[] = {
      "not json at all",
      "{\"type\": \"save_test::RootV0\", \"da",
      "{\"type\": \"save_test::RootV1\", \"data\": {}}",
      "{\"type\": \"save_test::RootV0\", \"data\": {\"level\": \"high\"}}",
      "[1, 2, 3]",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ClearSaves(*log);
    game = Game{};
    PlantText("Save0", text);
    Manager()->Load();
    auto errors = Lines(LogLevel::Error);
    // The first four lines are indexed below; the line about the file being set aside may follow
    // them.
    ASSERT_GE(errors.size(), 4u);
    EXPECT_EQ(errors[0], "Load Save Game Failed Save0");
    EXPECT_EQ(errors[1], kContact);
    EXPECT_NE(errors[2].find("Save0"), std::string::npos) << "the reason names the file: " << errors[2];
    EXPECT_EQ(errors[3], "Failed to load from save version 0");
    // Parsing has to finish before a strategy runs, so a bad file cannot leave the game half
    // filled.
    EXPECT_TRUE(game.loads.empty());
    EXPECT_EQ(dataDir->Read("saves/Save0-corrupt"), text);
  }
}

// An exchange that stops after the newest save was put aside puts it back, instead of leaving it
// in the backup that the successful load of a fresh root would delete.
TEST_F(SaveTest, AnIncomingExchangeStoppedHalfwayPutsTheSaveBack) {
  PlantV1("Save1", 3);
  Plant("Save0-new", 8);
  // A folder in the way makes the last move of the exchange fail.
  std::filesystem::create_directories(SaveFiles::Folder() / "Save0" / "x");
  // Save1 is the newest save and is put aside first. Then Save0-new cannot move onto the folder
  // named Save0, so Save1 returns and level 3 is loaded from it.
  Manager(1)->Load();
  EXPECT_EQ(Lines(LogLevel::Exception).size(), 1u);
  EXPECT_EQ(game.level, 3);
  // The folder Save0 is not listed, and the incoming file is still there for a later load.
  EXPECT_EQ(Files(), (Names{"Save0-new", "Save1"}));
}

TEST_F(SaveTest, ARecoveryCopyThatCannotBeRestoredOutlivesTheLoad) {
  Plant("Save0", 3);
  Plant("Save0-Recovery", 7);
  SaveFiles::InjectFault(SaveFileOp::Copy, EIO);
  auto manager = Manager();
  // The failed restore does not fail the load: Save0 gives level 3, while the recovery copy and
  // the flag remain. The second load has no fault to meet and brings level 7.
  manager->Load();
  EXPECT_EQ(game.level, 3);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Save0-Recovery -> Save0: copy failed"));
  EXPECT_TRUE(manager->NeedRecoverFromCorruptedSave());
  game = Game{};
  manager->Load();
  EXPECT_EQ(game.level, 7);
  EXPECT_FALSE(manager->NeedRecoverFromCorruptedSave());
}

TEST_F(SaveTest, ParseRootToSaveFileNeedsALoaderAndASaverOfThatVersion) {
  auto manager = Manager();
  // A pair whose versions disagree: loader 2 has no saver.
  manager->AddSaveLoadStrategy(std::make_shared<Saver1>(&game), std::make_shared<Loader<RootV0, 2>>(&game));
  RootV0 root;
  // The loader is looked up before the saver, so version 5, which has neither, reports only the
  // missing loader.
  manager->ParseRootToSaveFile(root, 5);
  manager->ParseRootToSaveFile(root, 2);
  RootV1 wrong;
  // Version 0 has both parts, but the saver compares the root's type with its own and refuses
  // before writing, so no Save0-new appears.
  manager->ParseRootToSaveFile(wrong, 0);
  ExpectLines(Lines(LogLevel::Error),
              {"gameLoader 5 not exist. Cannot parse raw string into save file",
               "gameSaver 2 not exist. Cannot save file",
               "Save Failed Save0-new the root is a RootV1, this saver writes save_test::RootV0",
               "failed to save rootSave with 0. "});
  EXPECT_TRUE(Files().empty());
}

TEST_F(SaveTest, TheCallbackVariantsRunAtOnce) {
  auto manager = Manager();
  int calls = 0;
  manager->LoadAsync([&] { ++calls; });
  // Checked straight after the call with no waiting: the callback has already run when LoadAsync
  // returns.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(game.loads, Names{"v0"});
  manager->SaveAsync([&] { ++calls; });
  // A null callback is allowed; the save still runs and the count stays at 2.
  manager->SaveAsync(nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(SaveFiles::Exists("Save0"));
  manager->SetDisableAsync(true);
  EXPECT_TRUE(manager->DisableAsync());
}

// Of a save and its recovery copy, the load takes the newer readable one by the generation each
// carries; a damaged copy never replaces a readable save.
TEST_F(SaveTest, TheNewestReadableCopyIsLoadedAndADamagedOneIsSetAside) {
  constexpr const char* kDamaged = "{\"type\": \"save_test::RootV0\", \"data\": {\"level\": ";
  struct Case {
    const char* name;
    int mainLevel;      // -1: damaged
    int recoveryLevel;  // -1: damaged
    // An undamaged Save0 is written with generation 5, so here 4 is an older copy, 5 one of the
    // same age and 6 a newer one. It is unused when the copy is damaged.
    uint64_t recoveryGeneration;
    int loaded;
    Names files;
    int errorLines;
  };
  const Case cases[] = {
      // Killed after the new save was in place, before its recovery copy was removed.
      {"older recovery copy", 3, 2, 4, 3, {"Save0"}, 0},
      {"recovery copy of an interrupted save", 3, 3, 5, 3, {"Save0"}, 0},
      {"newer recovery copy", 3, 4, 6, 4, {"Save0"}, 0},
      {"damaged recovery copy", 3, -1, 0, 3, {"Save0", "Save0-corrupt-recovery"}, 1},
      {"damaged save, good recovery copy", -1, 2, 4, 2, {"Save0"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearSaves(*log);
    game = Game{};
    RootV0 root;
    root.level = c.mainLevel;
    if (c.mainLevel < 0)
      PlantText("Save0", kDamaged);
    else
      ASSERT_TRUE(SaveFiles::Save("Save0", root, 5).ok);
    root.level = c.recoveryLevel;
    if (c.recoveryLevel < 0)
      PlantText("Save0-Recovery", kDamaged);
    else
      ASSERT_TRUE(SaveFiles::Save("Save0-Recovery", root, c.recoveryGeneration).ok);

    auto manager = Manager();
    manager->Load();
    EXPECT_EQ(game.level, c.loaded);
    // A damaged Save0 is simply replaced by the good copy, whereas a damaged recovery copy is kept
    // under its own name and costs one error line.
    EXPECT_EQ(Files(), c.files);
    EXPECT_EQ(LevelIn("Save0"), c.loaded);
    EXPECT_EQ(Lines(LogLevel::Error).size(), static_cast<size_t>(c.errorLines))
        << ::testing::PrintToString(Lines(LogLevel::Error));
    if (c.recoveryLevel < 0) {
      EXPECT_EQ(dataDir->Read("saves/Save0-corrupt-recovery"), kDamaged);
      // Once the damaged copy is set aside it no longer asks for a recovery.
      EXPECT_FALSE(manager->NeedRecoverFromCorruptedSave());
    }

    // The next save is newer than the copy loaded.
    game.level = 9;
    manager->Save();
    uint64_t generation = 0;
    ASSERT_TRUE(SaveFiles::ReadGeneration("Save0", generation).ok);
    // The new generation must exceed that of the copy loaded: 5 when Save0 won, 6 for the newer
    // recovery copy, 4 when Save0 was damaged. Otherwise a later load could prefer an old copy.
    EXPECT_GT(generation, c.loaded == c.mainLevel ? 5 : c.recoveryGeneration);
  }
}

// The save path stopped before each change on disk, as a kill would stop it: the next load
// finds the old progress or the new one, and never an older one than the last save completed.
TEST_F(SaveTest, ASaveStoppedAtAnyStepLoadsTheLastCompletedSave) {
  // A first run without interruption records the steps of two saves; each round of the loop below
  // then stops before another one of them.
  std::vector<std::string> steps;
  SaveFiles::SetStepHook([&](std::string_view step) { steps.emplace_back(step); });
  Plant("Save0", 1);
  game.level = 1;
  auto manager = Manager();
  manager->Load();
  // Drops the steps of planting and loading, so that only those of the two saves are counted.
  steps.clear();
  game.level = 2;
  manager->Save();
  game.level = 3;
  manager->Save();
  // Taken once, because the recording hook is still installed when the loop starts and its first
  // cleanup may add to steps.
  const size_t count = steps.size();
  ASSERT_GE(count, 8u) << ::testing::PrintToString(steps);

  // The last round, with stop equal to count, reaches no stopping point and checks that both saves
  // complete.
  for (size_t stop = 0; stop <= count; ++stop) {
    SCOPED_TRACE("stopped before step " + std::to_string(stop) +
                 (stop < count ? " (" + steps[stop] + ")" : std::string(" (none)")));
    ClearSaves(*log);
    Plant("Save0", 1);
    game = Game{};
    Manager()->Load();
    // Disk writes stop at the step; the game goes on as if nothing happened, as a killed
    // process would have no say any more.
    size_t seen = 0;
    int lastCompleted = 1;
    bool stopped = false;
    SaveFiles::SetStepHook([&](std::string_view) {
      if (seen++ == stop) stopped = true;
      // Every step after the stop throws too, so clean-up code that runs on the way out cannot
      // change the disk either.
      if (stopped) throw std::runtime_error("killed");
    });
    auto writer = Manager();
    for (int level : {2, 3}) {
      game.level = level;
      try {
        writer->Save();
      } catch (const std::runtime_error&) {
      }
      // The flag is tested rather than the exception, which works even if Save caught it. The
      // interrupted level is then not counted as completed.
      if (stopped) break;
      lastCompleted = level;
    }
    // The hook refers to locals of this round and would stop the next load as well, so it has to
    // go before either matters.
    SaveFiles::SetStepHook({});

    game = Game{};
    Manager()->Load();
    EXPECT_GE(game.level, lastCompleted);
    // Stopped in the first save, level 1 or 2 is right; in the second, 2 or 3. With no stop
    // lastCompleted is 3 and min(4, 3) allows only 3.
    EXPECT_LE(game.level, std::min(lastCompleted + 1, 3));
    EXPECT_EQ(Files(), Names{"Save0"}) << "no copy or temporary file outlives the next load";
  }
}

TEST_F(SaveTest, ASaveOfANewerVersionIsNeverOverwrittenSilently) {
  // A newer version's file this build has no loader for: it stays through loads and saves.
  PlantV1("Save1", 7);
  auto manager = Manager();
  manager->Load();
  game.level = 2;
  manager->Save();
  EXPECT_EQ(Files(), (Names{"Save0", "Save1"}));
  // Load and Save both ran beside the foreign Save1, yet the warning appears once.
  ASSERT_EQ(Lines(LogLevel::Warning).size(), 1u);
  EXPECT_NE(Lines(LogLevel::Warning)[0].find("Save1 comes from a newer version of the game"),
            std::string::npos);

  // Fields this build does not know: the progress it knows loads, and a copy keeps the rest.
  ClearSaves(*log);
  game = Game{};
  const std::string newer =
      "{\"type\": \"save_test::RootV0\", \"generation\": 3, \"data\": {\"level\": 6, \"gems\": 40}}";
  PlantText("Save0", newer);
  manager = Manager();
  manager->Load();
  EXPECT_EQ(game.level, 6);
  EXPECT_EQ(
      Lines(LogLevel::Warning),
      Names{"Save file Save0 comes from a newer version of the game (fields RootV0.gems); it is kept as "
            "Save0-newer"});
  manager->Save();
  manager->Load();
  // The save has rewritten Save0 in between, so the copy is what still holds the exact text with
  // gems in it.
  EXPECT_EQ(dataDir->Read("saves/Save0-newer"), newer);
  EXPECT_EQ(Lines(LogLevel::Warning).size(), 1u) << "said once";
}

TEST_F(SaveTest, TemporaryFilesOfInterruptedWritesGoAtTheNextLoad) {
  Plant("Save0", 4);
  dataDir->Write("saves/.Save0.tmp-a1B2c3", "{\"type\": \"save_test::Ro");
  dataDir->Write("saves/.Save0-Recovery.tmp-zzzzzz", "");
  // Starts with a dot like the two files above but lacks the ".tmp-" part after a save name, so
  // the sweep has to leave it alone.
  dataDir->Write("saves/.keep", "not ours");
  Manager()->Load();
  EXPECT_EQ(game.level, 4);
  std::vector<std::string> left;
  // Lists the folder itself, so that names starting with a dot are seen whatever the save listing
  // includes.
  for (const auto& entry : std::filesystem::directory_iterator(SaveFiles::Folder()))
    left.push_back(entry.path().filename().string());
  // directory_iterator gives no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (Names{".keep", "Save0"}));
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Removed 2 temporary file(s) of interrupted saves"));
}

}  // namespace
}  // namespace save_test
