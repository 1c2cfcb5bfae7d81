/*
 * Checks the player's game data in two places: values held by an object from New(), and static
 * values kept in the engine's preferences under fixed keys. The tests write through the setters
 * and read back through the getters or straight from the preferences, which shows the key and the
 * stored form. Dropping unsaved preferences tells which setters write to storage by themselves.
 * Damaged stored text, missing maps and repeated entries cover the edge cases.
 */
#include "game/progress/game_data.h"

#include <functional>
#include <string>

#include "engine/storage/player_prefs.h"
#include "engine/testing/world_test.h"

namespace game {
namespace {

using engine::PlayerPrefs;

class GameDataTest : public engine::testing::WorldTest {};

TEST_F(GameDataTest, FreshInstallDefaults) {
  auto data = GameData::New();
  EXPECT_TRUE(data->Vibration && data->Sound && data->Music);
  EXPECT_EQ(data->CurrentLevelOrder(), 1);
  EXPECT_EQ(data->LastCompletedLevelOrder(), 1);
  EXPECT_EQ(data->LevelTop(), 1);
  EXPECT_EQ(data->WinStreak(), 0);
  EXPECT_EQ(data->LoseStreak(), 0);
  EXPECT_EQ(data->CurrentGameMode(), "Normal");
  // The flags are joined with "or", so this one check fails if a single one of them starts as
  // true.
  EXPECT_FALSE(data->IsConnectedInternet() || data->IsAdCoolDowning || data->Rated() ||
               data->IsReceiveReward);
  EXPECT_TRUE(data->GetUnlockLevels().empty());
  EXPECT_FALSE(GameData::UnlockAllLevel());

  EXPECT_EQ(GameData::HintLevelTop(), 0);
  EXPECT_FALSE(GameData::CanShowResumeAds());
  EXPECT_EQ(GameData::InterstitialCount(), 0);
  EXPECT_EQ(GameData::RewardVideoCount(), 0);
  EXPECT_EQ(GameData::UnlockAllDate(), kMinDate);
  // The two dates default to opposite ends of the range, the unlock date to the lowest and the
  // reward video date to the highest.
  EXPECT_EQ(GameData::StartWatchingRewardAdsDate(), kMaxDate);
  EXPECT_EQ(kMaxDate, 3155378975999999999LL);
  EXPECT_EQ(GameData::Ltv(), 0.0);
  EXPECT_EQ(GameData::GetTimesPlayerPlayLevel(7), 0);
}

// Each value under its key; only the counters, dates and money reach storage at once.
TEST_F(GameDataTest, PreferenceKeysAndWhichWritesFlush) {
  struct Case {
    const char* key;
    std::function<void()> set;
    // True when the setter saves the preferences itself, so its value survives without a separate
    // Save.
    bool flushes;
  };
  const Case cases[] = {
      {"LogStartLevel", [] { GameData::SetLogStartLevel(3); }, false},
      {"LogCompleteLevel", [] { GameData::SetLogCompletedLevel(3); }, false},
      {"HintLevelTop", [] { GameData::SetHintLevelTop(3); }, false},
      {"CanShowResumeAds", [] { GameData::SetCanShowResumeAds(true); }, false},
      {"interstitial_count", [] { GameData::SetInterstitialCount(3); }, true},
      {"rewardvideo_count", [] { GameData::SetRewardVideoCount(3); }, true},
      {"unlockall_date", [] { GameData::SetUnlockAllDate(638400000000000000LL); }, true},
      {"startrewardvideo_date", [] { GameData::SetStartWatchingRewardAdsDate(638400000000000000LL); }, true},
      {"ltv", [] { GameData::SetLtv(0.25); }, true},
      {"time_player_play_level12", [] { GameData::SetTimesPlayerPlayLevel(12, 3); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Each case needs empty storage. DeleteAll clears the values and Save makes that stick;
    // otherwise Reset below could bring back keys stored by an earlier case.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    c.set();
    EXPECT_TRUE(PlayerPrefs::HasKey(c.key));
    PlayerPrefs::Reset();  // forget what was not written to storage
    // After the reset only stored keys are left: "ltv" is still there, "HintLevelTop" is gone.
    EXPECT_EQ(PlayerPrefs::HasKey(c.key), c.flushes);
  }
}

TEST_F(GameDataTest, PreferenceValuesReadBack) {
  GameData::SetCanShowResumeAds(true);
  EXPECT_TRUE(GameData::CanShowResumeAds());
  PlayerPrefs::SetInt("CanShowResumeAds", 2);  // only 1 reads as true
  EXPECT_FALSE(GameData::CanShowResumeAds());
  GameData::SetUnlockAllDate(638400000000000000LL);
  // The date is kept as decimal text, so all 18 digits come back unchanged.
  EXPECT_EQ(PlayerPrefs::GetString("unlockall_date"), "638400000000000000");
  EXPECT_EQ(GameData::UnlockAllDate(), 638400000000000000LL);
  GameData::SetLtv(0.1);
  // The value passes through a float on its way to storage. 0.1 comes back as roughly
  // 0.1000000015, so it has to be compared with the widened 0.1f and not with 0.1.
  EXPECT_EQ(GameData::Ltv(), static_cast<double>(0.1f));
  GameData::SetTimesPlayerPlayLevel(12, 4);
  // The level number is appended to the key: level 12 is stored under "time_player_play_level12".
  EXPECT_EQ(PlayerPrefs::GetInt("time_player_play_level12"), 4);
  EXPECT_EQ(GameData::GetTimesPlayerPlayLevel(12), 4);
}

TEST_F(GameDataTest, DamagedOrEmptyDateReadsAsItsDefault) {
  // Empty text counts as "no date yet" and gives the default without an error line, unlike the
  // damaged texts below.
  PlayerPrefs::SetString("unlockall_date", "");
  EXPECT_EQ(GameData::UnlockAllDate(), kMinDate);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0);
  // A word, trailing letters, a minus sign and a number too large for 64 bits: each must give the
  // default and log an error that quotes the text.
  for (const char* bad : {"soon", "12x", "-5", "99999999999999999999"}) {
    PlayerPrefs::SetString("startrewardvideo_date", bad);
    EXPECT_EQ(GameData::StartWatchingRewardAdsDate(), kMaxDate) << bad;
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, std::string("\"") + bad + "\"")) << bad;
  }
}

TEST_F(GameDataTest, PlayAndLoseCountsAndUnlockList) {
  auto data = GameData::New();
  EXPECT_EQ(data->GetLevelPlayIndex(5), 0);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Is null "));
  // Despite its name the setter takes only the level and adds one to its count, so two calls give
  // 2.
  data->SetLevelPlayIndex(5);
  EXPECT_EQ(data->GetLevelPlayIndex(5), 1);
  data->SetLevelPlayIndex(5);
  EXPECT_EQ(data->GetLevelPlayIndex(5), 2);
  EXPECT_EQ(data->GetLevelLoseIndex(5), 0);
  data->SetLevelLoseIndex(5);
  EXPECT_EQ(data->GetLevelLoseIndex(5), 1);

  data->SetPlayIndex(nullptr);  // a missing map keeps the counts
  EXPECT_EQ(data->GetLevelPlayIndex(5), 2);
  const std::map<int, int> loaded{{1, 3}, {2, 1}};
  // A map that is present replaces all counts; the entry for level 5 is gone afterwards.
  data->SetPlayIndex(&loaded);
  EXPECT_EQ(data->GetPlayIndex(), loaded);
  data->SetLoseIndex(nullptr);
  EXPECT_EQ(data->GetLevelLoseIndex(5), 1);

  // The unlock list keeps duplicates, so adding level 9 twice leaves two entries.
  data->AddNewUnlockLevel(9);
  data->AddNewUnlockLevel(9);
  EXPECT_EQ(data->GetUnlockLevels(), (std::vector<int>{9, 9}));
}

TEST_F(GameDataTest, UnlockAllLevelIsProcessWideAndReset) {
  GameData::SetUnlockAllLevel(true);
  EXPECT_TRUE(GameData::UnlockAllLevel());
  engine::Runtime::ResetAll();
  EXPECT_FALSE(GameData::UnlockAllLevel());
}

}  // namespace
}  // namespace game
