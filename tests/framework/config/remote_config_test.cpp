/*
 * Tests how remote values, cached preferences and built-in defaults combine into the value in
 * force. A ConfigBlueprint holds typed defaults, and SetDefaultValues lays the cached preferences
 * over it. A successful Fetch writes the received values into the blueprint and the cache, and a
 * failed one leaves both as they were. The SDK and the network are static and scripted by the
 * tests, so server values and outcomes have to be set after Launch, which resets the SDK, and
 * before Fetch.
 */
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/player_prefs.h"
#include "engine/testing/world_test.h"
#include "framework/config/config_blueprint.h"
#include "framework/config/config_cache.h"
#include "framework/config/firebase_config_provider.h"
#include "platform/network/web_request.h"
#include "platform/remote_config/remote_config_sdk.h"

namespace {

using engine::LogLevel;
using engine::PlayerPrefs;
using framework::ConfigBlueprint;
using framework::ConfigFetchError;
using framework::FirebaseConfigProvider;
using framework::PlayPrefCache;
using platform::FetchFailureReason;
using platform::Outcome;
using platform::RemoteConfigSdk;

// One key of each type. A new object is built per call because loading the cache and fetching both
// write into the blueprint.
std::shared_ptr<ConfigBlueprint> Defaults() {
  auto bp = std::make_shared<ConfigBlueprint>();
  bp->SetInt("ads_interval", 30)
      .SetFloat("ratio", 0.5f)
      .SetString("level_prod", "a,b")
      .SetBool("is_show_aoa", true);
  return bp;
}

class RemoteConfigTest : public engine::testing::WorldTest {
 protected:
  // One launch of the game: a fresh SDK, provider and blueprint over the preferences kept so far.
  void Launch() {
    // Resetting the SDK drops server values set earlier, so whatever survives a second Launch came
    // from the preferences. The success counter is not reset and runs on across launches.
    RemoteConfigSdk::Reset();
    blueprint = Defaults();
    provider = std::make_unique<FirebaseConfigProvider>(std::make_shared<PlayPrefCache>());
    provider->OnFetchSuccess.Add([this] { ++successes; });
    auto t = provider->SetDefaultValues(blueprint);
    ASSERT_TRUE(StepUntil([&] { return t.IsCompleted(); }));
    // Reading the result rethrows an exception held by the task, so a faulted call does not pass
    // unnoticed.
    t.Result();
  }
  void FetchToEnd() {
    auto t = provider->Fetch();
    ASSERT_TRUE(StepUntil([&] { return t.IsCompleted(); }));
    t.Result();
  }
  int Int(const std::string& key) { return provider->GetValue(key)->Int(); }

  std::shared_ptr<ConfigBlueprint> blueprint;
  std::unique_ptr<FirebaseConfigProvider> provider;
  int successes = 0;
};

// Each type has its own set of keys, so asking for the bool "b" as an int throws as if it were
// missing. The same name may be set under two types, as "a" is here, but Export puts everything in
// one map and refuses the clash.
TEST_F(RemoteConfigTest, BlueprintKeepsOrderReplacesAndRejectsProgrammingErrors) {
  ConfigBlueprint bp;
  bp.SetBool("b", false).SetInt("z", 1).SetInt("a", 2).SetBool("b", true).SetInt("z", 3);
  EXPECT_EQ(bp.IntKeys(), (std::vector<std::string>{"z", "a"}));  // a replaced key keeps its place
  EXPECT_EQ(bp.GetInt("z"), 3);
  EXPECT_TRUE(bp.GetBool("b"));
  auto exported = bp.Export();
  EXPECT_EQ(exported.size(), 3u);
  EXPECT_EQ(std::get<bool>(exported.at("b")), true);

  EXPECT_THROW(bp.GetInt("b"), framework::ConfigKeyNotFoundException);
  EXPECT_THROW(bp.GetString("missing"), framework::ConfigKeyNotFoundException);
  bp.SetString("a", "twice");
  EXPECT_THROW(bp.Export(), std::invalid_argument);
}

// Bools are stored as the ints 1 and 0. Reading them with a default of -1 tells a stored 0 from a
// missing key.
TEST_F(RemoteConfigTest, CacheStoresEachKeyUnderItsNameAndLoadReadsItBack) {
  PlayPrefCache cache;
  auto bp = Defaults();
  bp->SetBool("off", false);
  cache.Cache(*bp);
  EXPECT_EQ(PlayerPrefs::GetInt("ads_interval"), 30);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("ratio"), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("level_prod"), "a,b");
  EXPECT_EQ(PlayerPrefs::GetInt("is_show_aoa", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("off", -1), 0);

  // Bools come back true only for a stored 1; a key never stored keeps its value.
  struct Case {
    std::optional<int> stored;
    bool current;
    bool expected;
  };
  for (const Case& c : {Case{1, false, true}, Case{0, true, false}, Case{2, true, false},
                        Case{std::nullopt, true, true}, Case{std::nullopt, false, false}}) {
    // Removes what the previous case stored, otherwise the cases without a stored value would read
    // it.
    PlayerPrefs::DeleteKey("flag");
    if (c.stored) PlayerPrefs::SetInt("flag", *c.stored);
    ConfigBlueprint b;
    b.SetBool("flag", c.current).SetInt("never_stored", 7);
    cache.Load(b);
    EXPECT_EQ(b.GetBool("flag"), c.expected) << (c.stored ? *c.stored : -1);
    EXPECT_EQ(b.GetInt("never_stored"), 7);
  }
}

// A failed fetch must not write the defaults to the preferences, or a later run would take them
// for cached remote values.
TEST_F(RemoteConfigTest, FirstRunOfflineReadsDefaultsAndCachesNothing) {
  platform::Network::SetOnline(false);
  Launch();
  FetchToEnd();
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(Int("ads_interval"), 30);
  EXPECT_FLOAT_EQ(provider->GetValue("ratio")->Float(), 0.5f);
  EXPECT_EQ(provider->GetValue("level_prod")->String(), "a,b");
  EXPECT_TRUE(provider->GetValue("is_show_aoa")->Boolean());
  EXPECT_FALSE(PlayerPrefs::HasKey("ads_interval"));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Remote config fetch failed (Error)"));
}

TEST_F(RemoteConfigTest, FetchedBeatsCachedBeatsDefault) {
  // First launch: the service sends two of the four keys.
  Launch();
  RemoteConfigSdk::SetServerValues({{"ads_interval", 45}, {"is_show_aoa", false}});
  FetchToEnd();
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(Int("ads_interval"), 45);
  EXPECT_FALSE(provider->GetValue("is_show_aoa")->Boolean());
  EXPECT_EQ(blueprint->GetInt("ads_interval"), 45);
  // Every declared key is cached, the ones not sent with their defaults.
  EXPECT_EQ(PlayerPrefs::GetInt("ads_interval"), 45);
  EXPECT_EQ(PlayerPrefs::GetInt("is_show_aoa", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetString("level_prod"), "a,b");

  // A late subscriber hears no replay.
  int late = 0;
  provider->OnFetchSuccess.Add([&] { ++late; });
  Step(5);
  EXPECT_EQ(late, 0);

  // Second launch, offline: the cached values are in force before and after the failed fetch.
  platform::Network::SetOnline(false);
  Launch();
  // The new blueprint started at 30, so 45 can only have come from the preferences, and it is
  // there before a fetch is made.
  EXPECT_EQ(blueprint->GetInt("ads_interval"), 45);
  EXPECT_EQ(Int("ads_interval"), 45);
  FetchToEnd();
  EXPECT_EQ(Int("ads_interval"), 45);
  EXPECT_FALSE(provider->GetValue("is_show_aoa")->Boolean());

  // Back online, the fetched value wins and refreshes the cache.
  platform::Network::SetOnline(true);
  // The provider that just failed is used again without a Launch, which shows that a failed fetch
  // does not block the next one.
  RemoteConfigSdk::SetServerValues({{"ads_interval", 60}});
  FetchToEnd();
  EXPECT_EQ(Int("ads_interval"), 60);
  EXPECT_EQ(PlayerPrefs::GetInt("ads_interval"), 60);
}

// The server holds 99 during each failure, so a value slipping through would show against the
// default of 30. Reason 7 has no named counterpart and becomes Unidentified.
TEST_F(RemoteConfigTest, FailedFetchesMapTheirReasonAndChangeNothing) {
  struct Case {
    int reason;
    const char* mapped;
  };
  for (const Case& c :
       {Case{static_cast<int>(FetchFailureReason::Throttled), "Throttle"},
        Case{static_cast<int>(FetchFailureReason::Invalid), "Invalid"},
        Case{static_cast<int>(FetchFailureReason::Error), "Error"}, Case{7, "Unidentified"}}) {
    Launch();
    RemoteConfigSdk::SetServerValues({{"ads_interval", 99}});
    RemoteConfigSdk::ScriptFetch(Outcome::Fail(c.reason, "no", 3));
    // Drops the warnings of earlier cases, so the one found belongs to this reason.
    log->Clear();
    FetchToEnd();
    EXPECT_EQ(successes, 0) << c.mapped;
    EXPECT_EQ(Int("ads_interval"), 30) << c.mapped;
    EXPECT_FALSE(PlayerPrefs::HasKey("ads_interval")) << c.mapped;
    EXPECT_TRUE(
        log->Contains(LogLevel::Warning, std::string("Remote config fetch failed (") + c.mapped + ")"));
  }

  struct Map {
    int reason;
    ConfigFetchError error;
  };
  // Calls the mapping directly to reach its edges: 0, 1 and 2 have a meaning, while 3 and -1 just
  // outside them fall to Unidentified.
  for (const Map& m : {Map{0, ConfigFetchError::Invalid}, Map{1, ConfigFetchError::Throttle},
                       Map{2, ConfigFetchError::Error}, Map{3, ConfigFetchError::Unidentified},
                       Map{-1, ConfigFetchError::Unidentified}}) {
    platform::ConfigInfo info;
    info.LastFetchStatus = platform::FetchStatus::Failure;
    info.LastFetchFailureReason = static_cast<FetchFailureReason>(m.reason);
    EXPECT_EQ(FirebaseConfigProvider::ParseFetchError(info), m.error) << m.reason;
  }
}

// The timeout of 1 s has to fall between step 30 and step 90, well before the answer scripted with
// a delay of 150. The caller's task then completes without a fault and with the old value in
// force. When the answer does come, it is applied, cached and announced as usual.
TEST_F(RemoteConfigTest, AFetchWithoutAnswerLetsTheCallerGoOnAndALateAnswerStillCounts) {
  Launch();
  provider->SetFetchTimeout(1.0);
  RemoteConfigSdk::SetServerValues({{"ads_interval", 12}});
  RemoteConfigSdk::ScriptFetch(Outcome::Succeed(150));
  auto t = provider->Fetch();
  Step(30);
  EXPECT_FALSE(t.IsCompleted());  // still pending
  ASSERT_TRUE(StepUntil([&] { return t.IsCompleted(); }, 60));
  EXPECT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Remote config fetch got no answer within 1 s"));
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(Int("ads_interval"), 30);

  ASSERT_TRUE(StepUntil([&] { return successes == 1; }, 120));
  EXPECT_EQ(PlayerPrefs::GetInt("ads_interval"), 12);

  // A provider gone before the SDK answers is left alone.
  RemoteConfigSdk::ScriptFetch(Outcome::Succeed(5));
  auto orphan = provider->Fetch();
  // Destroys the provider while the SDK still owes an answer. The pending task must complete
  // anyway, without the answer reaching the destroyed object.
  provider.reset();
  EXPECT_TRUE(StepUntil([&] { return orphan.IsCompleted(); }, 20));
}

// Each key falls back on its own, so bad text neither fails the fetch nor spoils the other keys.
// "lots" leaves the cached 40, "1e999" is beyond float range and leaves 0.5, and "maybe" leaves
// true. The number 5 is fine for a string key and reads as "5".
TEST_F(RemoteConfigTest, BadRemoteTextGivesTheValueInForceWithAnErrorNamingTheKey) {
  PlayerPrefs::SetInt("ads_interval", 40);  // cached by an earlier run
  Launch();
  RemoteConfigSdk::SetServerValues(
      {{"ads_interval", "lots"}, {"ratio", "1e999"}, {"is_show_aoa", "maybe"}, {"level_prod", 5}});
  FetchToEnd();
  EXPECT_EQ(successes, 1);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "key 'ads_interval' is not an int"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "key 'ratio' is not a float"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "key 'is_show_aoa' is not a boolean"));
  EXPECT_EQ(Int("ads_interval"), 40);
  EXPECT_FLOAT_EQ(provider->GetValue("ratio")->Float(), 0.5f);
  EXPECT_TRUE(provider->GetValue("is_show_aoa")->Boolean());
  EXPECT_EQ(provider->GetValue("level_prod")->String(), "5");
  // The next run starts from the last good values, not from zeros.
  EXPECT_EQ(PlayerPrefs::GetInt("ads_interval"), 40);
  EXPECT_EQ(PlayerPrefs::GetInt("is_show_aoa"), 1);

  // Readings of good texts, including ones the SDK would wrap or cut.
  struct Case {
    const char* text;
    int asInt;
  };
  // Surrounding blanks are ignored and fractions are cut, so "2.9" gives 2. 3000000000 exceeds the
  // largest 32-bit int, 2147483647, and is refused instead of wrapped, which leaves the 40 in
  // force.
  for (const Case& c :
       {Case{"17", 17}, Case{" 8 ", 8}, Case{"2.9", 2}, Case{"-3", -3}, Case{"3000000000", 40}}) {
    RemoteConfigSdk::SetServerValues({{"ads_interval", c.text}});
    FetchToEnd();
    EXPECT_EQ(Int("ads_interval"), c.asInt) << c.text;
    // Puts 40 back because the fetch wrote its value into the blueprint. Without this, the refused
    // last case would give the -3 of the case before it.
    provider->defaultConfig()->SetInt("ads_interval", 40);
  }
}

// Launch is not used because it calls SetDefaultValues itself, and the refusal has to be scripted
// before that call. Values come from the blueprint, so they are readable before and after the SDK
// refuses. An undeclared key gives 0 and adds no error, as the count of 1 shows.
TEST_F(RemoteConfigTest, RefusedDefaultsStillReadTheBlueprint) {
  RemoteConfigSdk::ScriptSetDefaults(Outcome::Fail(3, "disk"));
  blueprint = Defaults();
  provider = std::make_unique<FirebaseConfigProvider>(std::make_shared<PlayPrefCache>());
  auto t = provider->SetDefaultValues(blueprint);
  EXPECT_EQ(Int("ads_interval"), 30);  // before the SDK has answered
  ASSERT_TRUE(StepUntil([&] { return t.IsCompleted(); }));
  EXPECT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Remote config defaults were not taken by the SDK: disk"));
  EXPECT_EQ(Int("ads_interval"), 30);
  EXPECT_EQ(provider->GetValue("level_prod")->String(), "a,b");
  EXPECT_EQ(Int("undeclared"), 0);
  EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

// Lets a test hand the handler a status the SDK never gives.
class OddStatusProvider : public FirebaseConfigProvider {
 public:
  using FirebaseConfigProvider::FirebaseConfigProvider;

 protected:
  // info is a copy, so the altered status reaches the base handler but not the SDK's own record.
  void HandleFetchStatus(platform::ConfigInfo info) override {
    info.LastFetchStatus = static_cast<platform::FetchStatus>(9);
    FirebaseConfigProvider::HandleFetchStatus(info);
  }
};

// Two kinds of failure take different ways out. A status outside the enum is logged as an
// exception and the fetch task still succeeds, whereas an exception thrown by a success listener
// faults the task and is rethrown from Result().
TEST_F(RemoteConfigTest, AnUnknownStatusIsLoggedWhileListenerFailuresReachTheCaller) {
  OddStatusProvider odd(std::make_shared<PlayPrefCache>());
  auto t = odd.Fetch();
  ASSERT_TRUE(StepUntil([&] { return t.IsCompleted(); }));
  EXPECT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_EQ(log->Count(LogLevel::Exception), 1);
  EXPECT_TRUE(log->Contains(LogLevel::Exception, "9 is not a fetch status"));

  Launch();
  provider->OnFetchSuccess.Add([] { throw std::runtime_error("listener broke"); });
  auto failing = provider->Fetch();
  ASSERT_TRUE(StepUntil([&] { return failing.IsCompleted(); }));
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_THROW(failing.Result(), std::runtime_error);
}

}  // namespace
