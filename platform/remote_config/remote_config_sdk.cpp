/*
 * Stands in for a remote-configuration service inside the process, keeping each value as text. A
 * fetch builds its answer from the given values or the content file, lays the overrides on top and
 * parks the result in `fetched`; activation copies that to `active`, which lookups prefer to
 * `defaults`. Each asynchronous call is recorded first, then passes its scripted outcome to the
 * Dispatcher, and the state changes in the answer's callback. The Task forms wrap the callback
 * forms. The state sits in one ConfigState, which Reset replaces whole.
 */
#include "platform/remote_config/remote_config_sdk.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <utility>

#include "engine/log/log.h"
#include "engine/runtime/clock.h"
#include "engine/runtime/runtime.h"
#include "platform/network/web_request.h"

namespace platform {
namespace {

constexpr int kDefaultFetchFrames = 30;

// Reset assigns a default-constructed ConfigState, so a new field needs a default value that is
// also its right starting state.
struct ConfigState {
  std::map<std::string, std::string> defaults;
  std::map<std::string, std::string> active;
  std::map<std::string, std::string> fetched;
  bool fetchedPending = false;  // fetched values not yet activated
  ConfigInfo info;
  Outcome setDefaults = Outcome::Succeed();
  Outcome fetch = Outcome::Succeed(kDefaultFetchFrames);
  Outcome activate = Outcome::Succeed();
  bool serverGiven = false;
  Json server = Json::object();
  // Kept apart from `server` and merged at each fetch, so giving new server values does not drop
  // them.
  std::map<std::string, std::string> overrides;
  platform::Recorder recorder;
};

// A function-local static is built on first use, so code that runs during static initialisation
// can reach the state whatever the order of the source files.
ConfigState& C() {
  static ConfigState state;
  return state;
}

// The initialiser's side effect, registering the reset, is the point; the value itself carries
// nothing.
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { RemoteConfigSdk::Reset(); });
  return true;
}();

// std::tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
// hence the cast to unsigned char.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void Warn(const ConfigValue& v, const char* form) {
  engine::Log::Warning(
      fmt::format("Remote config value '{}' of key '{}' is not {}; read as 0", v.data, v.key, form));
}

// Strings are taken out as they are, since dump() would put quotes around them. A null becomes
// empty text, and arrays and objects stay as JSON text.
std::string JsonToText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number_integer()) return v.dump();
  if (v.is_number_float()) return fmt::format("{}", v.get<double>());
  if (v.is_null()) return {};
  return v.dump();
}

// The server's answer: the given values, else the content file (missing means no values), with
// the run's overrides over either.
bool ReadServer(std::map<std::string, std::string>& out, std::string& error) {
  Json values = Json::object();
  if (C().serverGiven) {
    values = C().server;
  } else if (std::ifstream in(RemoteConfigSdk::ServerFile()); in) {
    const auto path = RemoteConfigSdk::ServerFile();
    try {
      values = Json::parse(in);
    } catch (const std::exception& e) {
      error = fmt::format("{}: not valid JSON: {}", path.string(), e.what());
      return false;
    }
    if (!values.is_object()) {
      error = fmt::format("{}: expected an object of key to value", path.string());
      return false;
    }
  }
  // `out` is written only after the checks above, so a rejected file leaves it untouched.
  // Overrides go in second and win key by key: with {"a": 1, "b": 2} and an override of "a" to
  // "5", the answer is a=5, b=2.
  for (auto it = values.begin(); it != values.end(); ++it) out[it.key()] = JsonToText(it.value());
  for (const auto& [key, value] : C().overrides) out[key] = value;
  return true;
}

// The answer of one fetch: the scripted outcome, the network and the server decide.
SdkResult EndFetch(SdkResult r) {
  auto& s = C();
  std::map<std::string, std::string> values;
  // The network is looked at when the answer arrives, not when the fetch starts. A scripted
  // failure skips this test and the server, and so keeps its own code and message.
  if (r.ok && !Network::Online())
    r = SdkResult::Failure(static_cast<int>(FetchFailureReason::Error), "The network is unreachable");
  if (r.ok) {
    std::string error;
    if (!ReadServer(values, error)) {
      engine::Log::Error("Remote config server answer rejected: " + error);
      r = SdkResult::Failure(static_cast<int>(FetchFailureReason::Error), error);
    }
  }
  if (r.ok) {
    // The new answer replaces the earlier one whole. A failed fetch touches neither the values nor
    // the flag, so an earlier answer that is still pending can be activated afterwards.
    s.fetched = std::move(values);
    s.fetchedPending = true;
    s.info.LastFetchStatus = FetchStatus::Success;
    s.info.FetchTime = engine::Clock::NowMilliseconds();
  } else {
    // FetchTime stays at the last success here, just as a success leaves the last failure reason
    // in place; read the status before either of them.
    s.info.LastFetchStatus = FetchStatus::Failure;
    s.info.LastFetchFailureReason = static_cast<FetchFailureReason>(r.code);
  }
  return r;
}

// The whole map is replaced, so a key missing from the newest answer falls back to its default. A
// second call without a new fetch returns false and changes nothing.
bool Activate() {
  auto& s = C();
  if (!s.fetchedPending) return false;
  s.active = s.fetched;
  s.fetchedPending = false;
  return true;
}

// The status turns Pending at the call itself, frames before EndFetch settles it.
void StartFetch() {
  (void)kReset;
  C().info.LastFetchStatus = FetchStatus::Pending;
}

}  // namespace

// One overload per alternative keeps a bool as "true" instead of "1", and a float from being
// widened first: 0.1f gives "0.1", while the same value as a double would print its extra digits.
std::string ToConfigText(const ConfigDefault& value) {
  struct V {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(long long l) const { return std::to_string(l); }
    std::string operator()(float f) const { return fmt::format("{}", f); }
    std::string operator()(double d) const { return fmt::format("{}", d); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(V{}, value);
}

// The whole lowercased text must match, with no trimming: "TRUE" is true, while "2" or " true" is
// in neither set and gives false with a warning.
bool ConfigValue::BooleanValue() const {
  static const std::set<std::string> kTrue{"1", "true", "t", "yes", "y", "on"};
  static const std::set<std::string> kFalse{"0", "false", "f", "no", "n", "off", ""};
  const std::string d = Lower(data);
  if (kTrue.count(d) != 0) return true;
  if (kFalse.count(d) == 0)
    engine::Log::Warning(
        fmt::format("Remote config value '{}' of key '{}' is not a boolean; read as false", data, key));
  return false;
}

// The text is tried as an integer first, which keeps large values exact, then as a decimal. "12"
// takes the first path, "-3.9" the second and gives -3, and "12abc" fails both because neither
// parse reaches the end. Empty text is 0 without a warning, so an unknown key reads quietly.
long long ConfigValue::LongValue() const {
  if (data.empty()) return 0;
  long long v = 0;
  const char* end = data.data() + data.size();
  auto [p, ec] = std::from_chars(data.data(), end, v);
  if (ec == std::errc() && p == end) return v;
  // A decimal text is cut toward zero, as a number conversion would.
  double d = 0;
  auto [pd, ecd] = std::from_chars(data.data(), end, d);
  // from_chars also accepts "inf" and "nan", which have no integer form, so they go on to the
  // warning.
  if (ecd == std::errc() && pd == end && std::isfinite(d)) {
    constexpr double kMax = 9.2233720368547748e18;
    // Casting a double outside the range of long long is undefined, so large values are clamped
    // before the cast: "1e19" gives the maximum and "-1e19" the minimum.
    return d >= kMax    ? std::numeric_limits<long long>::max()
           : d <= -kMax ? std::numeric_limits<long long>::min()
                        : static_cast<long long>(d);
  }
  Warn(*this, "a number");
  return 0;
}

// from_chars ignores the locale, so the decimal point is a dot everywhere: "1e3" gives 1000, while
// "1,5" stops at the comma and gives 0 with a warning. A text too large for a double, such as
// "1e999", ends the same way.
double ConfigValue::DoubleValue() const {
  if (data.empty()) return 0;
  double d = 0;
  const char* end = data.data() + data.size();
  auto [p, ec] = std::from_chars(data.data(), end, d);
  if (ec == std::errc() && p == end) return d;
  Warn(*this, "a number");
  return 0;
}

void RemoteConfigSdk::SetDefaultsAsync(const std::map<std::string, ConfigDefault>& defaults,
                                       std::function<void(const SdkResult&)> done) {
  (void)kReset;
  C().recorder.Record("SetDefaultsAsync", {{"count", defaults.size()}});
  std::map<std::string, std::string> texts;
  // Converted before the answer is asked for, so the caller's map need not outlive this call.
  for (const auto& [k, v] : defaults) texts[k] = ToConfigText(v);
  Dispatcher::Answer(C().setDefaults, [texts = std::move(texts), done = std::move(done)](const SdkResult& r) {
    // Replaces the earlier defaults rather than merging into them; a failed outcome leaves them as
    // they were.
    if (r.ok) C().defaults = texts;
    if (done) done(r);
  });
}

// The callback holds a copy of the source, so this relies on copies completing the same task. A
// failure reaches the awaiting code as an SdkException with the code and message.
engine::Task<> RemoteConfigSdk::SetDefaultsAsync(const std::map<std::string, ConfigDefault>& defaults) {
  engine::TaskCompletionSource<> source;
  SetDefaultsAsync(defaults, [source](const SdkResult& r) mutable {
    if (r.ok) {
      source.TrySetResult();
    } else {
      source.TrySetException(std::make_exception_ptr(SdkException(r.code, r.message)));
    }
  });
  return source.GetTask();
}

void RemoteConfigSdk::FetchAsync(std::function<void(const SdkResult&)> done) {
  C().recorder.Record("FetchAsync");
  StartFetch();
  // `done` gets the result of EndFetch, which can be a failure even where the scripted outcome was
  // a success.
  Dispatcher::Answer(C().fetch, [done = std::move(done)](const SdkResult& scripted) {
    const SdkResult r = EndFetch(scripted);
    if (done) done(r);
  });
}

engine::Task<> RemoteConfigSdk::FetchAsync() {
  engine::TaskCompletionSource<> source;
  FetchAsync([source](const SdkResult& r) mutable {
    if (r.ok) {
      source.TrySetResult();
    } else {
      source.TrySetException(std::make_exception_ptr(SdkException(r.code, r.message)));
    }
  });
  return source.GetTask();
}

void RemoteConfigSdk::ActivateAsync(std::function<void(const SdkResult&, bool)> done) {
  C().recorder.Record("ActivateAsync");
  Dispatcher::Answer(C().activate, [done = std::move(done)](const SdkResult& r) {
    // A failed outcome skips Activate, so the fetched values stay pending for a later attempt.
    const bool activated = r.ok && Activate();
    if (done) done(r, activated);
  });
}

namespace {

// Turns a callback form into a task. A false result means that nothing new was put in force;
// failures arrive as exceptions instead.
engine::Task<bool> BoolTask(const std::function<void(std::function<void(const SdkResult&, bool)>)>& start) {
  engine::TaskCompletionSource<bool> source;
  start([source](const SdkResult& r, bool activated) mutable {
    if (r.ok) {
      source.TrySetResult(activated);
    } else {
      source.TrySetException(std::make_exception_ptr(SdkException(r.code, r.message)));
    }
  });
  return source.GetTask();
}

}  // namespace

// Passing an argument selects the callback overload, so this does not call itself.
engine::Task<bool> RemoteConfigSdk::ActivateAsync() {
  return BoolTask([](auto cb) { ActivateAsync(std::move(cb)); });
}

// Recorded as one call and driven by the fetch outcome alone; the one scripted for activation is
// not consulted. A successful fetch marks its values pending even when they equal the active ones,
// so `activated` is true on every success.
void RemoteConfigSdk::FetchAndActivateAsync(std::function<void(const SdkResult&, bool)> done) {
  C().recorder.Record("FetchAndActivateAsync");
  StartFetch();
  Dispatcher::Answer(C().fetch, [done = std::move(done)](const SdkResult& scripted) {
    const SdkResult r = EndFetch(scripted);
    const bool activated = r.ok && Activate();
    if (done) done(r, activated);
  });
}

engine::Task<bool> RemoteConfigSdk::FetchAndActivateAsync() {
  return BoolTask([](auto cb) { FetchAndActivateAsync(std::move(cb)); });
}

// Fetched values stay invisible here until activated. An active key hides its default even when
// its text is empty, as a JSON null gives.
ConfigValue RemoteConfigSdk::GetValue(const std::string& key) {
  const auto& s = C();
  if (auto it = s.active.find(key); it != s.active.end()) return {key, it->second, ValueSource::RemoteValue};
  if (auto it = s.defaults.find(key); it != s.defaults.end())
    return {key, it->second, ValueSource::DefaultValue};
  return {key, {}, ValueSource::StaticValue};
}

ConfigInfo RemoteConfigSdk::Info() { return C().info; }

// The set lists a key once when it has both a default and an active value.
std::vector<std::string> RemoteConfigSdk::Keys() {
  std::set<std::string> keys;
  for (const auto& [k, v] : C().defaults) keys.insert(k);
  for (const auto& [k, v] : C().active) keys.insert(k);
  return {keys.begin(), keys.end()};
}

void RemoteConfigSdk::ScriptSetDefaults(Outcome outcome) { C().setDefaults = std::move(outcome); }
void RemoteConfigSdk::ScriptFetch(Outcome outcome) { C().fetch = std::move(outcome); }
void RemoteConfigSdk::ScriptActivate(Outcome outcome) { C().activate = std::move(outcome); }

void RemoteConfigSdk::SetServerValues(const Json& values) {
  // Set even when the values are rejected below, so the content file is not read in that case
  // either.
  C().serverGiven = true;
  if (!values.is_object())
    engine::Log::Error("Remote config server values must be a JSON object; none are served");
  C().server = values.is_object() ? values : Json::object();
}

// Replaces any earlier overrides; readers see the new ones only after another fetch and
// activation.
void RemoteConfigSdk::SetServerOverrides(std::map<std::string, std::string> values) {
  C().overrides = std::move(values);
}

std::filesystem::path RemoteConfigSdk::ServerFile() {
  return ContentDirectory::Path() / "remote_config.json";
}

const platform::Recorder& RemoteConfigSdk::Recorder() { return C().recorder; }

// This also restores the default outcomes and empties the recorder.
void RemoteConfigSdk::Reset() {
  (void)kReset;
  C() = ConfigState{};
}

}  // namespace platform
