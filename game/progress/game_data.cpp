/*
 * Keeps the per-level play and lose counters in maps inside the instance and reads or writes the
 * static values straight through PlayerPrefs on every call, with no cached copy. Some setters go
 * through helpers that also save at once, while others only set the value and leave the saving to
 * a later call. Dates pass through a text form that is validated on reading. The unlock-all switch
 * is neither: it is a process-wide flag, cleared by a runtime reset.
 */
#include "game/progress/game_data.h"

#include <charconv>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/storage/player_prefs.h"

namespace game {
namespace {

using engine::PlayerPrefs;

// A function-local static is initialised on first use, so the flag is valid even when reached
// during static initialisation.
bool& UnlockAll() {
  static bool unlocked = false;
  return unlocked;
}

// The initialiser runs for its side effect: it registers a reset that turns the flag off again,
// since a static would otherwise keep its value across a runtime reset.
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { UnlockAll() = false; });
  return true;
}();

void SetFlushed(const char* key, int value) {
  PlayerPrefs::SetInt(key, value);
  PlayerPrefs::Save();
}

// A stored date that is absent or empty is the fallback; one that is no tick count in range is
// reported and also read as the fallback, so a damaged value cannot stop the unlock screens.
DateTicks ReadDate(const char* key, DateTicks fallback) {
  const std::string text = PlayerPrefs::GetString(key, "");
  if (text.empty()) return fallback;
  DateTicks ticks = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
  // The whole text must be a number: "12x" parses as 12 but stops at the x and is refused.
  // Overflow sets ec, and "-5" parses but falls below kMinDate.
  if (ec != std::errc() || end != text.data() + text.size() || ticks < kMinDate || ticks > kMaxDate) {
    engine::Log::Error(std::string("GameData: preference \"") + key + "\" holds \"" + text +
                       "\", which is no date; using the default");
    return fallback;
  }
  return ticks;
}

void WriteDate(const char* key, DateTicks date) {
  PlayerPrefs::SetString(key, std::to_string(date));
  PlayerPrefs::Save();
}

// Uses find because operator[] would insert an entry and cannot be used on a const map.
int CountOf(const std::map<int, int>& counts, int levelOrder) {
  auto it = counts.find(levelOrder);
  return it == counts.end() ? 0 : it->second;
}

}  // namespace

std::shared_ptr<GameData> GameData::New() { return std::make_shared<GameData>(); }

void GameData::SetPlayIndex(const std::map<int, int>* counts) {
  // Replaces the whole map, so levels missing from the new counts drop back to zero.
  if (counts != nullptr) levelPlayCounts_ = *counts;
}

int GameData::GetLevelPlayIndex(int levelOrder) const {
  auto it = levelPlayCounts_.find(levelOrder);
  if (it == levelPlayCounts_.end()) {
    engine::Log::Info("Is null " + std::to_string(levelOrder));
    return 0;
  }
  return it->second;
}

// Adds one instead of storing a given value; a level not yet in the map starts from 0, so its
// first call leaves 1.
void GameData::SetLevelPlayIndex(int levelOrder) { ++levelPlayCounts_[levelOrder]; }

void GameData::SetLoseIndex(const std::map<int, int>* counts) {
  if (counts != nullptr) loseCounts_ = *counts;
}

int GameData::GetLevelLoseIndex(int levelOrder) const { return CountOf(loseCounts_, levelOrder); }

void GameData::SetLevelLoseIndex(int levelOrder) { ++loseCounts_[levelOrder]; }

bool GameData::UnlockAllLevel() {
  (void)kReset;
  return UnlockAll();
}
void GameData::SetUnlockAllLevel(bool unlocked) {
  (void)kReset;
  UnlockAll() = unlocked;
}

int GameData::LogStartLevel() { return PlayerPrefs::GetInt(kLogStartLevelKey, 0); }
void GameData::SetLogStartLevel(int value) { PlayerPrefs::SetInt(kLogStartLevelKey, value); }
int GameData::LogCompletedLevel() { return PlayerPrefs::GetInt(kLogCompletedLevelKey, 0); }
void GameData::SetLogCompletedLevel(int value) { PlayerPrefs::SetInt(kLogCompletedLevelKey, value); }
int GameData::HintLevelTop() { return PlayerPrefs::GetInt(kHintLevelTopKey, 0); }
void GameData::SetHintLevelTop(int value) { PlayerPrefs::SetInt(kHintLevelTopKey, value); }
// Just the stored value 1 reads as true; an absent key or another number reads as false.
bool GameData::CanShowResumeAds() { return PlayerPrefs::GetInt(kCanShowResumeAdsKey, 0) == 1; }
void GameData::SetCanShowResumeAds(bool value) { PlayerPrefs::SetInt(kCanShowResumeAdsKey, value ? 1 : 0); }

int GameData::InterstitialCount() { return PlayerPrefs::GetInt(kInterstitialCountKey, 0); }
void GameData::SetInterstitialCount(int value) { SetFlushed(kInterstitialCountKey, value); }
int GameData::RewardVideoCount() { return PlayerPrefs::GetInt(kRewardVideoCountKey, 0); }
void GameData::SetRewardVideoCount(int value) { SetFlushed(kRewardVideoCountKey, value); }
DateTicks GameData::UnlockAllDate() { return ReadDate(kUnlockAllDateKey, kMinDate); }
void GameData::SetUnlockAllDate(DateTicks date) { WriteDate(kUnlockAllDateKey, date); }
// Falls back to the latest date, while UnlockAllDate falls back to the earliest, so the two
// compare in opposite ways when nothing is stored.
DateTicks GameData::StartWatchingRewardAdsDate() {
  return ReadDate(kStartWatchingRewardAdsDateKey, kMaxDate);
}
void GameData::SetStartWatchingRewardAdsDate(DateTicks date) {
  WriteDate(kStartWatchingRewardAdsDateKey, date);
}
double GameData::Ltv() { return static_cast<double>(PlayerPrefs::GetFloat(kLtvKey, 0.f)); }
void GameData::SetLtv(double value) {
  // Narrowing keeps about seven significant digits, so 0.1 reads back as roughly 0.1000000015; do
  // not compare the result for equality.
  PlayerPrefs::SetFloat(kLtvKey, static_cast<float>(value));
  PlayerPrefs::Save();
}

int GameData::GetTimesPlayerPlayLevel(int levelOrder) {
  // Each level has its own preference, the key followed by the order: level 12 uses
  // "time_player_play_level12".
  return PlayerPrefs::GetInt(kTimesPlayerPlayLevelKey + std::to_string(levelOrder), 0);
}
void GameData::SetTimesPlayerPlayLevel(int levelOrder, int value) {
  PlayerPrefs::SetInt(kTimesPlayerPlayLevelKey + std::to_string(levelOrder), value);
  PlayerPrefs::Save();
}

}  // namespace game
