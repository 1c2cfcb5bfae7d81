/*
 * Gives the event records their registered field lists and constructors, and turns their
 * enumerations into text. Code that walks a record's registered fields can hand a field's type and
 * address to RecordEnumText, which finds the matching enumeration and calls its ToString.
 * LevelStarted is the one record that stores an enumeration; LevelCompleted and AdsCompleted hold
 * their outcomes as strings, so the conversion has to happen before they are built.
 */
#include "game/records/records.h"

#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"

namespace game {
// Mode comes last here but second in LevelCompleted, so neither list can serve as a pattern for
// the other.
ENGINE_REGISTER(LevelStarted)
    .Fields(ENGINE_FIELDS(LevelOrder, PlayType, PlayIndex, LoseIndex, TotalDurationStart, Mode));
ENGINE_REGISTER(LevelCompleted)
    .Fields(ENGINE_FIELDS(LevelOrder, Mode, PlayIndex, LoseIndex, TotalDurationStart, TotalDurationEnd,
                          PlayDuration, RemainDuration, TotalItems, ClearedItem, ActionSequence, Result,
                          LoseBy));
ENGINE_REGISTER(AdsImpression)
    .Fields(ENGINE_FIELDS(AdFormat, AdPlatform, AdNetwork, Placement, IsShow, Value));
ENGINE_REGISTER(AdsRequested).Fields(ENGINE_FIELDS(AdFormat, AdPlatform, AdNetwork, Placement, IsLoad));
ENGINE_REGISTER(AdsCompleted)
    .Fields(ENGINE_FIELDS(AdFormat, AdPlatform, AdNetwork, EndType, Duration, Placement));
// Registered without fields: the type itself is the whole message.
ENGINE_REGISTER(GamePaused);
ENGINE_REGISTER(GameResumed);
ENGINE_REGISTER(BootGameCompleted);
ENGINE_REGISTER(LoadLevelCompleted);

// The switch has no default, which lets a compiler warn when a new enumerator lacks a case. A
// value outside the enumeration, such as 7 cast to it, falls through to the empty text.
const char* ToString(StartLevelLocation value) {
  switch (value) {
    case StartLevelLocation::home:
      return "home";
    case StartLevelLocation::next:
      return "next";
    case StartLevelLocation::restart:
      return "restart";
  }
  return "";
}

const char* ToString(LevelEndResult value) {
  switch (value) {
    case LevelEndResult::win:
      return "win";
    case LevelEndResult::lose:
      return "lose";
    case LevelEndResult::quit:
      return "quit";
    case LevelEndResult::exit:
      return "exit";
  }
  return "";
}

// LoseBy::none becomes the word "none", which is not the empty string a default-built
// LevelCompleted holds.
const char* ToString(LoseBy value) {
  switch (value) {
    case LoseBy::none:
      return "none";
    case LoseBy::out_of_time:
      return "out_of_time";
  }
  return "";
}

const char* ToString(EndType value) {
  switch (value) {
    case EndType::quit:
      return "quit";
    case EndType::done:
      return "done";
  }
  return "";
}

namespace {

// The type test must come before the cast, because reading the address as E is valid only if an E
// really lives there. True means the text is in out and the search can stop.
template <typename E>
bool Try(std::type_index type, const void* value, std::optional<std::string>& out) {
  if (type != std::type_index(typeid(E))) return false;
  out = ToString(*static_cast<const E*>(value));
  return true;
}

}  // namespace

std::optional<std::string> RecordEnumText(std::type_index type, const void* value) {
  std::optional<std::string> out;
  // A null address gives no text even when the type is a known enumeration.
  if (value == nullptr) return out;
  // Evaluation stops at the first match, and the answer travels through out, so the value of the
  // expression itself is dropped. A new enumeration needs both a ToString overload and an entry in
  // this chain.
  Try<StartLevelLocation>(type, value, out) || Try<LevelEndResult>(type, value, out) ||
      Try<LoseBy>(type, value, out) || Try<EndType>(type, value, out);
  return out;
}

LevelStarted::LevelStarted(int levelOrder, StartLevelLocation playType, int playIndex, int loseIndex,
                           int totalDurationStart, std::string mode)
    : LevelOrder(levelOrder),
      PlayType(playType),
      PlayIndex(playIndex),
      LoseIndex(loseIndex),
      TotalDurationStart(totalDurationStart),
      Mode(std::move(mode)) {}

// Eight int parameters stand in a row, so swapped arguments still compile; check call sites
// against this order. Inside the record LoseBy names the string member, and the enumeration has to
// be written game::LoseBy.
LevelCompleted::LevelCompleted(int levelOrder, std::string mode, int playIndex, int loseIndex,
                               int totalDurationStart, int totalDurationEnd, int playDuration,
                               int remainDuration, int totalItems, int clearedItem,
                               std::vector<std::string> actionSequence, std::string result,
                               std::string loseBy)
    : LevelOrder(levelOrder),
      Mode(std::move(mode)),
      PlayIndex(playIndex),
      LoseIndex(loseIndex),
      TotalDurationStart(totalDurationStart),
      TotalDurationEnd(totalDurationEnd),
      PlayDuration(playDuration),
      RemainDuration(remainDuration),
      TotalItems(totalItems),
      ClearedItem(clearedItem),
      ActionSequence(std::move(actionSequence)),
      Result(std::move(result)),
      LoseBy(std::move(loseBy)) {}

AdsImpression::AdsImpression(std::string adFormat, std::string adPlatform, std::string adNetwork,
                             std::string placement, int isShow, double value)
    : AdFormat(std::move(adFormat)),
      AdPlatform(std::move(adPlatform)),
      AdNetwork(std::move(adNetwork)),
      Placement(std::move(placement)),
      IsShow(isShow),
      Value(value) {}

AdsRequested::AdsRequested(std::string adFormat, std::string adPlatform, std::string adNetwork,
                           std::string placement, int isLoad)
    : AdFormat(std::move(adFormat)),
      AdPlatform(std::move(adPlatform)),
      AdNetwork(std::move(adNetwork)),
      Placement(std::move(placement)),
      IsLoad(isLoad) {}

// The end type is fourth and the placement last, whereas AdsImpression and AdsRequested take the
// placement fourth. Both are strings, so the compiler cannot catch a mix-up.
AdsCompleted::AdsCompleted(std::string adFormat, std::string adPlatform, std::string adNetwork,
                           std::string endType, int duration, std::string placement)
    : AdFormat(std::move(adFormat)),
      AdPlatform(std::move(adPlatform)),
      AdNetwork(std::move(adNetwork)),
      EndType(std::move(endType)),
      Duration(duration),
      Placement(std::move(placement)) {}

}  // namespace game
