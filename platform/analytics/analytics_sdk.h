#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/tasks/task.h"
#include "platform/core/sdk.h"

namespace platform {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther
};
const char* ToString(DependencyStatus status);

struct LoggedEvent {
  std::string name;
  std::vector<Param> params;
};

// The analytics SDK. Events and user properties are kept for tests and appended, one JSON object
// a line, to "analytics.jsonl" in the data directory:
//   {"time_ms":..,"event":"level_start","params":{"eventName":"level_start","level":"1"}}
//   {"time_ms":..,"user_property":"win_streak","value":"0"}
// Parameters keep the order given.
class AnalyticsSdk {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::string& param, const std::string& value);
  static void LogEvent(const std::string& name, const std::string& param, long long value);
  static void LogEvent(const std::string& name, const std::string& param, double value);
  static void LogEvent(const std::string& name, const std::vector<Param>& params);
  static void SetUserProperty(const std::string& name, const std::string& value);

  // The dependency check and fix; the scripted failure code is the DependencyStatus reported.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
  static engine::Task<DependencyStatus> CheckAndFixDependenciesAsync();
  // The app instance id; a scripted failure fails the request.
  static void GetAnalyticsInstanceIdAsync(std::function<void(const SdkResult&, const std::string&)> done);
  static engine::Task<std::string> GetAnalyticsInstanceIdAsync();

  static void ScriptDependencyCheck(Outcome outcome);
  static void ScriptInstanceId(Outcome outcome);
  static void SetInstanceId(std::string id);

  static const std::vector<LoggedEvent>& Events();
  // The events of that name, in order.
  static std::vector<LoggedEvent> EventsNamed(const std::string& name);
  static const std::map<std::string, std::string>& UserProperties();
  // The file the lines go to (in the data directory).
  static std::filesystem::path FilePath();

  // "LogEvent" {"name", "params"}, "SetUserProperty" {"name", "value"},
  // "CheckAndFixDependenciesAsync", "GetAnalyticsInstanceIdAsync".
  static const platform::Recorder& Recorder();
  static void Reset();
};

}  // namespace platform
