/*
 * Reports level starts and ends, and arranges a report for a player who leaves in the middle of a
 * level. Two plugins turn level records into tracker events; the completion plugin also keeps a
 * flag saying whether a level is running. With that flag set, a pause stores the time and sets an
 * Android alarm carrying the level's record, and a resume within the limit cancels it. The Java
 * calls for this run inside a bridge session that releases their handles. A separate component
 * subscribes by itself and counts plays per level.
 */
#include "analytics/plugins/level_analytics_plugins.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <exception>
#include <vector>

#include "analytics/tracking/event_records.h"
#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "platform/android/android_bridge.h"
#include "platform/attribution/attribution_sdk.h"

namespace analytics {

ENGINE_REGISTER(LogLevelStartPlugin).Base<TrackingPlugin>();
ENGINE_REGISTER(LogLevelCompletedPlugin)
    .Base<TrackingPlugin>()
    .Fields(ENGINE_FIELDS(gameScene, minutesToSendLog, receiverClass));
ENGINE_REGISTER(LevelAnalysisTracking).Base<framework::MonoPlugin>().Fields(ENGINE_FIELDS(gameContext));

namespace {

using platform::AndroidBridge;
using platform::JavaObject;
using platform::JavaValue;

// The handles one bridge conversation took, released in reverse when it ends, however it ends;
// `call` names the bridge call under way, for the error line.
struct BridgeSession {
  std::vector<JavaObject> handles;
  std::string call;

  // The session stays the owner of the handle it returns, so callers must not dispose it or use it
  // after the session ends.
  JavaObject Keep(JavaObject handle) {
    handles.push_back(handle);
    return handle;
  }
  JavaObject KeepValue(const JavaValue& value) { return Keep(AndroidBridge::As<JavaObject>(value)); }
  ~BridgeSession() {
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) AndroidBridge::Dispose(*it);
  }
};

// The activity and its application context, from the engine's player class.
void OpenActivity(BridgeSession& s, JavaObject& activity, JavaObject& applicationContext) {
  // The label is set before each call, so when the bridge throws, the error line names the call
  // that failed.
  s.call = "FindClass " + std::string(AndroidBridge::kPlayerClass);
  const JavaObject player = s.Keep(AndroidBridge::FindClass(AndroidBridge::kPlayerClass));
  s.call = "currentActivity";
  activity = s.KeepValue(AndroidBridge::GetStatic(player, "currentActivity"));
  s.call = "getApplicationContext";
  applicationContext = s.KeepValue(AndroidBridge::Call(activity, "getApplicationContext"));
}

// An explicit intent for the receiver class, made with the given context.
JavaObject ReceiverIntent(BridgeSession& s, const std::string& receiverClass, const JavaObject& context) {
  // Naming the class directly ties the intent to one component, which is also what lets a later
  // intent match this one.
  s.call = "FindClass " + receiverClass;
  const JavaObject receiver = s.Keep(AndroidBridge::FindClass(receiverClass));
  s.call = "new android.content.Intent";
  return s.Keep(AndroidBridge::NewObject("android.content.Intent", {context, receiver}));
}

int ImmutableFlag(BridgeSession& s) {
  s.call = "FLAG_IMMUTABLE";
  return AndroidBridge::As<int>(AndroidBridge::GetStatic("android.app.PendingIntent", "FLAG_IMMUTABLE"));
}

JavaObject AlarmService(BridgeSession& s, const JavaObject& activity) {
  s.call = "getSystemService alarm";
  return s.KeepValue(AndroidBridge::Call(activity, "getSystemService", {std::string("alarm")}));
}

}  // namespace

engine::Task<> LogLevelStartPlugin::Install() {
  HearWhileInstalled(&LogLevelStartPlugin::LevelStartedHandler);
  co_return;
}

engine::Task<> LogLevelStartPlugin::Uninstall() {
  whileInstalled().End();
  co_return;
}

engine::Task<> LogLevelStartPlugin::LevelStartedHandler(game::LevelStarted r, engine::CancellationToken) {
  Feature_LEVEL_START e;
  e.level = std::to_string(r.LevelOrder);
  e.play_type = game::ToString(r.PlayType);
  e.play_index = std::to_string(r.PlayIndex);
  e.lose_index = std::to_string(r.LoseIndex);
  e.total_duration_start = std::to_string(r.TotalDurationStart);
  e.mode = r.Mode;
  if (game::IAnalyticTracker* tracker = Tracker()) tracker->LogEvent(e);
  co_return;
}

engine::Task<> LogLevelCompletedPlugin::Install() {
  HearWhileInstalled(&LogLevelCompletedPlugin::LevelCompletedHandler);
  HearWhileInstalled(&LogLevelCompletedPlugin::LevelStartedHandler);
  co_return;
}

engine::Task<> LogLevelCompletedPlugin::Uninstall() {
  whileInstalled().End();
  co_return;
}

engine::Task<> LogLevelCompletedPlugin::LevelStartedHandler(game::LevelStarted, engine::CancellationToken) {
  // From here on, pause and resume are acted on; before the first start they are ignored.
  isLevelStart = true;
  co_return;
}

engine::Task<> LogLevelCompletedPlugin::LevelCompletedHandler(game::LevelCompleted r,
                                                              engine::CancellationToken) {
  // Cleared first, so a pause after the level's end schedules no exit report.
  isLevelStart = false;
  FeatureLevelEnd e;
  e.level = r.LevelOrder;
  e.mode = r.Mode;
  e.play_index = r.PlayIndex;
  e.lose_index = r.LoseIndex;
  e.total_duration_start = r.TotalDurationStart;
  e.total_duration_end = r.TotalDurationEnd;
  e.play_duration = r.PlayDuration;
  e.remain_duration = r.RemainDuration;
  e.total_items = r.TotalItems;
  e.cleared_items = std::to_string(r.ClearedItem);
  // A shorter sequence leaves the missing chunks empty (and so unsent) rather than failing the event.
  std::string* chunks[] = {&e.action_seq_1, &e.action_seq_2, &e.action_seq_3, &e.action_seq_4,
                           &e.action_seq_5};
  // Both bounds matter: three chunks fill the first three fields, and a sixth chunk would be
  // ignored.
  for (size_t i = 0; i < std::size(chunks) && i < r.ActionSequence.size(); ++i)
    *chunks[i] = r.ActionSequence[i];
  e.result = r.Result;
  e.lose_by = r.LoseBy;
  if (game::IAnalyticTracker* tracker = Tracker()) tracker->LogEvent(e);
  // Sent whether or not a tracker exists.
  platform::AttributionSdk::Event("sng_level_achieved", {{"sng_attr_level", r.LevelOrder}});
  co_return;
}

// With minutesToSendLog at 0.5 this gives 30 seconds and so 30000. At 0.375 the product is 22.5,
// which rounds to 22 and gives 22000.
long long LogLevelCompletedPlugin::DelayMilliseconds() const {
  // nearbyint rounds a half to the even neighbour in the default rounding mode.
  return static_cast<long long>(std::nearbyint(minutesToSendLog * 60.f)) * 1000;
}

void LogLevelCompletedPlugin::OnApplicationPause(bool paused) {
  if (!isLevelStart) return;
  if (paused) {
    // Stored before the alarm is attempted, so the resume can measure the absence even if
    // scheduling fails.
    startTimeExit = engine::Clock::Now();
    if (exitRecordSource_) {
      // A source that has been set takes precedence, and the scene is then not consulted.
      ScheduleAlarm(exitRecordSource_());
    } else if (game::GameScene* scene = gameScene.get()) {
      ScheduleAlarm(scene->GetCurrentExitLevelCompleted());
    } else {
      engine::Log::Error(
          "LogLevelCompletedPlugin: no game scene gives the record of the level left; no report");
    }
    return;
  }
  const double away = std::chrono::duration<double>(engine::Clock::Now() - startTimeExit).count();
  const float limit = minutesToSendLog * 60.f;
  engine::Log::Info(fmt::format("background in total {} seconds compare with {} seconds", away, limit));
  // With a limit of 120 seconds, a return after 119 cancels the alarm; at 120 or more the delay
  // has run out and the alarm is left alone. The comparison uses the unrounded limit, unlike
  // DelayMilliseconds.
  if (away < limit) CancelAlarm();
}

void LogLevelCompletedPlugin::ScheduleAlarm(const game::LevelCompleted& r) {
  // Declared outside the try block so that the catch can still read the label; the handles are
  // released only when the method returns.
  BridgeSession s;
  try {
    JavaObject activity, applicationContext;
    OpenActivity(s, activity, applicationContext);
    const JavaObject intent = ReceiverIntent(s, receiverClass, activity);
    // Android's intent getters match on type, so the receiver class must read each extra as the
    // type it was put in. The four durations are widened to long long, and cleared_items travels
    // as text.
    const std::vector<std::pair<const char*, JavaValue>> extras = {
        {"level", r.LevelOrder},
        {"mode", r.Mode},
        {"play_index", r.PlayIndex},
        {"lose_index", r.LoseIndex},
        {"total_duration_start", static_cast<long long>(r.TotalDurationStart)},
        {"total_duration_end", static_cast<long long>(r.TotalDurationEnd)},
        {"play_duration", static_cast<long long>(r.PlayDuration)},
        {"remain_duration", static_cast<long long>(r.RemainDuration)},
        {"total_items", r.TotalItems},
        {"cleared_items", std::to_string(r.ClearedItem)},
        {"action_seq", r.ActionSequence},
        {"result", r.Result},
        {"lose_by", r.LoseBy},
    };
    for (const auto& [name, value] : extras) {
      s.call = std::string("putExtra ") + name;
      AndroidBridge::Call(intent, "putExtra", {std::string(name), value});
    }
    const int immutable = ImmutableFlag(s);
    s.call = "getBroadcast";
    // Request code 0 and the receiver intent identify the pending intent; extras play no part in
    // matching. With kFlagUpdateCurrent, a second pause therefore puts the newest record into the
    // existing pending intent instead of keeping the old extras.
    const JavaObject pending = s.KeepValue(
        AndroidBridge::CallStatic("android.app.PendingIntent", "getBroadcast",
                                  {applicationContext, 0, intent, immutable | kFlagUpdateCurrent}));
    const JavaObject alarms = AlarmService(s, activity);
    s.call = "currentTimeMillis";
    // The alarm time is wall-clock milliseconds, so the base comes from Java's currentTimeMillis
    // and not from the engine clock used for startTimeExit.
    const long long now =
        AndroidBridge::As<long long>(AndroidBridge::CallStatic("java.lang.System", "currentTimeMillis"));
    s.call = "set";
    // If now is 1000000 and the delay 30000, the alarm is due at 1030000. Setting an alarm with a
    // matching pending intent replaces the earlier one, so repeated pauses leave one alarm.
    AndroidBridge::Call(alarms, "set", {kRtc, now + DelayMilliseconds(), pending});
  } catch (const std::exception& e) {
    // A failing bridge must not take the pause callback down with it; the report is lost.
    engine::Log::Error("LogLevelCompletedPlugin: scheduling the level-exit alarm failed at " + s.call + ": " +
                       e.what());
  }
}

// Android cancels by matching the pending intent, so this rebuilds an equal one: same receiver
// class, same request code 0. The extras can be left out because matching ignores them. Changing
// the class or the request code in ScheduleAlarm alone would leave its alarms beyond the reach of
// this method.
void LogLevelCompletedPlugin::CancelAlarm() {
  BridgeSession s;
  try {
    JavaObject activity, applicationContext;
    OpenActivity(s, activity, applicationContext);
    // The application context serves as well as the activity used for scheduling: the intent takes
    // only the package name from it, and that is the same for both.
    const JavaObject intent = ReceiverIntent(s, receiverClass, applicationContext);
    const int immutable = ImmutableFlag(s);
    s.call = "getBroadcast";
    const JavaObject pending = s.KeepValue(AndroidBridge::CallStatic(
        "android.app.PendingIntent", "getBroadcast", {applicationContext, 0, intent, immutable}));
    const JavaObject alarms = AlarmService(s, activity);
    s.call = "cancel";
    AndroidBridge::Call(alarms, "cancel", {pending});
  } catch (const std::exception& e) {
    // A failure before the cancel call goes through leaves the alarm set, although the player has
    // come back.
    engine::Log::Error("LogLevelCompletedPlugin: cancelling the level-exit alarm failed at " + s.call + ": " +
                       e.what());
  }
}

void LevelAnalysisTracking::Start() {
  game::IGameContextServices* context = gameContext.get();
  framework::IAsyncSubscriber* subscriber = context != nullptr ? context->EventSubscriber() : nullptr;
  // Without a subscriber neither handler is attached, so no plays are counted for this component.
  if (subscriber == nullptr) {
    engine::Log::Error("No game context event subscriber on " + name());
    return;
  }
  // Meant to last as long as the process; a destroyed component must still not be called.
  framework::DisposeWith(subscriber->Subscribe(this, &LevelAnalysisTracking::LevelCompletedHandler),
                         untilDestroyed());
  framework::DisposeWith(subscriber->Subscribe(this, &LevelAnalysisTracking::LevelStartedHandler),
                         untilDestroyed());
}

engine::Task<> LevelAnalysisTracking::Install() {
  throw NotImplementedException("LevelAnalysisTracking.Install is not implemented");
  // Never reached, but it makes the function a coroutine, so the exception passes through the
  // task's promise instead of leaving as from an ordinary call. The three operations below work
  // the same way.
  co_return;
}
engine::Task<> LevelAnalysisTracking::Uninstall() {
  throw NotImplementedException("LevelAnalysisTracking.Uninstall is not implemented");
  co_return;
}
engine::Task<> LevelAnalysisTracking::Begin() {
  throw NotImplementedException("LevelAnalysisTracking.Begin is not implemented");
  co_return;
}
engine::Task<> LevelAnalysisTracking::End() {
  throw NotImplementedException("LevelAnalysisTracking.End is not implemented");
  co_return;
}

engine::Task<> LevelAnalysisTracking::LevelStartedHandler(game::LevelStarted, engine::CancellationToken) {
  game::IGameContextServices* context = gameContext.get();
  game::GameData* data = context != nullptr ? context->GameData() : nullptr;
  if (data == nullptr) {
    engine::Log::Error("LevelAnalysisTracking: no game data to count the level's plays");
    co_return;
  }
  // The level comes from the game data, not from the event, so the data must already point at the
  // started level when this runs.
  const int order = data->CurrentLevelOrder();
  // A stored count of 2 becomes 3. Counting happens at the start, so a level that is left or lost
  // counts as well, and each replay adds one.
  game::GameData::SetTimesPlayerPlayLevel(order, game::GameData::GetTimesPlayerPlayLevel(order) + 1);
}

engine::Task<> LevelAnalysisTracking::LevelCompletedHandler(game::LevelCompleted r,
                                                            engine::CancellationToken) {
  // Only logs; the play count was already raised when the level started.
  engine::Log::Info(fmt::format("LevelAnalysisTracking: level {} ended, {}", r.LevelOrder, r.Result));
  co_return;
}

}  // namespace analytics
