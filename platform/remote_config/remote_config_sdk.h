#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/tasks/task.h"
#include "platform/core/sdk.h"

namespace platform {

// Where a value came from: nothing known (empty), the defaults, or the activated server values.
enum class ValueSource { StaticValue = 0, RemoteValue = 1, DefaultValue = 2 };

// One value as the SDK keeps it: text, read in four forms. A text that does not read as the
// asked form gives 0 / false and a warning naming the key, rather than failing the reader.
struct ConfigValue {
  std::string key;
  std::string data;
  ValueSource Source = ValueSource::StaticValue;

  const std::string& StringValue() const { return data; }
  // "1", "true", "t", "yes", "y", "on" (any case) are true; "0", "false", "f", "no", "n", "off"
  // and "" are false.
  bool BooleanValue() const;
  long long LongValue() const;
  double DoubleValue() const;
};

enum class FetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

struct ConfigInfo {
  FetchStatus LastFetchStatus = FetchStatus::Pending;  // Pending also before any fetch has ended
  FetchFailureReason LastFetchFailureReason = FetchFailureReason::Invalid;
  long long FetchTime = 0;  // ms since the epoch of the last successful fetch; 0 for none
};

using ConfigDefault = std::variant<bool, int, long long, float, double, std::string>;
std::string ToConfigText(const ConfigDefault& value);

// The remote-configuration SDK. The "server" is content/remote_config.json (an object of key to
// value), read at each fetch, or values a test gives. Answers come on later frames; by default
// SetDefaultsAsync and ActivateAsync answer on the next frame and a fetch after 30 frames, and a
// fetch while the network is down fails with the reason Error.
class RemoteConfigSdk {
 public:
  static void SetDefaultsAsync(const std::map<std::string, ConfigDefault>& defaults,
                               std::function<void(const SdkResult&)> done);
  static engine::Task<> SetDefaultsAsync(const std::map<std::string, ConfigDefault>& defaults);

  // Fetches the server values (not yet in force). A failure's code is its FetchFailureReason.
  static void FetchAsync(std::function<void(const SdkResult&)> done);
  static engine::Task<> FetchAsync();
  // Puts the last fetched values in force; true when they were not in force yet.
  static void ActivateAsync(std::function<void(const SdkResult&, bool activated)> done);
  static engine::Task<bool> ActivateAsync();
  static void FetchAndActivateAsync(std::function<void(const SdkResult&, bool activated)> done);
  static engine::Task<bool> FetchAndActivateAsync();

  static ConfigValue GetValue(const std::string& key);
  static ConfigInfo Info();
  // Every key with a default or an activated value, sorted.
  static std::vector<std::string> Keys();

  // Scripting; failure codes of fetches are FetchFailureReason values.
  static void ScriptSetDefaults(Outcome outcome);
  static void ScriptFetch(Outcome outcome);
  static void ScriptActivate(Outcome outcome);
  // The server's values (a JSON object) in place of the content file.
  static void SetServerValues(const Json& values);
  // Values the server answers over its own (the file's or the given ones) until the next reset:
  // one run's remote values.
  static void SetServerOverrides(std::map<std::string, std::string> values);
  static std::filesystem::path ServerFile();

  // "SetDefaultsAsync" {"count"}, "FetchAsync", "ActivateAsync", "FetchAndActivateAsync".
  static const platform::Recorder& Recorder();
  static void Reset();
};

}  // namespace platform
