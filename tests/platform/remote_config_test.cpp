/*
 * Exercises remote configuration from defaults through fetch and activation to the reading of
 * single values. A fetch brings in the server's values, activation puts them in force, and a key
 * the server lacks falls back to its default, then to an empty static value. The server is either
 * a set of values given by the test or a JSON file in the content directory. Answers arrive on
 * later frames, so the helpers step until they have come. The SDK's state is shared, and rows that
 * must not affect each other reset the world first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/runtime/clock.h"
#include "engine/tasks/task.h"
#include "engine/testing/world_test.h"
#include "platform/network/web_request.h"
#include "platform/remote_config/remote_config_sdk.h"

namespace {

using platform::ConfigValue;
using platform::FetchFailureReason;
using platform::FetchStatus;
using platform::Outcome;
using platform::RemoteConfigSdk;
using platform::SdkResult;
using platform::ValueSource;

class RemoteConfigTest : public engine::testing::WorldTest {
 protected:
  // One default of each kind: float, string, bool and int. The step is needed because defaults
  // count only after their answer has come.
  void SetDefaults() {
    RemoteConfigSdk::SetDefaultsAsync({{"ads_interval", 40.f},
                                       {"level_hint", std::string("1")},
                                       {"is_show_aoa", true},
                                       {"required_internet_level", 5}},
                                      {});
    Step();
  }
  // Runs a fetch-and-activate to its end; the result and whether values were activated.
  std::pair<SdkResult, bool> FetchAndActivate() {
    // An optional keeps "no answer" apart from a failed one. Without an answer within 120 frames,
    // the caller gets a failure with code -1.
    std::optional<std::pair<SdkResult, bool>> out;
    RemoteConfigSdk::FetchAndActivateAsync([&](const SdkResult& r, bool a) { out.emplace(r, a); });
    EXPECT_TRUE(StepUntil([&] { return out.has_value(); }, 120));
    return out.value_or(std::pair{SdkResult::Failure(-1, "no answer"), false});
  }
};

TEST_F(RemoteConfigTest, KeysTheServerLacksReadTheirDefaults) {
  RemoteConfigSdk::SetServerValues({{"ads_interval", 25.5}, {"level_prod", "Id,PrefabAddress 1,L_001"}});
  SetDefaults();
  // The server already holds 25.5, but setting its values changes nothing for the reader until
  // they are fetched and activated.
  EXPECT_EQ(RemoteConfigSdk::GetValue("ads_interval").Source, ValueSource::DefaultValue);

  auto [result, activated] = FetchAndActivate();
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(activated);

  const ConfigValue interval = RemoteConfigSdk::GetValue("ads_interval");
  EXPECT_EQ(interval.Source, ValueSource::RemoteValue);
  EXPECT_DOUBLE_EQ(interval.DoubleValue(), 25.5);
  // The whole-number reading cuts the fraction off: 25.5 gives 25.
  EXPECT_EQ(interval.LongValue(), 25);

  const ConfigValue hint = RemoteConfigSdk::GetValue("level_hint");
  EXPECT_EQ(hint.Source, ValueSource::DefaultValue);
  EXPECT_EQ(hint.StringValue(), "1");
  EXPECT_TRUE(RemoteConfigSdk::GetValue("is_show_aoa").BooleanValue());
  EXPECT_EQ(RemoteConfigSdk::GetValue("required_internet_level").LongValue(), 5);
  EXPECT_EQ(RemoteConfigSdk::GetValue("level_prod").StringValue(), "Id,PrefabAddress 1,L_001");

  // A key nobody knows is the empty static value.
  const ConfigValue unknown = RemoteConfigSdk::GetValue("use_inter_aoa");
  EXPECT_EQ(unknown.Source, ValueSource::StaticValue);
  EXPECT_FALSE(unknown.BooleanValue());
  EXPECT_EQ(unknown.LongValue(), 0);
  EXPECT_EQ(unknown.StringValue(), "");

  EXPECT_EQ(RemoteConfigSdk::Info().LastFetchStatus, FetchStatus::Success);
  // Stepping stops on the frame the answer came, so the clock still shows the moment of the fetch.
  EXPECT_EQ(RemoteConfigSdk::Info().FetchTime, engine::Clock::NowMilliseconds());
}

TEST_F(RemoteConfigTest, DefaultsAreInForceOnlyOnceTheirAnswerCame) {
  RemoteConfigSdk::SetDefaultsAsync({{"ads_interval", 40.f}}, {});
  EXPECT_EQ(RemoteConfigSdk::GetValue("ads_interval").Source, ValueSource::StaticValue);
  Step();
  // The float 40 becomes the text "40", without a decimal part.
  EXPECT_EQ(RemoteConfigSdk::GetValue("ads_interval").StringValue(), "40");
}

// A session's own remote values: answered over the server's in this run, gone after it.
TEST_F(RemoteConfigTest, OverridesAreAnsweredOverTheServersValuesForOneRunOnly) {
  RemoteConfigSdk::SetServerValues({{"ads_interval", 25}, {"level_hint", "1,2,3"}});
  // One override replaces a server value and the other adds a key the server lacks; "level_hint"
  // is left out to show that the server's own value still comes through.
  RemoteConfigSdk::SetServerOverrides({{"ads_interval", "5"}, {"show_ad_levels", "1"}});
  SetDefaults();
  ASSERT_TRUE(FetchAndActivate().first.ok);
  EXPECT_EQ(RemoteConfigSdk::GetValue("ads_interval").LongValue(), 5);
  EXPECT_EQ(RemoteConfigSdk::GetValue("show_ad_levels").StringValue(), "1");
  EXPECT_EQ(RemoteConfigSdk::GetValue("level_hint").StringValue(), "1,2,3");

  engine::testing::ResetWorld();
  // The reset also dropped the server's values, so they are given again, this time without
  // overrides. "show_ad_levels" then has no source left and reads as static.
  RemoteConfigSdk::SetServerValues({{"ads_interval", 25}});
  SetDefaults();
  ASSERT_TRUE(FetchAndActivate().first.ok);
  EXPECT_EQ(RemoteConfigSdk::GetValue("ads_interval").LongValue(), 25);
  EXPECT_EQ(RemoteConfigSdk::GetValue("show_ad_levels").Source, ValueSource::StaticValue);
}

TEST_F(RemoteConfigTest, FetchedValuesWaitForActivation) {
  RemoteConfigSdk::SetServerValues({{"level_hint", "1,2,3"}});
  SetDefaults();
  bool fetched = false;
  RemoteConfigSdk::FetchAsync([&](const SdkResult& r) { fetched = r.ok; });
  ASSERT_TRUE(StepUntil([&] { return fetched; }));
  // The fetch has succeeded, yet the default is still read: fetched values are held apart until
  // activation.
  EXPECT_EQ(RemoteConfigSdk::GetValue("level_hint").StringValue(), "1");

  // The flag tells whether anything new came into force. The first activation takes up the fetched
  // values and gives true; the second finds nothing new and gives false.
  std::vector<bool> activated;
  RemoteConfigSdk::ActivateAsync([&](const SdkResult&, bool a) { activated.push_back(a); });
  Step();
  RemoteConfigSdk::ActivateAsync([&](const SdkResult&, bool a) { activated.push_back(a); });
  Step();
  EXPECT_EQ(activated, (std::vector<bool>{true, false}));
  EXPECT_EQ(RemoteConfigSdk::GetValue("level_hint").StringValue(), "1,2,3");
}

TEST_F(RemoteConfigTest, FailedFetchesKeepTheValuesAndReportTheirReason) {
  struct {
    const char* what;
    std::function<void()> arrange;
    // The scripted codes are the enum's own numbers: 1 comes back as `Throttled` and 0 as
    // `Invalid`. Since a failure can have code 0, success must be read from `ok`, not from the
    // code.
    FetchFailureReason reason;
  } rows[] = {
      {"throttled", [] { RemoteConfigSdk::ScriptFetch(Outcome::Fail(1, "throttled")); },
       FetchFailureReason::Throttled},
      {"invalid", [] { RemoteConfigSdk::ScriptFetch(Outcome::Fail(0, "invalid")); },
       FetchFailureReason::Invalid},
      {"offline", [] { platform::Network::SetOnline(false); }, FetchFailureReason::Error},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    engine::testing::ResetWorld();
    RemoteConfigSdk::SetServerValues({{"ads_interval", 10}});
    SetDefaults();
    // Comes after the defaults are in force, so the scripted failure or lost network meets just
    // the fetch.
    row.arrange();
    auto [result, activated] = FetchAndActivate();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(activated);
    EXPECT_EQ(result.code, static_cast<int>(row.reason));
    EXPECT_EQ(RemoteConfigSdk::Info().LastFetchStatus, FetchStatus::Failure);
    EXPECT_EQ(RemoteConfigSdk::Info().LastFetchFailureReason, row.reason);
    // The default 40 must survive; 10 here would mean the failed fetch had let the server's value
    // through.
    EXPECT_EQ(RemoteConfigSdk::GetValue("ads_interval").StringValue(), "40");
  }
}

TEST_F(RemoteConfigTest, AFetchThatNeverAnswersStaysPending) {
  RemoteConfigSdk::ScriptFetch(Outcome::Never());
  bool answered = false;
  RemoteConfigSdk::FetchAsync([&](const SdkResult&) { answered = true; });
  // Ten virtual seconds pass without an answer: the SDK has no timeout of its own that would end
  // the wait in that time.
  Step(600);
  EXPECT_FALSE(answered);
  EXPECT_EQ(RemoteConfigSdk::Info().LastFetchStatus, FetchStatus::Pending);
}

TEST_F(RemoteConfigTest, TheServerIsTheContentFile) {
  const auto dir = std::filesystem::temp_directory_path() / "puzzle_remote_config_test";
  std::filesystem::create_directories(dir);
  // No server values are set in this test, so the fetch reads the file from this directory.
  platform::ContentDirectory::Set(dir);
  {
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before the fetch reads it.
    std::ofstream(dir / "remote_config.json")
        << R"({"is_use_playgap": false, "ad_level": 3, "rows": [1, 2]})";
  }
  SetDefaults();
  ASSERT_TRUE(FetchAndActivate().first.ok);
  EXPECT_FALSE(RemoteConfigSdk::GetValue("is_use_playgap").BooleanValue());
  EXPECT_EQ(RemoteConfigSdk::GetValue("ad_level").LongValue(), 3);
  // A nested value is handed out as compact JSON text: `[1, 2]` in the file reads `[1,2]`.
  EXPECT_EQ(RemoteConfigSdk::GetValue("rows").StringValue(), "[1,2]");

  // A broken file is the server answering nonsense: the fetch fails and says why.
  RemoteConfigSdk::Reset();
  { std::ofstream(dir / "remote_config.json") << R"({"ad_level": )"; }
  // The SDK was reset but the content directory was not, so the next fetch meets the broken file.
  SetDefaults();
  auto [result, activated] = FetchAndActivate();
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.code, static_cast<int>(FetchFailureReason::Error));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "remote_config.json: not valid JSON"));

  // The fixture does not undo this setting. Left in place, it would point later tests at a deleted
  // folder.
  platform::ContentDirectory::Set({});
  std::filesystem::remove_all(dir);
}

TEST_F(RemoteConfigTest, ShippedContentIsAnObject) {
  SetDefaults();
  // With neither values nor a directory set, the fetch reads the file that ships with the game; a
  // failure prints its path.
  EXPECT_TRUE(FetchAndActivate().first.ok) << RemoteConfigSdk::ServerFile();
}

TEST_F(RemoteConfigTest, ReadingsOfTexts) {
  // A boolean is recognized by its text, not by being non-zero: "1" and "YES" are true, but "-12"
  // and "3.75" are false. Whole numbers accept decimal and exponent forms and drop the fraction,
  // so "3.75" gives 3 and "1e3" gives 1000. A text that is no number gives 0.
  struct {
    std::string text;
    bool boolean;
    long long integer;
    double real;
  } rows[] = {
      {"true", true, 0, 0}, {"YES", true, 0, 0},      {"1", true, 1, 1},        {"0", false, 0, 0},
      {"off", false, 0, 0}, {"-12", false, -12, -12}, {"3.75", false, 3, 3.75}, {"1e3", false, 1000, 1000},
      {"", false, 0, 0},    {"abc", false, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    ConfigValue v{"k", row.text, ValueSource::RemoteValue};
    EXPECT_EQ(v.BooleanValue(), row.boolean);
    EXPECT_EQ(v.LongValue(), row.integer);
    EXPECT_DOUBLE_EQ(v.DoubleValue(), row.real);
  }
  // Texts that are no number or boolean say so, naming the key.
  EXPECT_TRUE(
      log->Contains(engine::LogLevel::Warning, "Remote config value 'abc' of key 'k' is not a number"));
  // A float widened to double would print as 0.10000000149...; the text must be the short form
  // that was written in the code.
  EXPECT_EQ(platform::ToConfigText(0.1f), "0.1");
  EXPECT_EQ(platform::ToConfigText(false), "false");
}

// Awaiting a call turns its failure into an `SdkException` with the code, where the callback form
// passes a result to inspect. `seen` is filled between awaits and must outlive the task.
engine::Task<> FetchTwice(std::vector<std::string>& seen) {
  // Built first: g++ 12 cannot keep an initializer list alive across a suspension.
  std::map<std::string, platform::ConfigDefault> defaults;
  defaults["x"] = 1;
  co_await RemoteConfigSdk::SetDefaultsAsync(defaults);
  seen.push_back("defaults");
  const bool activated = co_await RemoteConfigSdk::FetchAndActivateAsync();
  // True on the first fetch, since its values were not yet in force.
  seen.push_back(activated ? "activated" : "unchanged");
  // Scripted after the first fetch has finished; set earlier, it would have failed that one,
  // because both calls take their outcome from `ScriptFetch`.
  RemoteConfigSdk::ScriptFetch(Outcome::Fail(1, "throttled"));
  try {
    co_await RemoteConfigSdk::FetchAsync();
  } catch (const platform::SdkException& e) {
    seen.push_back("failed " + std::to_string(e.code()));
  }
}

TEST_F(RemoteConfigTest, AwaitableForms) {
  std::vector<std::string> seen;
  auto task = FetchTwice(seen);
  // The coroutine has stopped at its first await, so not even "defaults" is noted before a frame
  // is stepped.
  EXPECT_TRUE(seen.empty());
  ASSERT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
  task.Result();
  EXPECT_EQ(seen, (std::vector<std::string>{"defaults", "activated", "failed 1"}));
}

}  // namespace
