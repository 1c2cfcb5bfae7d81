/*
 * Drives one saver and one loader directly, with no manager above them, and checks what is left on
 * disk, in the game object and in the captured log. The tests share the SaveTest fixture. Table
 * cases plant files and arm a fault in SaveFiles before the save that has to meet it, then read
 * the levels back. Strategies and raw text are covered the same way, through the log and the calls
 * recorded in game.loads.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/storage/save_files.h"
#include "framework/save/base_game_loader.h"
#include "framework/save/base_game_saver.h"
#include "framework/utilities/device/disk_util.h"
#include "framework/utilities/device/io_exception.h"
#include "tests/framework/save/save_test_support.h"

namespace save_test {
namespace {

using engine::LogLevel;
using engine::SaveFileOp;
using engine::SaveFiles;

// The code inside the exception decides, not its type: an IOException with EIO is not a full disk,
// and a std::runtime_error carries no code at all.
TEST(DiskUtilTest, OnlyTheTwoDiskFullResultsAreAFullDisk) {
  struct Case {
    const char* name;
    std::function<bool()> test;
    bool full;
  };
  const Case cases[] = {
      {"disk full",
       [] { return framework::DiskUtil::IsDiskFull(framework::IOException("x", engine::kErrorDiskFull)); },
       true},
      {"handle disk full",
       [] {
         return framework::DiskUtil::IsDiskFull(framework::IOException("x", engine::kErrorHandleDiskFull));
       },
       true},
      {"I/O error", [] { return framework::DiskUtil::IsDiskFull(framework::IOException("x", EIO)); }, false},
      {"not found", [] { return framework::DiskUtil::IsDiskFull(framework::IOException("x", ENOENT)); },
       false},
      {"no result code", [] { return framework::DiskUtil::IsDiskFull(std::runtime_error("x")); }, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.test(), c.full) << c.name;
  // HResult puts the code in the low 16 bits of a Windows HRESULT: 112 is 0x70, which gives
  // 0x80070070.
  EXPECT_EQ(framework::IOException("x", engine::kErrorDiskFull).HResult(), 0x80070070u);
}

// The saver never deletes the file: it is only put back from a backup that exists and is not
// older than it, and the library's atomic writes keep a failed write off the previous file.
TEST_F(SaveTest, AFailedSaveNeverLeavesTheFileWorseThanItWas) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    int fileLevel;    // -1: no file
    int backupLevel;  // -1: no backup
  };
  const Case cases[] = {
      {"the backup copy fails on a full disk",
       [] {
         Plant("Save0", 3);
         SaveFiles::InjectFault(SaveFileOp::Copy, engine::kErrorDiskFull);
       },
       3, -1},
      {"an older backup cannot be removed",
       [] {
         Plant("Save0", 3);
         Plant("Save0-backup", 1);
         // The backup that cannot be deleted stays at level 1, and being older than Save0 it must
         // not replace level 3.
         SaveFiles::InjectFault(SaveFileOp::Delete, EIO);
       },
       3, 1},
      {"the write fails after the backup was taken",
       [] {
         Plant("Save0", 3);
         SaveFiles::InjectFault(SaveFileOp::Write, engine::kErrorDiskFull);
       },
       3, -1},
      {"the rename into place fails",
       [] {
         Plant("Save0", 3);
         SaveFiles::InjectFault(SaveFileOp::Rename, EIO);
       },
       3, -1},
      {"the first write fails with a backup left from before",
       [] {
         Plant("Save0-backup", 2);
         // With no Save0 to begin with, putting the backup back moves level 2 into Save0 and
         // leaves no backup.
         SaveFiles::InjectFault(SaveFileOp::Write, EIO);
       },
       2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleanup needs deletes to work, so the faults of one case are cleared at the end of the loop
    // body before the next case starts.
    for (const auto& name : SaveFiles::List()) ASSERT_TRUE(SaveFiles::Delete(name).ok);
    log->Clear();
    c.setup();
    // No planted file has level 9, so reading it back would mean the failed save got through.
    game.level = 9;
    Saver0 saver(&game);
    EXPECT_FALSE(saver.Save("Save0"));
    EXPECT_EQ(LevelIn("Save0"), c.fileLevel);
    EXPECT_EQ(SaveFiles::Exists("Save0-backup") ? LevelIn("Save0-backup") : -1, c.backupLevel);
    auto errors = Lines(LogLevel::Error);
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("Save Failed Save0 ", 0), 0u) << errors[0];
    // The expected ending is 30 characters long, counting its two leading spaces.
    EXPECT_EQ(errors[0].substr(errors[0].size() - 30), "  at BaseGameSaver.Save(Save0)");
    SaveFiles::ClearFaults();
  }
}

TEST_F(SaveTest, SettingsTheLibraryCannotHonourAreRefused) {
  Plant("Save0", 3);
  Saver0 saver(&game);
  saver.settings.encrypt = true;
  EXPECT_FALSE(saver.Save("Save0"));
  EXPECT_EQ(
      Lines(LogLevel::Error),
      (Names{"Save Failed Save0 save settings: encryption is not supported   at BaseGameSaver.Save(Save0)",
             "Cannot save data. Please contact us for support!"}));
  // The refusal comes before the disk is changed: level 3 is intact and no backup was left behind.
  EXPECT_EQ(LevelIn("Save0"), 3);
  EXPECT_EQ(Files(), Names{"Save0"});
}

// Records its tag and the version it is given in game->loads, so "a0" means strategy a ran for
// version 0. The root is left untouched.
class Tag : public framework::ISaveStrategy<RootV0, Game*> {
 public:
  explicit Tag(std::string tag) : tag_(std::move(tag)) {}
  void Save(int version, RootV0&, Game*& game) override {
    game->loads.push_back(tag_ + std::to_string(version));
  }

 private:
  std::string tag_;
};

TEST_F(SaveTest, StrategiesRunInTheOrderAddedAndEachOnlyOnce) {
  Saver0 saver(&game);
  auto a = std::make_shared<Tag>("a");
  saver.AddSaveStrategy(a);
  saver.AddSaveStrategy(std::make_shared<Tag>("b"));
  // The same object is refused the second time, while b, another Tag, was accepted: sharing a type
  // does not make a duplicate, although the message names the type.
  saver.AddSaveStrategy(a);
  Loader0 loader(&game);
  // The loader already holds one strategy when built; adding that one again must leave the count
  // at 1.
  loader.AddLoadStrategy(loader.LoadStrategies().front());

  EXPECT_EQ(Lines(LogLevel::Error),
            (Names{"Save strategy has already been added Tag",
                   "Load strategy has already been added LevelLoad<save_test::RootV0>"}));
  EXPECT_TRUE(saver.Save("Save0"));
  EXPECT_EQ(game.loads, (Names{"a0", "b0"}));
  game.level = 0;
  EXPECT_TRUE(loader.Load("Save0"));
  EXPECT_EQ(loader.LoadStrategies().size(), 1u);
}

TEST_F(SaveTest, TheLoaderReadsRawTextOfItsOwnVersion) {
  Plant("Save0", 4);
  Loader0 loader(&game);
  const std::string raw = loader.GetRawFileText("Save0");
  EXPECT_EQ(raw, dataDir->Read("saves/Save0"));

  std::shared_ptr<framework::ISaveRoot> root;
  ASSERT_TRUE(loader.LoadFromRaw(raw, root, true));
  EXPECT_EQ(root->SaveRootVersion(), 0);
  EXPECT_EQ(game.level, 4) << "with its strategies";

  // A number too large for a double is a damaged file like any other, not a crash.
  EXPECT_FALSE(loader.LoadFromRaw(R"({"type": "save_test::RootV0", "data": {"level": 1e3000}})", root, true));
  // root still held the result of the successful call above, so this also shows that a failed
  // parse resets it.
  EXPECT_EQ(root, nullptr);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "raw save data: not valid JSON"));

  EXPECT_EQ(loader.GetRawFileText("Missing"), "");
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Missing: load failed: no such save file"));
}

}  // namespace
}  // namespace save_test
