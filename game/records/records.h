#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "framework/events/async_message_bus.h"

namespace game {

// The lower-case member names of these four enumerations are the texts analytics sends.
enum class StartLevelLocation { home = 0, next = 1, restart = 2 };
enum class LevelEndResult { win = 0, lose = 1, quit = 2, exit = 3 };
enum class LoseBy { none = 0, out_of_time = 1 };
enum class EndType { quit = 0, done = 1 };

const char* ToString(StartLevelLocation value);
const char* ToString(LevelEndResult value);
const char* ToString(LoseBy value);
const char* ToString(EndType value);

// The name of a value of one of the four enumerations above, given its type (as a record field's
// FieldInfo carries it) and its address; nothing for any other type.
std::optional<std::string> RecordEnumText(std::type_index type, const void* value);

// Records of the event bus. Fields are declared, registered and constructed in the order analytics
// sends them as parameters; do not reorder.

// A level has started.
struct LevelStarted : framework::IMessage {
  int LevelOrder = 0;
  StartLevelLocation PlayType = StartLevelLocation::home;
  int PlayIndex = 0;
  int LoseIndex = 0;
  int TotalDurationStart = 0;  // ms
  std::string Mode = "normal";

  LevelStarted() = default;
  LevelStarted(int levelOrder, StartLevelLocation playType, int playIndex, int loseIndex,
               int totalDurationStart, std::string mode);
};

// A level has ended, or the record of a level being abandoned.
struct LevelCompleted : framework::IMessage {
  int LevelOrder = 0;
  std::string Mode = "normal";
  int PlayIndex = 0;
  int LoseIndex = 0;
  int TotalDurationStart = 0;  // ms
  int TotalDurationEnd = 0;    // ms
  int PlayDuration = 0;        // ms
  int RemainDuration = 0;      // ms
  int TotalItems = 0;
  int ClearedItem = 0;
  std::vector<std::string> ActionSequence;
  std::string Result;  // ToString(LevelEndResult)
  std::string LoseBy;  // "" for none in published records, or ToString(game::LoseBy)

  LevelCompleted() = default;
  LevelCompleted(int levelOrder, std::string mode, int playIndex, int loseIndex, int totalDurationStart,
                 int totalDurationEnd, int playDuration, int remainDuration, int totalItems, int clearedItem,
                 std::vector<std::string> actionSequence, std::string result, std::string loseBy);
};

// An ad was shown, or failed to show.
struct AdsImpression : framework::IMessage {
  std::string AdFormat;  // "Banner", "Interstitial", "RewardedVideo", ...
  std::string AdPlatform = "ApplovinMax";
  std::string AdNetwork;
  std::string Placement;
  int IsShow = 0;
  double Value = 0.0;

  AdsImpression() = default;
  AdsImpression(std::string adFormat, std::string adPlatform, std::string adNetwork, std::string placement,
                int isShow, double value);
};

// The result of an ad load.
struct AdsRequested : framework::IMessage {
  std::string AdFormat;
  std::string AdPlatform = "ApplovinMax";
  std::string AdNetwork;
  std::string Placement;
  int IsLoad = 0;

  AdsRequested() = default;
  AdsRequested(std::string adFormat, std::string adPlatform, std::string adNetwork, std::string placement,
               int isLoad);
};

// An interstitial or a rewarded video has finished.
struct AdsCompleted : framework::IMessage {
  std::string AdFormat;
  std::string AdPlatform = "ApplovinMax";
  std::string AdNetwork;
  std::string EndType;  // ToString(game::EndType) for a rewarded video, "" for an interstitial
  int Duration = 0;     // ms
  std::string Placement;

  AdsCompleted() = default;
  AdsCompleted(std::string adFormat, std::string adPlatform, std::string adNetwork, std::string endType,
               int duration, std::string placement);
};

struct GamePaused : framework::IMessage {};
struct GameResumed : framework::IMessage {};
struct BootGameCompleted : framework::IMessage {};
// Declared for the bus; nothing publishes it.
struct LoadLevelCompleted : framework::IMessage {};

}  // namespace game
