/*
 * Checks saving, loading and managing named files in the "saves" folder, from registered structs
 * down to raw text. The storage_test types are registered with their field lists, which SaveFiles
 * uses to turn a record into JSON and back. Tests act through SaveFiles but check through the
 * fixture's direct file access, so a fault in the code under test cannot hide itself. Failures are
 * produced by planting bad text, by injecting faults per operation or by passing bad names, and
 * each must return a StorageResult with a code and leave existing files and targets unchanged.
 */
#include "engine/storage/save_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/testing/temp_data_dir.h"
#include "engine/testing/world_test.h"

namespace storage_test {

// The gap at 1 makes the value of Hard differ from its position in the list.
enum class Difficulty { Easy = 0, Hard = 2 };

// The defaulted comparison is what lets EXPECT_EQ compare the lists and maps of items in Progress.
struct Item {
  std::string id;
  int count = 0;
  bool operator==(const Item&) const = default;
};

struct SaveBase {
  int version = 0;
};

// One field for each kind of value the JSON form has to carry, plus an inherited one. The defaults
// of volume and music are not zero, so a load that cleared fields instead of giving them their
// defaults would be noticed.
struct Progress : SaveBase {
  int level = 0;
  int64_t coins = 0;
  float volume = 1.f;
  double playTime = 0;
  bool music = true;
  std::string name;
  Difficulty difficulty = Difficulty::Easy;
  std::vector<int> stars;
  std::vector<Item> items;
  std::map<std::string, int> plays;
  std::map<std::string, Item> byId;
  Item favourite;
};

// A field type nobody gave a JSON form.
struct Opaque {
  int x = 0;
};
// Its first field can be written and its second cannot, so the save fails only after part of the
// record could have been converted.
struct Broken {
  int fine = 0;
  std::vector<Opaque> opaque;
};

ENGINE_REGISTER(Item).Fields(ENGINE_FIELDS(id, count));
ENGINE_REGISTER(SaveBase).Fields(ENGINE_FIELDS(version));
// The names listed here are the keys in the file, and Base adds the "version" key beside them in
// the same object. A field left out of this list would not be saved.
ENGINE_REGISTER(Progress).Base<SaveBase>().Fields(ENGINE_FIELDS(level, coins, volume, playTime, music, name,
                                                                difficulty, stars, items, plays, byId,
                                                                favourite));
ENGINE_REGISTER(Broken).Fields(ENGINE_FIELDS(fine, opaque));

}  // namespace storage_test

namespace {

using engine::SaveFileOp;
using engine::SaveFiles;
using engine::StorageResult;
using storage_test::Difficulty;
using storage_test::Item;
using storage_test::Progress;

class SaveFilesTest : public engine::testing::WorldTest {
 protected:
  engine::testing::TempDataDir& dir() { return *dataDir; }

  // Reads the bytes on disk without going through SaveFiles.
  std::string Raw(const std::string& name) { return dir().Read(std::filesystem::path("saves") / name); }
  void Plant(const std::string& name, const std::string& text) {
    dir().Write(std::filesystem::path("saves") / name, text);
  }
  // Lists hidden files too, unlike SaveFiles::List, so a temporary file left behind shows up here.
  std::vector<std::string> SavesFolder() { return dir().Entries("saves"); }
};

// Every field differs from its default, so a field dropped on the way out or in cannot compare
// equal by chance. Give a new field of Progress a value here and a line in ExpectSame.
Progress Sample() {
  Progress p;
  p.version = 3;
  p.level = 42;
  // 9223372036854775806 needs all 63 bits; passing through a double would round it to 2^63.
  p.coins = std::numeric_limits<int64_t>::max() - 1;
  // Infinity has no JSON number, so it needs a form of its own, as NaN would.
  p.volume = std::numeric_limits<float>::infinity();
  p.playTime = 1234.5678901234;
  p.music = false;
  p.name = "Zoë \"the\" player\n";
  p.difficulty = Difficulty::Hard;
  p.stars = {3, 0, -1};
  p.items = {{"hint", 2}, {"skip", 0}};
  // Keys that look like a number or a dotted path must stay plain keys.
  p.plays = {{"1", 4}, {"level.with.dots", 1}};
  p.byId = {{"a", {"apple", 1}}};
  p.favourite = {"pencil", 9};
  return p;
}

// Compares field by field so that a failure names the field that differs.
void ExpectSame(const Progress& a, const Progress& b) {
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(a.level, b.level);
  EXPECT_EQ(a.coins, b.coins);
  EXPECT_EQ(a.volume, b.volume);
  EXPECT_EQ(a.playTime, b.playTime);
  EXPECT_EQ(a.music, b.music);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.difficulty, b.difficulty);
  EXPECT_EQ(a.stars, b.stars);
  EXPECT_EQ(a.items, b.items);
  EXPECT_EQ(a.plays, b.plays);
  EXPECT_EQ(a.byId, b.byId);
  EXPECT_EQ(a.favourite, b.favourite);
}

TEST_F(SaveFilesTest, RegisteredRecordRoundTripsWithNestedListsMapsAndBase) {
  Progress saved = Sample();
  ASSERT_TRUE(SaveFiles::Save("Save0", saved));
  EXPECT_EQ(SavesFolder(), std::vector<std::string>{"Save0"});

  Progress loaded;
  StorageResult r = SaveFiles::Load("Save0", loaded);
  ASSERT_TRUE(r) << r.message;
  ExpectSame(loaded, saved);

  // The text form is the same through ToText/FromText (what raw readers of a save get).
  std::string text;
  // The name given here is not the one the file was saved under, yet the texts must match: the
  // name is no part of the content.
  ASSERT_TRUE(SaveFiles::ToText("x", saved, text));
  EXPECT_EQ(text, Raw("Save0"));
}

TEST_F(SaveFilesTest, FieldsMissingFromTheFileKeepDefaultsAndUnknownOnesAreIgnored) {
  // The target starts out full of sample values, but the expected result is a default Progress
  // with level 7. Coins must thus go back to 0 rather than keep the sample's number: a load
  // replaces the record, it does not merge into it.
  Plant("Save0", R"({"type": "storage_test::Progress", "data": {"level": 7, "removedLater": [1]}})");
  Progress loaded = Sample();
  ASSERT_TRUE(SaveFiles::Load("Save0", loaded));
  ExpectSame(loaded, [] {
    Progress p;
    p.level = 7;
    return p;
  }());
}

TEST_F(SaveFilesTest, AMalformedFileFailsNamingFileAndFieldAndLeavesTheTargetAlone) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  // The out-of-range cases fail at different stages. 1e3000 is too large for a double and fails
  // while parsing, whereas 1e300 parses but exceeds a float's limit of about 3.4e38 and fails at
  // its field. 4294967296 is 2^32, which would become 0 if it were simply cut to 32 bits.
  const Case cases[] = {
      {"", "not valid JSON"},
      {R"({"type": "storage_test::Progress", "data": {"level": 1)", "not valid JSON"},
      {R"({"type": "storage_test::Progress", "data": {"volume": 1e3000}})", "not valid JSON"},
      {R"([1, 2, 3])", "not a save file"},
      {R"({"type": "storage_test::Item", "data": {}})",
       "holds a storage_test::Item, not a storage_test::Progress"},
      {R"({"type": "storage_test::Progress", "data": []})", "expected an object for storage_test::Progress"},
      {R"({"type": "storage_test::Progress", "data": {"level": "ten"}})",
       "field 'level': expected an integer, found a string"},
      {R"({"type": "storage_test::Progress", "data": {"level": 2.5}})", "field 'level': expected an integer"},
      {R"({"type": "storage_test::Progress", "data": {"level": 4294967296}})",
       "field 'level': integer 4294967296 is out of range"},
      {R"({"type": "storage_test::Progress", "data": {"version": null}})",
       "field 'version': expected an integer, found null"},
      {R"({"type": "storage_test::Progress", "data": {"items": [{"id": "a"}, {"count": "2"}]}})",
       "field 'items[1].count'"},
      {R"({"type": "storage_test::Progress", "data": {"byId": {"k": {"id": 5}}}})",
       "field 'byId[\"k\"].id': expected a string"},
      {R"({"type": "storage_test::Progress", "data": {"volume": 1e300}})",
       "field 'volume': number 1e+300 is out of range"},
      {R"({"type": "storage_test::Progress", "data": {"music": 1}})", "field 'music': expected a boolean"},
      {R"({"type": "storage_test::Progress", "data": {"stars": {"a": 1}}})",
       "field 'stars': expected an array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Plant("Save0", c.text);
    Progress target = Sample();
    StorageResult r = SaveFiles::Load("Save0", target);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorCode, engine::kErrorCorrupt);
    // Searching backwards from position 0 can only match at the start, so this means "begins
    // with".
    EXPECT_EQ(r.message.rfind("Save0: ", 0), 0u) << r.message;
    EXPECT_NE(r.message.find(c.fragment), std::string::npos) << r.message;
    // In the items[1].count case the first item is read without a fault before the second fails,
    // so values must not be put in the target until the whole record has been read.
    ExpectSame(target, Sample());
  }
}

TEST_F(SaveFilesTest, AFieldTypeWithoutJsonFormFailsTheSaveAndWritesNothing) {
  storage_test::Broken b;
  b.opaque.push_back({});
  StorageResult r = SaveFiles::Save("Broken", b);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errorCode, engine::kErrorUnsupported);
  EXPECT_NE(r.message.find("opaque"), std::string::npos) << r.message;
  // The conversion has to fail before a file is created under the name.
  EXPECT_FALSE(SaveFiles::Exists("Broken"));
}

TEST_F(SaveFilesTest, AFailedWriteOrRenameKeepsThePreviousFileAndReportsTheCode) {
  struct Case {
    SaveFileOp op;
    int code;
    bool diskFull;
  };
  // Rename with EIO is the contrast: the code must come back as given and must not be taken for a
  // full disk.
  const Case cases[] = {
      {SaveFileOp::Write, engine::kErrorDiskFull, true},
      {SaveFileOp::Write, engine::kErrorHandleDiskFull, true},
      {SaveFileOp::Rename, engine::kErrorDiskFull, true},
      {SaveFileOp::Rename, EIO, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "op " << static_cast<int>(c.op) << " code " << c.code);
    ASSERT_TRUE(SaveFiles::SaveText("Save0", "old"));
    // The last argument is how many times the operation fails. The two attempts below use up both,
    // which is why the write after the loop succeeds.
    SaveFiles::InjectFault(c.op, c.code, 2);

    for (int attempt = 0; attempt < 2; ++attempt) {
      StorageResult r = SaveFiles::Save("Save0", Sample());
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.errorCode, c.code);
      EXPECT_EQ(r.IsDiskFull(), c.diskFull);
      EXPECT_EQ(r.message.rfind("Save0: ", 0), 0u) << r.message;
      // The old text survives even a failed write, so new content must go to a temporary file
      // first and replace Save0 only by the rename.
      EXPECT_EQ(Raw("Save0"), "old");
      EXPECT_EQ(SavesFolder(), std::vector<std::string>{"Save0"});  // temporary file removed
    }
    // The faults are used up: the next write goes through.
    EXPECT_TRUE(SaveFiles::SaveText("Save0", "new"));
    EXPECT_EQ(Raw("Save0"), "new");
  }
}

TEST_F(SaveFilesTest, InjectedFaultsFailTheirOperationAndTouchNoFile) {
  Plant("Save0", "zero");
  Plant("Save0-backup", "backup");
  struct Case {
    SaveFileOp op;
    // Kept as a callable because each operation runs twice: once into the fault and once for real.
    std::function<StorageResult()> run;
  };
  std::string text = "untouched";
  const Case cases[] = {
      {SaveFileOp::Read, [&] { return SaveFiles::LoadText("Save0", text); }},
      {SaveFileOp::Copy, [] { return SaveFiles::Copy("Save0", "Save0-backup"); }},
      {SaveFileOp::Move, [] { return SaveFiles::Move("Save0", "Save0-backup"); }},
      {SaveFileOp::Delete, [] { return SaveFiles::Delete("Save0"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    // A fault of another kind is not consumed by this operation.
    SaveFiles::InjectFault(SaveFileOp::Write, EIO);
    SaveFiles::InjectFault(c.op, engine::kErrorHandleDiskFull);
    StorageResult r = c.run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorCode, engine::kErrorHandleDiskFull);
    EXPECT_TRUE(r.IsDiskFull());
    EXPECT_EQ(Raw("Save0"), "zero");
    EXPECT_EQ(Raw("Save0-backup"), "backup");
    EXPECT_EQ(text, "untouched");
    // This run really copies, moves or deletes, so both files and the text are set up again below
    // for the next case.
    EXPECT_TRUE(c.run());  // only the one injected failure
    // The Write fault armed above is still waiting, since none of these operations used it;
    // without this it would carry over to later cases and tests.
    SaveFiles::ClearFaults();
    Plant("Save0", "zero");
    Plant("Save0-backup", "backup");
    text = "untouched";
  }
}

TEST_F(SaveFilesTest, NamesThatAreNotPlainFileNamesAreRejectedByEveryOperation) {
  // Lies one level above the saves folder, exactly where "../victim" would lead.
  dir().Write("victim", "keep");
  Plant("Save0", "zero");
  // Names with ".." are refused even without a separator, as in "x..y". The one with a NUL gives
  // its length, since the literal would otherwise end at "a". The last is the shortest name that
  // is too long.
  const std::string names[] = {"",
                               "..",
                               "../victim",
                               "a/b",
                               "/etc/passwd",
                               "a\\b",
                               "x..y",
                               ".hidden",
                               "saves/../../victim",
                               std::string("a\0b", 3),
                               std::string(SaveFiles::kMaxNameLength + 1, 'n')};
  for (const std::string& bad : names) {
    SCOPED_TRACE(bad);
    std::string text;
    Progress p;
    // Copy and Move appear twice so that the bad name is tried both as source and as target. All
    // nine calls run before the first result is checked.
    for (StorageResult r :
         {SaveFiles::SaveText(bad, "x"), SaveFiles::Save(bad, p), SaveFiles::LoadText(bad, text),
          SaveFiles::Load(bad, p), SaveFiles::Copy("Save0", bad), SaveFiles::Copy(bad, "Save0"),
          SaveFiles::Move("Save0", bad), SaveFiles::Move(bad, "Save0"), SaveFiles::Delete(bad)}) {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.errorCode, engine::kErrorInvalidName);
      EXPECT_NE(r.message.find("invalid save file name"), std::string::npos) << r.message;
    }
    EXPECT_FALSE(SaveFiles::Exists(bad));
  }
  EXPECT_EQ(dir().Read("victim"), "keep");
  EXPECT_EQ(SavesFolder(), std::vector<std::string>{"Save0"});
  // Save0 was the good side of every Copy and Move above, so a half-done operation would have
  // changed or removed it.
  EXPECT_EQ(Raw("Save0"), "zero");
}

TEST_F(SaveFilesTest, CopyMoveDeleteAndList) {
  EXPECT_TRUE(SaveFiles::List().empty());  // no folder yet
  ASSERT_TRUE(SaveFiles::SaveText("Save0", "zero"));
  ASSERT_TRUE(SaveFiles::SaveText("Save0-Recovery", "old recovery"));

  // Copy replaces the target and keeps the source.
  ASSERT_TRUE(SaveFiles::Copy("Save0", "Save0-Recovery"));
  EXPECT_EQ(Raw("Save0-Recovery"), "zero");
  EXPECT_EQ(Raw("Save0"), "zero");

  // Move replaces the target and removes the source.
  ASSERT_TRUE(SaveFiles::SaveText("Save0-new", "incoming"));
  ASSERT_TRUE(SaveFiles::Move("Save0-new", "Save0"));
  EXPECT_EQ(Raw("Save0"), "incoming");
  EXPECT_FALSE(SaveFiles::Exists("Save0-new"));

  // A missing source fails with "not found" and changes nothing.
  for (StorageResult r : {SaveFiles::Copy("Nope", "Save0"), SaveFiles::Move("Nope", "Save0")}) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorCode, engine::kErrorNotFound);
  }
  std::string text = "unchanged";
  EXPECT_EQ(SaveFiles::LoadText("Nope", text).errorCode, engine::kErrorNotFound);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(Raw("Save0"), "incoming");

  // Hidden files (temporaries) and folders are not saves.
  Plant(".Save0.tmp-abc123", "partial");
  // Creates "folder" inside saves with a file in it, for the checks on List, Exists and Delete.
  dir().Write("saves/folder/inside", "x");
  EXPECT_EQ(SaveFiles::List(), (std::vector<std::string>{"Save0", "Save0-Recovery"}));
  EXPECT_FALSE(SaveFiles::Exists("folder"));

  ASSERT_TRUE(SaveFiles::Delete("Save0-Recovery"));
  EXPECT_TRUE(SaveFiles::Delete("Save0-Recovery"));  // already gone: no error
  EXPECT_FALSE(SaveFiles::Exists("Save0-Recovery"));
  // Deleting a missing name succeeds, but a folder is an error and stays in place.
  EXPECT_FALSE(SaveFiles::Delete("folder").ok);
  EXPECT_EQ(SaveFiles::List(), std::vector<std::string>{"Save0"});
}

TEST(StorageCodes, DiskFullIsRecognisedInEveryFormAndErrnoIsMapped) {
  EXPECT_TRUE(engine::IsDiskFullCode(engine::kErrorDiskFull));
  EXPECT_TRUE(engine::IsDiskFullCode(engine::kErrorHandleDiskFull));
  EXPECT_TRUE(engine::IsDiskFullCode(0x80070070));
  // The cast makes this code negative, as a signed 32-bit value carries it, and it must still be
  // recognised. 0x80070005 below has the same upper half, 0x8007, so the lower half has to decide.
  EXPECT_TRUE(engine::IsDiskFullCode(static_cast<int32_t>(0x80070027)));
  EXPECT_FALSE(engine::IsDiskFullCode(EIO));
  EXPECT_FALSE(engine::IsDiskFullCode(0x80070005));
  // The system's own "no space" becomes the disk-full code; errno values that share its numbers do not.
  EXPECT_EQ(engine::StorageErrorFromErrno(ENOSPC), engine::kErrorDiskFull);
  EXPECT_EQ(engine::StorageErrorFromErrno(EDQUOT), engine::kErrorDiskFull);
  // On Linux ENOTEMPTY is 39, the same number as the lower half 0x27 above. Passed on unchanged it
  // could be read as a full disk, so it becomes EIO, while EACCES keeps its own number.
  EXPECT_EQ(engine::StorageErrorFromErrno(ENOTEMPTY), EIO);
  EXPECT_EQ(engine::StorageErrorFromErrno(EACCES), EACCES);
}

}  // namespace
