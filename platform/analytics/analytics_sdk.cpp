/*
 * Simulates an analytics SDK, keeping what is logged in memory and appending it to a JSON lines
 * file. Logging calls write to the recorder, the in-memory state and the file in turn. The two
 * asynchronous requests are answered through the Dispatcher from outcomes set beforehand by the
 * Script methods, and each has a callback form and a task form built on it. Everything sits in one
 * static state, which Reset overwrites with a fresh one.
 */
#include "platform/analytics/analytics_sdk.h"

#include <utility>

#include "engine/log/log.h"
#include "engine/runtime/clock.h"
#include "engine/runtime/runtime.h"

namespace platform {
namespace {

struct AnalyticsState {
  std::vector<LoggedEvent> events;
  std::map<std::string, std::string> userProperties;
  Outcome dependencies = Outcome::Succeed();
  Outcome instanceId = Outcome::Succeed();
  std::string id = "c2a7f0e41b9d4e6f8a3c5d7e9f1b2a4c";
  JsonLinesFile file{AnalyticsSdk::kFileName, "Analytics"};
  platform::Recorder recorder;
};

// Built on first use, so it is ready even for a call made during static initialisation.
AnalyticsState& A() {
  static AnalyticsState state;
  return state;
}

const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { AnalyticsSdk::Reset(); });
  return true;
}();

}  // namespace

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached for a value outside the enumerators, which a scripted failure code can produce: code
  // 99 is cast unchecked and ends up here.
  return "UnavailableOther";
}

// The short overloads all build a parameter list and pass it to the vector overload, the single
// place where events are stored. The explicit vector type selects that overload.
void AnalyticsSdk::LogEvent(const std::string& name) { LogEvent(name, std::vector<Param>{}); }
void AnalyticsSdk::LogEvent(const std::string& name, const std::string& param, const std::string& value) {
  LogEvent(name, std::vector<Param>{Param(param, value)});
}
void AnalyticsSdk::LogEvent(const std::string& name, const std::string& param, long long value) {
  LogEvent(name, std::vector<Param>{Param(param, value)});
}
void AnalyticsSdk::LogEvent(const std::string& name, const std::string& param, double value) {
  LogEvent(name, std::vector<Param>{Param(param, value)});
}

void AnalyticsSdk::LogEvent(const std::string& name, const std::vector<Param>& params) {
  (void)kReset;
  // Converted once, so the recorder and the file get the same JSON, while the kept event holds the
  // parameters as given.
  const Json p = ToJson(params);
  A().recorder.Record("LogEvent", {{"name", name}, {"params", p}});
  A().events.push_back({name, params});
  A().file.Append({{"time_ms", engine::Clock::NowMilliseconds()}, {"event", name}, {"params", p}});
}

void AnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
  A().recorder.Record("SetUserProperty", {{"name", name}, {"value", value}});
  // The map keeps the latest value per name, whereas the file gains a line for each call, even
  // when the value is unchanged.
  A().userProperties[name] = value;
  A().file.Append({{"time_ms", engine::Clock::NowMilliseconds()}, {"user_property", name}, {"value", value}});
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  A().recorder.Record("CheckAndFixDependenciesAsync");
  Dispatcher::Answer(A().dependencies, [done = std::move(done)](const SdkResult& r) {
    // The failure code is read as the enumerator's number, so 3 reports UnavailableMissing and the
    // order of the enum matters. Code 0 needs its own case: cast directly, it would turn a failure
    // into Available.
    const DependencyStatus status =
        r.ok ? DependencyStatus::Available
             : (r.code == 0 ? DependencyStatus::UnavailableOther : static_cast<DependencyStatus>(r.code));
    if (done) done(status);
  });
}

engine::Task<DependencyStatus> AnalyticsSdk::CheckAndFixDependenciesAsync() {
  engine::TaskCompletionSource<DependencyStatus> source;
  // A failed check still completes the task with a result, its status, and not with an exception.
  // The lambda is mutable because it completes its own captured copy of the source.
  CheckAndFixDependenciesAsync([source](DependencyStatus s) mutable { source.TrySetResult(s); });
  return source.GetTask();
}

void AnalyticsSdk::GetAnalyticsInstanceIdAsync(
    std::function<void(const SdkResult&, const std::string&)> done) {
  A().recorder.Record("GetAnalyticsInstanceIdAsync");
  Dispatcher::Answer(A().instanceId, [done = std::move(done)](const SdkResult& r) {
    // The id is looked up when the answer arrives, so a SetInstanceId made in the meantime counts.
    // A failure passes an empty id along with the result.
    if (done) done(r, r.ok ? A().id : std::string());
  });
}

engine::Task<std::string> AnalyticsSdk::GetAnalyticsInstanceIdAsync() {
  engine::TaskCompletionSource<std::string> source;
  GetAnalyticsInstanceIdAsync([source](const SdkResult& r, const std::string& id) mutable {
    if (r.ok) {
      source.TrySetResult(id);
    } else {
      // Unlike the dependency check, a failure here ends the task with an exception carrying the
      // code and message, so the caller has to handle it.
      source.TrySetException(std::make_exception_ptr(SdkException(r.code, r.message)));
    }
  });
  return source.GetTask();
}

// Each request has one stored outcome, not a queue: scripting again replaces the earlier one.
void AnalyticsSdk::ScriptDependencyCheck(Outcome outcome) { A().dependencies = std::move(outcome); }
void AnalyticsSdk::ScriptInstanceId(Outcome outcome) { A().instanceId = std::move(outcome); }
void AnalyticsSdk::SetInstanceId(std::string id) { A().id = std::move(id); }

// A live view, not a snapshot: later events may reallocate the vector, so don't hold iterators or
// element references across LogEvent or Reset.
const std::vector<LoggedEvent>& AnalyticsSdk::Events() { return A().events; }

std::vector<LoggedEvent> AnalyticsSdk::EventsNamed(const std::string& name) {
  std::vector<LoggedEvent> out;
  for (const auto& e : A().events)
    if (e.name == name) out.push_back(e);
  return out;
}

const std::map<std::string, std::string>& AnalyticsSdk::UserProperties() { return A().userProperties; }

std::filesystem::path AnalyticsSdk::FilePath() { return A().file.Path(); }

const platform::Recorder& AnalyticsSdk::Recorder() { return A().recorder; }

void AnalyticsSdk::Reset() {
  (void)kReset;
  // Assigned in place, so references from Events() and UserProperties() stay bound and show the
  // emptied containers. The scripted outcomes return to success and the instance id to its
  // default.
  A() = AnalyticsState{};
}

}  // namespace platform
