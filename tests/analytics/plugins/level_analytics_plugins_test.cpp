/*
 * Checks how level starts and ends become analytics events, and how leaving the app during a level
 * schedules a delayed exit report through Android's alarm service. A start message marks a level
 * as under way and an end message clears that mark. Pausing the engine while it is set schedules
 * an alarm filled from the exit record, and resuming within the limit cancels it. The fixture
 * supplies the exit record and a one-minute limit, and the tests move the clock by hand. A
 * separate fixture covers the play counter, which subscribes by itself and stores its counts in
 * the player preferences.
 */
#include "analytics/plugins/level_analytics_plugins.h"

#include <chrono>

#include "engine/runtime/clock.h"
#include "engine/runtime/runtime.h"
#include "engine/storage/player_prefs.h"
#include "platform/android/android_bridge.h"
#include "platform/attribution/attribution_sdk.h"
#include "tests/analytics/plugins/plugin_fixture.h"

namespace analytics_test {
namespace {

using namespace analytics;
using platform::AnalyticsSdk;
using platform::AndroidBridge;
using platform::JavaValue;
using platform::ScheduledAlarm;

// Builds a start record in which just the level order varies, so the expected event texts can be
// written out as constants.
game::LevelStarted Started(int order) {
  return game::LevelStarted(order, game::StartLevelLocation::next, 3, 1, 60000, "normal");
}

// Builds an end record with two filled action chunks and three empty ones, which lets a test see
// that the empty ones are dropped. The times agree with each other: 12500 played and 47500
// remaining make 60000.
game::LevelCompleted Ended(int order, std::string result, std::string loseBy) {
  return game::LevelCompleted(order, "normal", 3, 1, 60000, 60000, 12500, 47500, 0, 0,
                              {"1:Drag Apple/apple", "2:Tap Lid", "", "", ""}, std::move(result),
                              std::move(loseBy));
}

class LevelAnalyticsTest : public AnalyticsPluginTest {
 protected:
  void SetUp() override {
    AnalyticsPluginTest::SetUp();
    start = Add<LogLevelStartPlugin>();
    completed = Add<LogLevelCompletedPlugin>();
    // One minute gives the 60000 ms delay and the 60 second limit that the tests below expect.
    completed->minutesToSendLog = 1.f;
    // The lambda reads exitRecord when it is called, so a test can change the record after SetUp
    // and the next pause picks up the new values.
    completed->SetExitRecordSource([this] { return exitRecord; });
    Run(start->Install());
    Run(completed->Install());
    Step();  // started, so that the engine's pause callback reaches it
    // The numbers differ from those in Started (play index 2 against 3, total 90000 against
    // 60000), so an alarm carrying them must have taken them from this source and not from the
    // start message.
    exitRecord = game::LevelCompleted(4, "normal", 2, 1, 90000, 90000, 20000, 70000, 0, 0,
                                      {"1:Drag Cup/cup", "", "", "", ""}, "exit", "none");
  }
  // Simulates leaving the app and coming back. The clock has to advance between the two calls,
  // because the length of the absence is measured from pause to resume.
  void Away(std::chrono::milliseconds duration) {
    engine::Runtime::SetPaused(true);
    engine::Clock::Advance(duration);
    engine::Runtime::SetPaused(false);
  }
  static std::vector<ScheduledAlarm> Alarms() { return AndroidBridge::ScheduledAlarms(); }

  LogLevelStartPlugin* start = nullptr;
  LogLevelCompletedPlugin* completed = nullptr;
  game::LevelCompleted exitRecord;
};

TEST_F(LevelAnalyticsTest, StartThenWinSendsLevelStartLevelEndAndTheAttributionEvent) {
  Publish(Started(4));
  // The flag decides whether a later pause schedules an alarm, so both of its changes are checked
  // here.
  EXPECT_TRUE(completed->isLevelStart);
  Publish(Ended(4, "win", ""));
  EXPECT_FALSE(completed->isLevelStart);

  const auto& events = AnalyticsSdk::Events();
  // Two events in total also show that the attribution event does not go to the analytics SDK as
  // well.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "level_start");
  EXPECT_EQ(ParamsOf(events[0]), (Params{{"eventName", "level_start"},
                                         {"level", "4"},
                                         {"play_type", "next"},
                                         {"play_index", "3"},
                                         {"lose_index", "1"},
                                         {"total_duration_start", "60000"},
                                         {"mode", "normal"}}));
  // No lose_by when it is empty; the empty sequence chunks are left out too.
  EXPECT_EQ(ParamsOf(events[1]), (Params{{"eventName", "level_end"},
                                         {"level", "4"},
                                         {"mode", "normal"},
                                         {"play_index", "3"},
                                         {"lose_index", "1"},
                                         {"total_duration_start", "60000"},
                                         {"total_duration_end", "60000"},
                                         {"play_duration", "12500"},
                                         {"remain_duration", "47500"},
                                         {"total_items", "0"},
                                         {"cleared_items", "0"},
                                         {"action_seq_1", "1:Drag Apple/apple"},
                                         {"action_seq_2", "2:Tap Lid"},
                                         {"result", "win"}}));
  const auto* attribution = platform::AttributionSdk::Recorder().Last("Event");
  ASSERT_NE(attribution, nullptr);
  EXPECT_EQ(attribution->args["name"], "sng_level_achieved");
  // The level is a JSON number here, while the analytics event above carries it as text.
  EXPECT_EQ(attribution->args["args"].dump(), R"({"sng_attr_level":4})");

  Publish(Ended(5, "lose", "out_of_time"));
  // lose_by is the last parameter when it is present, so back() finds it without listing the
  // others. Index 1 is the second level_end, after the win.
  EXPECT_EQ(ParamsOf(AnalyticsSdk::EventsNamed("level_end").at(1)).back(),
            (std::pair<std::string, std::string>{"lose_by", "out_of_time"}));
}

// The exit record goes out with its extras in order and with their Java types; the pending intent
// and the cancel use the flags the receiver side expects.
TEST_F(LevelAnalyticsTest, PauseDuringALevelSchedulesTheExitReportWithTypedExtras) {
  Publish(Started(4));
  // Read before the pause, as the expected trigger time is this moment plus the one-minute delay.
  const long long pausedAt = engine::Clock::NowMilliseconds();
  engine::Runtime::SetPaused(true);

  const auto alarms = Alarms();
  ASSERT_EQ(alarms.size(), 1u);
  const ScheduledAlarm& a = alarms[0];
  EXPECT_EQ(a.type, 1);
  EXPECT_EQ(a.triggerAtMillis, pausedAt + 60000);
  EXPECT_EQ(a.receiver, LogLevelCompletedPlugin::kDefaultReceiverClass);
  EXPECT_EQ(a.requestCode, 0);
  // Two flag bits are set when scheduling. The cancel further down uses the first of them alone.
  EXPECT_EQ(a.flags, 0x04000000 | 0x08000000);
  // The comparison covers the type as well as the value: counts are int, durations are long long,
  // and cleared_items is text although total_items is a number. The action sequence stays one
  // array of five with its empty entries, whereas the level_end event splits it and drops them.
  const std::vector<std::pair<std::string, JavaValue>> expected = {
      {"level", 4},
      {"mode", std::string("normal")},
      {"play_index", 2},
      {"lose_index", 1},
      {"total_duration_start", 90000LL},
      {"total_duration_end", 90000LL},
      {"play_duration", 20000LL},
      {"remain_duration", 70000LL},
      {"total_items", 0},
      {"cleared_items", std::string("0")},
      {"action_seq", std::vector<std::string>{"1:Drag Cup/cup", "", "", "", ""}},
      {"result", std::string("exit")},
      {"lose_by", std::string("none")},
  };
  // The loop indexes both lists together, so their sizes must agree first.
  ASSERT_EQ(a.extras.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(a.extras[i].name, expected[i].first);
    EXPECT_EQ(a.extras[i].value, expected[i].second) << expected[i].first;
  }
  // Every handle the conversation took is released.
  EXPECT_EQ(AndroidBridge::LiveHandleCount(), 0);

  // Back after 30 s with a limit of 60 s: cancelled with FLAG_IMMUTABLE alone.
  engine::Clock::Advance(std::chrono::seconds(30));
  engine::Runtime::SetPaused(false);
  EXPECT_TRUE(Alarms().empty());
  const auto broadcasts = AndroidBridge::CallsOf("android.app.PendingIntent", "getBroadcast");
  // One call comes from scheduling and one from cancelling. Android matches pending intents by
  // request code and intent, so the cancel has to pass the same code 0 to find the alarm.
  ASSERT_EQ(broadcasts.size(), 2u);
  EXPECT_EQ(broadcasts[1].args.at(3), JavaValue(0x04000000));
  EXPECT_EQ(broadcasts[1].args.at(1), JavaValue(0));
  EXPECT_TRUE(
      log->Contains(engine::LogLevel::Info, "background in total 30 seconds compare with 60 seconds"));
}

// The delay is rounded to whole seconds before it becomes milliseconds. 0.125 minutes is 7.5 s and
// goes up to 8, while 0.375 minutes is 22.5 s and goes down to 22. These fractions are exact in a
// float, so the ties are real ones.
TEST_F(LevelAnalyticsTest, AlarmDelayRoundsHalfSecondsToEven) {
  struct Case {
    float minutes;
    long long delay;
  };
  for (const Case c : {Case{0.5f, 30000}, Case{0.125f, 8000}, Case{0.375f, 22000}, Case{1.f, 60000}}) {
    // Starts each case with an empty bridge, so the single alarm found below belongs to this case.
    AndroidBridge::Reset();
    completed->minutesToSendLog = c.minutes;
    Publish(Started(4));
    const long long pausedAt = engine::Clock::NowMilliseconds();
    engine::Runtime::SetPaused(true);
    ASSERT_EQ(Alarms().size(), 1u) << c.minutes;
    EXPECT_EQ(Alarms()[0].triggerAtMillis - pausedAt, c.delay) << c.minutes;
    // Resumes so that the next case can pause again; no time has passed in between.
    engine::Runtime::SetPaused(false);
  }
}

TEST_F(LevelAnalyticsTest, ALaterPauseReplacesThePendingReportAndALongAbsenceLeavesIt) {
  Publish(Started(4));
  engine::Runtime::SetPaused(true);
  engine::Clock::Advance(std::chrono::seconds(90));  // longer than the limit: left to fire
  engine::Runtime::SetPaused(false);
  // After 90 s the resume does not cancel, so the first alarm is still listed and the next pause
  // has something to replace.
  ASSERT_EQ(Alarms().size(), 1u);
  EXPECT_TRUE(
      log->Contains(engine::LogLevel::Info, "background in total 90 seconds compare with 60 seconds"));

  // Changed from 20000 so that the second alarm can be told from the first. No end record was
  // published, so the level still counts as under way.
  exitRecord.PlayDuration = 33000;
  const long long secondPause = engine::Clock::NowMilliseconds();
  engine::Runtime::SetPaused(true);
  const auto alarms = Alarms();
  ASSERT_EQ(alarms.size(), 1u);
  EXPECT_EQ(alarms[0].triggerAtMillis, secondPause + 60000);
  // Index 6 is play_duration, counting from level at 0. The new value shows that the extras were
  // replaced along with the trigger time.
  EXPECT_EQ(alarms[0].extras.at(6).value, JavaValue(33000LL));
}

// Covers both idle states: before any start, and after a start that has been ended. The missing
// log line shows that the resume does not even compare the absence with the limit.
TEST_F(LevelAnalyticsTest, NoLevelUnderWayNoAlarmAndNothingCancelled) {
  Away(std::chrono::seconds(5));
  Publish(Started(4));
  Publish(Ended(4, "win", ""));
  Away(std::chrono::seconds(5));
  EXPECT_TRUE(AndroidBridge::CallsOf("android.app.AlarmManager", "set").empty());
  EXPECT_TRUE(AndroidBridge::CallsOf("android.app.AlarmManager", "cancel").empty());
  EXPECT_FALSE(log->Contains("background in total"));
}

// A failing bridge call is logged by name and the pause goes on; the handles are still released.
TEST_F(LevelAnalyticsTest, BridgeFailureIsLoggedAndThePauseGoesOn) {
  // Both calls are made to throw up front, so one pause and one resume exercise the two failure
  // paths.
  AndroidBridge::ScriptThrow("android.app.AlarmManager", "set", "java.lang.SecurityException", "no alarms");
  AndroidBridge::ScriptThrow("android.app.AlarmManager", "cancel", "java.lang.SecurityException",
                             "no alarms");
  Publish(Started(4));
  engine::Runtime::SetPaused(true);
  EXPECT_TRUE(engine::Runtime::paused());
  EXPECT_TRUE(
      log->Contains(engine::LogLevel::Error,
                    "scheduling the level-exit alarm failed at set: java.lang.SecurityException: no alarms"));
  EXPECT_EQ(AndroidBridge::LiveHandleCount(), 0);
  // The cancel is attempted even though scheduling failed, as its own error line shows.
  engine::Runtime::SetPaused(false);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "cancelling the level-exit alarm failed at cancel"));
  EXPECT_TRUE(Alarms().empty());
}

// Leaves out the level plugins, so the counter is the one plugin on the object.
class PlayCounterTest : public AnalyticsPluginTest {};

TEST_F(PlayCounterTest, CountsStartsOfTheCurrentLevelAndRefusesThePluginOperations) {
  auto* counter = Add<LevelAnalysisTracking>();
  Step();  // started by the engine: subscribes by itself
  // The count is stored under a key ending in the level order. Two starts with an end between them
  // give 2, so the end adds nothing.
  context->data->SetCurrentLevelOrder(7);
  Publish(Started(7));
  Publish(Ended(7, "lose", "out_of_time"));
  Publish(Started(7));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("time_player_play_level7"), 2);
  EXPECT_EQ(game::GameData::GetTimesPlayerPlayLevel(7), 2);
  EXPECT_EQ(game::GameData::GetTimesPlayerPlayLevel(4), 0);

  // The four operations return faulted tasks instead of throwing when called; a direct throw would
  // escape while this list is being built.
  for (engine::Task<> t : {counter->Install(), counter->Uninstall(), counter->Begin(), counter->End()}) {
    ASSERT_TRUE(t.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(t.Exception()), NotImplementedException);
  }

  // Gone, it hears nothing more.
  engine::Object::Destroy(counter);
  // A frame runs after Destroy and before the next start is published, so the count below is read
  // with the object gone.
  Step();
  Publish(Started(7));
  EXPECT_EQ(game::GameData::GetTimesPlayerPlayLevel(7), 2);
}

}  // namespace
}  // namespace analytics_test
