/*
 * Drives preferences through their life in one process: values set in memory reach prefs.json
 * through Save or through Runtime::Quit, and a Reset drops the memory so that the next access has
 * to start from the file. Most tests therefore follow the order set, save, reset, read, and
 * leaving out the save shows what is lost. The fixture takes its data directory and its captured
 * log from WorldTest, and the tests use them to plant files, list what is on disk and check the
 * reported errors.
 */
#include "engine/storage/player_prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/testing/temp_data_dir.h"
#include "engine/testing/world_test.h"

namespace {

using engine::PlayerPrefs;

class PlayerPrefsTest : public engine::testing::WorldTest {
 protected:
  engine::testing::TempDataDir& dir() { return *dataDir; }
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestartThroughTheFile) {
  PlayerPrefs::SetInt("session_count", 3);
  // 0.1f has no exact binary value, and the read below compares with ==, so the text in the file
  // must bring back the very same float.
  PlayerPrefs::SetFloat("ltv", 0.1f);
  // JSON has no number for NaN, so this needs a form of its own in the file. The check uses isnan
  // because NaN never equals itself, and passes 1.f as the default so that a lost key would fail.
  PlayerPrefs::SetFloat("weird", std::nanf(""));
  PlayerPrefs::SetString("FCMToken", "tök\"en\n");
  PlayerPrefs::SetInt("gone", 1);
  PlayerPrefs::DeleteKey("gone");
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(dir().Exists("prefs.json"));

  PlayerPrefs::Reset();  // as a new run: read back from the file
  EXPECT_EQ(PlayerPrefs::GetInt("session_count"), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("ltv"), 0.1f);
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("weird", 1.f)));
  EXPECT_EQ(PlayerPrefs::GetString("FCMToken"), "tök\"en\n");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  // The default of -1 tells a missing key from one stored as 0.
  EXPECT_EQ(PlayerPrefs::GetInt("gone", -1), -1);
  // No temporary file is left behind.
  EXPECT_EQ(dir().Entries(), std::vector<std::string>{"prefs.json"});

  // One that a killed write left goes at the next start; others' files stay.
  dir().Write(".prefs.json.tmp-Ab12Cd", "{\"ints\": {");
  // Same shape as the leftover above but with another stem, so the cleanup has to match the
  // prefs.json part of the name and not just ".tmp-".
  dir().Write(".other.tmp-Ab12Cd", "");
  PlayerPrefs::Reset();
  EXPECT_EQ(PlayerPrefs::GetInt("session_count"), 3);
  EXPECT_EQ(dir().Entries(), (std::vector<std::string>{".other.tmp-Ab12Cd", "prefs.json"}));
}

TEST_F(PlayerPrefsTest, AKeyHasOneTypeAndOtherReadsGiveTheDefault) {
  PlayerPrefs::SetInt("k", 5);
  // The stored int 5 is not converted to 5.0; a type mismatch counts as no value.
  EXPECT_EQ(PlayerPrefs::GetFloat("k", 2.5f), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
  PlayerPrefs::SetString("k", "text");  // replaces the int
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reset();
  EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);

  // DeleteAll must be followed by Save here, or the Reset would bring "k" back from the file
  // written above.
  PlayerPrefs::DeleteAll();
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reset();
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));
}

TEST_F(PlayerPrefsTest, QuitWritesUnsavedChangesAndResetDropsThem) {
  PlayerPrefs::SetInt("isAppRated", 1);
  PlayerPrefs::Reset();  // never saved: lost, as after a crash
  EXPECT_FALSE(PlayerPrefs::HasKey("isAppRated"));
  EXPECT_FALSE(dir().Exists("prefs.json"));

  PlayerPrefs::SetInt("isAppRated", 1);
  engine::Runtime::Quit();
  PlayerPrefs::Reset();
  EXPECT_EQ(PlayerPrefs::GetInt("isAppRated"), 1);
}

TEST_F(PlayerPrefsTest, AnUnusableFileIsSetAsideAndTheGameStartsEmpty) {
  struct Case {
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {"{\"ints\": {\"a\": 1", "not valid JSON"},
      {"{\"floats\": {\"a\": 8e832}}", "not valid JSON"},  // too large for a double
      {"[1, 2]", "expected an object"},
      {"{\"other\": {}}", "unknown section \"other\""},
      {"{\"ints\": []}", "section \"ints\" is not an object"},
      {"{\"ints\": {\"a\": \"x\"}}", "ints[\"a\"]: expected an integer, found a string"},
      {"{\"ints\": {\"a\": 3000000000}}", "out of range"},
      {"{\"ints\": {\"a\": 1}, \"floats\": {\"a\": 1.5}}", "key \"a\" appears in more than one section"},
  };
  // Counts the files set aside so far. They all stay in the same directory, so the third case must
  // end up as prefs.json.corrupt-3.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ++n;
    log->Clear();
    // The bad file is written after this Reset, so it is the first read below that loads it.
    PlayerPrefs::Reset();
    dir().Write("prefs.json", c.text);

    // No text above holds 7 for "a". The last case has a valid int 1, yet it must not be read
    // either: one fault rejects the whole file.
    EXPECT_EQ(PlayerPrefs::GetInt("a", 7), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    // Two reads were made but one error is logged, so a failed load is not tried again on each
    // access.
    ASSERT_EQ(log->Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, (dir().path() / "prefs.json").string()));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.fault)) << log->lines[0].text;
    std::string aside = "prefs.json.corrupt-" + std::to_string(n);
    EXPECT_EQ(dir().Read(aside), c.text);  // kept, never overwritten by a later set-aside
    EXPECT_FALSE(dir().Exists("prefs.json"));
  }

  // The game goes on and saves afresh.
  PlayerPrefs::SetInt("a", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reset();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
}

TEST_F(PlayerPrefsTest, TextThatIsNotUtf8IsRefused) {
  PlayerPrefs::SetString("name", std::string("\xff\xfe", 2));
  EXPECT_FALSE(PlayerPrefs::HasKey("name"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "not valid UTF-8"));
  PlayerPrefs::SetInt("ok", 1);
  EXPECT_TRUE(PlayerPrefs::Save());  // one bad value never blocks saving the rest
}

}  // namespace
