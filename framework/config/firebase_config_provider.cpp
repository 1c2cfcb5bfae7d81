/*
 * Serves remote config values with the blueprint as fallback, and copies fetched values back into
 * that blueprint and the cache. SetDefaultValues comes first: it loads the cache into the
 * blueprint, keeps the blueprint and hands its values to the SDK. Fetch then asks the SDK for new
 * values, and on success the handlers read each key through GetValue, store it and raise
 * OnFetchSuccess. SDK callbacks hold only a weak reference to the provider, so they may arrive
 * after it is gone. Values come as text, and the parsers at the top decide what counts as a number
 * or a boolean.
 */
#include "framework/config/firebase_config_provider.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/log/log.h"
#include "platform/core/sdk.h"

namespace framework {
namespace {

// The result is a view into the caller's text, so it must not outlive it. The casts matter because
// isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Writes out only on success; the readers below rely on this to keep their preset zero.
bool ParseDouble(std::string_view text, double& out) {
  const std::string_view s = Trim(text);
  if (s.empty()) return false;
  double d = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  // The whole text must be consumed, so "1.5x" is refused, and isfinite turns away "inf" and
  // "nan", which from_chars accepts.
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(d)) return false;
  out = d;
  return true;
}

// Whole numbers, or decimals cut toward zero as the SDK's 64-bit reading does; values outside
// the int range are refused rather than wrapped into a wrong sign.
bool ParseInt(std::string_view text, int& out) {
  const std::string_view s = Trim(text);
  if (s.empty()) return false;
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Whole numbers are settled here without a detour through double: "3000000000" fits 64 bits but
  // not an int, so it is refused.
  if (ec == std::errc() && p == s.data() + s.size()) {
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
  }
  // Decimals and exponents stop the integer parse early and land here: "12.9" gives 12, "-3.7"
  // gives -3 and "1e3" gives 1000. The range is checked before the cast because converting an
  // out-of-range double to int is undefined.
  double d = 0;
  if (!ParseDouble(s, d)) return false;
  d = std::trunc(d);
  if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(d);
  return true;
}

bool ParseFloat(std::string_view text, float& out) {
  double d = 0;
  // A finite double can still be too large for a float, such as 1e39, so the range is checked
  // before narrowing.
  if (!ParseDouble(text, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// The SDK's boolean words; the empty text is false.
bool ParseBool(std::string_view text, bool& out) {
  // A lower-case copy makes the match ignore case, so " Yes " reads as true. A word in neither
  // list returns false and leaves out untouched.
  std::string s(Trim(text));
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* word : {"1", "true", "t", "yes", "y", "on"})
    if (s == word) return out = true, true;
  for (const char* word : {"0", "false", "f", "no", "n", "off", ""})
    if (s == word) return out = false, true;
  return false;
}

}  // namespace

const char* ToString(ConfigFetchError error) {
  switch (error) {
    case ConfigFetchError::Unidentified:
      return "Unidentified";
    case ConfigFetchError::Error:
      return "Error";
    case ConfigFetchError::Throttle:
      return "Throttle";
    case ConfigFetchError::Invalid:
      return "Invalid";
  }
  // Reached when the enum holds a number that none of the cases name.
  return "Unidentified";
}

// ---- FirebaseConfigValue

void FirebaseConfigValue::ReportBad(const char* form) const {
  const std::string used = fallback_ ? platform::ToConfigText(*fallback_) : std::string("none");
  engine::Log::ErrorF("Remote config value '{}' of key '{}' is not {}; the default ({}) is used", value_.data,
                      value_.key, form, used);
}

// Float, Int and Boolean share one path: parse the SDK's text, report it if malformed, then parse
// the fallback's text. StaticValue skips straight to the fallback without a report. With no
// fallback, or one that does not parse, the result is zero or false.
float FirebaseConfigValue::Float() const {
  float v = 0.f;
  if (value_.Source != platform::ValueSource::StaticValue) {
    if (ParseFloat(value_.data, v)) return v;
    ReportBad("a float");
  }
  v = 0.f;
  if (fallback_) ParseFloat(platform::ToConfigText(*fallback_), v);
  return v;
}

int FirebaseConfigValue::Int() const {
  int v = 0;
  if (value_.Source != platform::ValueSource::StaticValue) {
    if (ParseInt(value_.data, v)) return v;
    ReportBad("an int");
  }
  v = 0;
  if (fallback_) ParseInt(platform::ToConfigText(*fallback_), v);
  return v;
}

// Text needs no parsing, so the SDK's string is returned as it is, untrimmed, and there is nothing
// to report.
std::string FirebaseConfigValue::String() const {
  if (value_.Source != platform::ValueSource::StaticValue) return value_.data;
  return fallback_ ? platform::ToConfigText(*fallback_) : std::string();
}

bool FirebaseConfigValue::Boolean() const {
  bool v = false;
  if (value_.Source != platform::ValueSource::StaticValue) {
    if (ParseBool(value_.data, v)) return v;
    ReportBad("a boolean");
  }
  v = false;
  if (fallback_) ParseBool(platform::ToConfigText(*fallback_), v);
  return v;
}

// ---- FirebaseConfigProvider

FirebaseConfigProvider::FirebaseConfigProvider(std::shared_ptr<IConfigCache> cache)
    : cache_(std::move(cache)), self_(std::make_shared<FirebaseConfigProvider*>(this)) {
  // A null cache is allowed; both places that use it check first.
  if (!cache_)
    engine::Log::Error("FirebaseConfigProvider: no cache given; config values are not kept between runs");
}

// Destroying self_ expires the weak references held by pending callbacks, which then finish their
// tasks without touching the provider.
FirebaseConfigProvider::~FirebaseConfigProvider() = default;

// The fallback is looked up now and travels with the value, so a later change to the blueprint
// does not reach a value already handed out. Before SetDefaultValues there is no fallback.
std::unique_ptr<IConfigValue> FirebaseConfigProvider::GetValue(const std::string& id) {
  std::optional<platform::ConfigDefault> fallback;
  if (defaultConfig_) fallback = defaultConfig_->Find(id);
  return std::make_unique<FirebaseConfigValue>(platform::RemoteConfigSdk::GetValue(id), std::move(fallback));
}

engine::Task<> FirebaseConfigProvider::SetDefaultValues(std::shared_ptr<IConfigBlueprint> config) {
  if (!config) {
    engine::Log::Error("Remote config defaults not set: the blueprint is null");
    return engine::Task<>::CompletedTask();
  }
  ConfigMap defaults;
  try {
    // Loading precedes Export so that the SDK receives last run's cached values as its defaults,
    // not just the built-in ones.
    if (cache_) cache_->Load(*config);
    defaultConfig_ = config;
    defaults = config->Export();
  } catch (...) {
    // Failures such as a key declared under two types reach the caller through the task, not as a
    // throw from this call.
    return engine::Task<>::FromException(std::current_exception());
  }

  engine::TaskCompletionSource<> done;
  std::weak_ptr<FirebaseConfigProvider*> weak = self_;
  platform::RemoteConfigSdk::SetDefaultsAsync(defaults,
                                              [weak, done](const platform::SdkResult& result) mutable {
                                                if (auto self = weak.lock()) {
                                                  try {
                                                    (*self)->SetDefaultCompleteHandler(result);
                                                  } catch (...) {
                                                    // If the task is already completed it cannot carry
                                                    // the exception, so it is rethrown rather than lost.
                                                    if (!done.TrySetException(std::current_exception()))
                                                      throw;
                                                    return;
                                                  }
                                                }
                                                // Also reached when the provider is gone, so that an
                                                // awaiting caller is not left hanging.
                                                done.TrySetResult();
                                              });
  return done.GetTask();
}

void FirebaseConfigProvider::SetDefaultCompleteHandler(const platform::SdkResult& result) {
  // Reads still serve the blueprint's values when the SDK refused them (see FirebaseConfigValue).
  if (!result.ok) engine::Log::ErrorF("Remote config defaults were not taken by the SDK: {}", result.message);
  // Called whether or not the SDK took the defaults; a refusal is only logged.
  if (OnSetDefaultComplete) OnSetDefaultComplete();
}

engine::Task<> FirebaseConfigProvider::Fetch() {
  engine::TaskCompletionSource<> done;
  std::weak_ptr<FirebaseConfigProvider*> weak = self_;
  // The callback's own arguments are ignored; FetchCompleteHandler reads the outcome from the
  // SDK's Info instead.
  platform::RemoteConfigSdk::FetchAndActivateAsync([weak, done](const platform::SdkResult&, bool) mutable {
    auto self = weak.lock();
    if (!self) {
      done.TrySetResult();
      return;
    }
    try {
      (*self)->FetchCompleteHandler();
    } catch (...) {
      // After a timeout nobody awaits the task any more; the failure still gets logged.
      if (!done.TrySetException(std::current_exception())) throw;
      return;
    }
    done.TrySetResult();
  });
  // A timeout of zero or less means waiting without limit. The completion check skips the timer
  // when the callback has already run.
  if (fetchTimeout_ > 0 && !done.GetTask().IsCompleted()) {
    const double seconds = fetchTimeout_;
    platform::Dispatcher::PostAfter(
        [done, seconds]() mutable {
          // The fetch and the timer race, and the first to complete the task wins. The timer does
          // not cancel the fetch: a late answer still updates the blueprint and cache. It captures
          // no provider, so it may fire after the provider is destroyed.
          if (done.GetTask().IsCompleted()) return;
          engine::Log::WarningF(
              "Remote config fetch got no answer within {} s; going on with the values in force", seconds);
          done.TrySetResult();
        },
        1, seconds);
  }
  return done.GetTask();
}

void FirebaseConfigProvider::FetchCompleteHandler() {
  try {
    HandleFetchStatus(platform::RemoteConfigSdk::Info());
  } catch (const std::out_of_range& e) {
    // An unknown status is logged and the fetch task still completes normally. Other exception
    // types pass through to the callback in Fetch, which puts them on the task.
    engine::Log::Exception(e.what());
  }
}

void FirebaseConfigProvider::HandleFetchStatus(platform::ConfigInfo info) {
  switch (info.LastFetchStatus) {
    case platform::FetchStatus::Success:
      // The blueprint and cache are updated before the event, so listeners already see the new
      // values.
      UpdateDefaultConfigs();
      OnFetchSuccess.Invoke();
      return;
    case platform::FetchStatus::Failure: {
      const ConfigFetchError error = ParseFetchError(info);
      engine::Log::WarningF("Remote config fetch failed ({}); the values in force stay", ToString(error));
      if (OnFetchError) OnFetchError(error);
      return;
    }
    case platform::FetchStatus::Pending:
      return;
  }
  // Placed after the switch rather than in a default case, so it catches numbers outside the enum.
  throw std::out_of_range(
      fmt::format("LastFetchStatus: {} is not a fetch status", static_cast<int>(info.LastFetchStatus)));
}

ConfigFetchError FirebaseConfigProvider::ParseFetchError(const platform::ConfigInfo& info) {
  const int reason = static_cast<int>(info.LastFetchFailureReason);
  if (reason < 0 || reason > 2) return ConfigFetchError::Unidentified;
  // The two enums run in opposite directions, so the number is mirrored: 0 becomes Invalid, 1
  // stays Throttle and 2 becomes Error. Renumbering ConfigFetchError would break this.
  return static_cast<ConfigFetchError>(2 - reason);
}

void FirebaseConfigProvider::UpdateDefaultConfigs() {
  if (!defaultConfig_) {
    engine::Log::Warning("Remote config fetched before any defaults were set; nothing is cached");
    return;
  }
  // GetValue falls back on the blueprint's own value, so a bad remote text keeps the value in
  // force instead of caching a 0 for the next run.
  IConfigBlueprint& config = *defaultConfig_;
  // The key lists are copies, so setting values during the walk is fine. A key the SDK reports as
  // StaticValue gets its own blueprint value written back and so does not change.
  for (const auto& key : config.IntKeys()) config.SetInt(key, GetValue(key)->Int());
  for (const auto& key : config.FloatKeys()) config.SetFloat(key, GetValue(key)->Float());
  for (const auto& key : config.StringKeys()) config.SetString(key, GetValue(key)->String());
  for (const auto& key : config.BoolKeys()) config.SetBool(key, GetValue(key)->Boolean());
  // Cached once, after all four tables are updated, so the stored set matches the blueprint.
  if (cache_) cache_->Cache(config);
}

}  // namespace framework
