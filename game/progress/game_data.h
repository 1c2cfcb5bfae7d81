#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

// A calendar date as a count of 100 ns ticks since the start of year 1, as the preferences keep it.
using DateTicks = long long;
inline constexpr DateTicks kMinDate = 0;
inline constexpr DateTicks kMaxDate = 3155378975999999999LL;

// The player's progress and settings. The instance part is copied to and from the save file by the
// save strategies; the static part lives in the key-value preferences under its own keys.
class GameData {
 public:
  // Preference keys, as stored.
  static constexpr const char* kLogStartLevelKey = "LogStartLevel";
  static constexpr const char* kLogCompletedLevelKey = "LogCompleteLevel";
  static constexpr const char* kHintLevelTopKey = "HintLevelTop";
  static constexpr const char* kCanShowResumeAdsKey = "CanShowResumeAds";
  static constexpr const char* kInterstitialCountKey = "interstitial_count";
  static constexpr const char* kRewardVideoCountKey = "rewardvideo_count";
  static constexpr const char* kUnlockAllDateKey = "unlockall_date";
  static constexpr const char* kStartWatchingRewardAdsDateKey = "startrewardvideo_date";
  static constexpr const char* kLtvKey = "ltv";
  static constexpr const char* kTimesPlayerPlayLevelKey = "time_player_play_level";

  static std::shared_ptr<GameData> New();

  // Switches; saved.
  bool Vibration = true;
  bool Sound = true;
  bool Music = true;
  // Kept by the ad stack while the interstitial cooldown runs; not saved.
  bool IsAdCoolDowning = false;
  // Only saved and restored.
  bool IsReceiveReward = false;

  int CurrentLevelOrder() const { return currentLevelOrder_; }
  void SetCurrentLevelOrder(int order) { currentLevelOrder_ = order; }
  int GetCurrentLevelOrder() const { return currentLevelOrder_; }
  const std::string& CurrentGameMode() const { return currentGameMode_; }
  void SetCurrentGameMode(std::string mode) { currentGameMode_ = std::move(mode); }
  int LastCompletedLevelOrder() const { return lastCompletedLevelOrder_; }
  void SetLastCompletedLevelOrder(int order) { lastCompletedLevelOrder_ = order; }
  int GetLastCompletedLevelOrder() const { return lastCompletedLevelOrder_; }
  int LevelTop() const { return levelTop_; }
  void SetLevelTop(int order) { levelTop_ = order; }
  void SetTopLevel(int order) { levelTop_ = order; }
  int WinStreak() const { return winStreak_; }
  void SetWinStreak(int streak) { winStreak_ = streak; }
  int LoseStreak() const { return loseStreak_; }
  void SetLoseStreak(int streak) { loseStreak_ = streak; }
  bool IsConnectedInternet() const { return isConnectedInternet_; }
  void SetIsConnectedInternet(bool connected) { isConnectedInternet_ = connected; }
  bool Rated() const { return rated_; }
  void SetRated(bool rated) { rated_ = rated; }

  // Per level order: how many start records it has had.
  const std::map<int, int>& GetPlayIndex() const { return levelPlayCounts_; }
  // A missing map (null) leaves the counts as they are.
  void SetPlayIndex(const std::map<int, int>* counts);
  // 0 (with an information line "Is null <order>") for a level never started.
  int GetLevelPlayIndex(int levelOrder) const;
  void SetLevelPlayIndex(int levelOrder);

  const std::map<int, int>& GetLoseIndex() const { return loseCounts_; }
  void SetLoseIndex(const std::map<int, int>* counts);
  int GetLevelLoseIndex(int levelOrder) const;
  void SetLevelLoseIndex(int levelOrder);

  const std::vector<int>& GetUnlockLevels() const { return unlockLevels_; }
  void SetUnlockLevel(std::vector<int> levels) { unlockLevels_ = std::move(levels); }
  // Appends, also when the order is already there.
  void AddNewUnlockLevel(int levelOrder) { unlockLevels_.push_back(levelOrder); }

  // Process-wide, not saved: all levels unlocked by the level-select screen.
  static bool UnlockAllLevel();
  static void SetUnlockAllLevel(bool unlocked);

  // Preference-backed values. The first four are written to memory only; the others are written
  // to storage at once (they count rewards and money the player must not lose to a crash).
  static int LogStartLevel();
  static void SetLogStartLevel(int value);
  static int LogCompletedLevel();
  static void SetLogCompletedLevel(int value);
  static int HintLevelTop();
  static void SetHintLevelTop(int value);
  static bool CanShowResumeAds();
  static void SetCanShowResumeAds(bool value);
  static int InterstitialCount();
  static void SetInterstitialCount(int value);
  static int RewardVideoCount();
  static void SetRewardVideoCount(int value);
  static DateTicks UnlockAllDate();
  static void SetUnlockAllDate(DateTicks date);
  static DateTicks StartWatchingRewardAdsDate();
  static void SetStartWatchingRewardAdsDate(DateTicks date);
  // Kept as a single-precision float.
  static double Ltv();
  static void SetLtv(double value);

  static int GetTimesPlayerPlayLevel(int levelOrder);
  static void SetTimesPlayerPlayLevel(int levelOrder, int value);

 private:
  int currentLevelOrder_ = 1;
  std::string currentGameMode_ = "Normal";
  int lastCompletedLevelOrder_ = 1;
  int levelTop_ = 1;
  int winStreak_ = 0;
  int loseStreak_ = 0;
  bool isConnectedInternet_ = false;
  std::vector<int> unlockLevels_;
  std::map<int, int> levelPlayCounts_;
  std::map<int, int> loseCounts_;
  bool rated_ = false;
};

}  // namespace game
