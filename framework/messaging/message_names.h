/*
 * Pairs each message text with its argument types, so that sender and listener are checked against
 * one signature at compile time. A MessageName constant goes to Messenger, which files listeners
 * under the text and uses the text's address to find cached lists for typed broadcasts. Messages
 * sent by plain text reach the same listeners, but their signature is then deduced from the
 * arguments and checked at run time.
 */
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/events/subscription.h"

// Argument types owned by the subsystems that send them; declared here only by name.
namespace game {
// The fixed underlying type makes these enums complete here, so they can be passed by value; their
// definitions must also use int.
enum class StartLevelLocation : int;
enum class LevelEndResult : int;
enum class LoseBy : int;
enum class CurrencyType : int;
// Incomplete here, so a message can carry it only by pointer or reference.
class SheetShopData;
}  // namespace game
namespace analytics {
enum class ConnectionType : int;
}
namespace screens {
class LevelCellView;
}

namespace framework {

// Declared only, because messenger.h itself includes this header.
class Messenger;

// A message name with its one argument signature.
template <typename... A>
struct MessageName {
  // Compile-time only: the messenger takes the text's address for the name.
  consteval MessageName(const char* n) : name(n), length(std::char_traits<char>::length(n)) {}
  // Not a copy: the text must live as long as any cache entry that compares this address.
  const char* name;
  // Excludes the terminating zero: 7 for "addtime".
  std::size_t length;
  operator std::string() const { return name; }
  constexpr std::string_view view() const { return {name, length}; }
  // What a lifetime scope listens through: scope.Listen(MessageNames::X, this, &T::Handler) adds
  // the listener and removes it when the scope ends (framework/messaging/messenger.h has it).
  template <typename... L, typename M = Messenger>
  engine::Subscription Subscribe(L&&... listener) const {
    // M makes the call depend on a template parameter, so Messenger need only be complete where
    // Subscribe is used. A trailing true among the arguments selects the permanent table.
    return M::Subscribe(*this, std::forward<L>(listener)...);
  }
};

// Every name the game sends or listens to on the Messenger.
namespace MessageNames {
// Being inline, each constant is one object across the program, so its text has one address
// everywhere and repeated broadcasts can find the same cache slot.
inline constexpr MessageName<> AddTime{"addtime"};
inline constexpr MessageName<int> ClaimRewardPlaygap{"claimrewardplaygap"};
inline constexpr MessageName<> ClearLevel{"clearlv"};
inline constexpr MessageName<> CloseMenuView{"closemenuview"};
inline constexpr MessageName<> Hint{"hint"};
inline constexpr MessageName<game::LevelEndResult, game::LoseBy> LogEventEndLevel{"logeventendlevel"};
inline constexpr MessageName<game::StartLevelLocation> LogEventPlayLevel{"logeventplaylevel"};
inline constexpr MessageName<> LevelBonusComplete{"lvbncoml"};
inline constexpr MessageName<> LevelComplete{"lvcomplete"};
inline constexpr MessageName<> LevelWin{"lvwin"};
// Texts are matched exactly, so the capital H counts.
inline constexpr MessageName<> MinusHeart{"minusHeart"};
inline constexpr MessageName<> OnShowClaimBannerPlaygap{"onshowclaimbannerplaygap"};
inline constexpr MessageName<> OnShowUnlockLevelAds{"onshowunlockleveldas"};
inline constexpr MessageName<> OpenUnlockAllLevelPanel{"openunlockalllevelpanel"};
inline constexpr MessageName<int> OpenUnlockLevelPanel{"openunlocklevelpanel"};
inline constexpr MessageName<> PauseStopwatch{"pausestopwatch"};
inline constexpr MessageName<> PlayAgain{"playAgain"};
inline constexpr MessageName<int> PlayLevel{"playlv"};
inline constexpr MessageName<bool> PlayLevelAgain{"playlvagain"};
// A typed broadcast converts a literal to std::string; sent by plain text, the same literal would
// deduce const char* and not match these listeners.
inline constexpr MessageName<std::string> PlayPremiumLevel{"playpremiumlevel"};
inline constexpr MessageName<> PlayWinParticle{"playwinparticle"};
inline constexpr MessageName<> Rate{"rate"};
inline constexpr MessageName<> ResumeStopwatch{"resumestopwatch"};
// Delivery is synchronous and copies only the pointer, so the cell must outlive the broadcast, and
// longer if a listener keeps it.
inline constexpr MessageName<screens::LevelCellView*> SelectLevel{"selectlv"};
inline constexpr MessageName<> ShowCorrectIcon{"showcorrecticon"};
inline constexpr MessageName<bool> ShowGameplayElement{"showgameplayelement"};
inline constexpr MessageName<> ShowWrongIcon{"showwrongicon"};
// Arguments go by value: each listener gets its own copies of both strings.
inline constexpr MessageName<game::CurrencyType, float, std::string, std::string> SinkCurrency{"sinkcur"};
inline constexpr MessageName<> Skip{"skip"};
inline constexpr MessageName<> SkipLevel{"skiplv"};
inline constexpr MessageName<game::CurrencyType, float, std::string, std::string> SourceCurrency{"srccur"};
inline constexpr MessageName<> StartTimer{"starttimer"};
inline constexpr MessageName<> StopStopwatch{"stopstopwatch"};
inline constexpr MessageName<> TurnOffTimer{"turnofftimer"};
inline constexpr MessageName<> UnlockAllLevel{"unlockalllevel"};
inline constexpr MessageName<> UnlockLevel{"unlocklevel"};
// The const is part of the signature, so a listener taking a non-const pointer does not fit.
inline constexpr MessageName<const game::SheetShopData*> UpdateEraser{"updateEraser"};
inline constexpr MessageName<> UpdateHint{"updateHint"};
inline constexpr MessageName<analytics::ConnectionType> UpdateConnectionType{"updateconnectiontype"};
inline constexpr MessageName<int> UpdateCurrentLevel{"updatecurrentlevel"};
inline constexpr MessageName<std::string> UpdateCurrentMode{"updatecurrentmode"};
inline constexpr MessageName<> UpdateHintStage{"updatehintstage"};
inline constexpr MessageName<int> UpdateLostStreak{"updateloststreak"};
inline constexpr MessageName<int> UpdateWinStreak{"updatewinstreak"};
}  // namespace MessageNames

}  // namespace framework
