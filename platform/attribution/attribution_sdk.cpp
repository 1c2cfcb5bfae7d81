/*
 * Records attribution calls in memory and also appends events and ad revenue, stamped with the
 * clock's milliseconds, to a JSON lines file. Initialize is answered later through the Dispatcher,
 * and IsInitialized turns true when a successful answer is delivered. The methods share one
 * AttributionState behind T().
 */
#include "platform/attribution/attribution_sdk.h"

#include <utility>

#include "engine/log/log.h"
#include "engine/runtime/clock.h"
#include "engine/runtime/runtime.h"

namespace platform {
namespace {

struct AttributionState {
  bool initialized = false;
  bool optedIn = false;
  std::string userId;
  Outcome init = Outcome::Succeed();
  platform::Recorder recorder;
  JsonLinesFile file{AttributionSdk::kFileName, "Attribution"};
};

AttributionState& T() {
  static AttributionState state;
  return state;
}

const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { AttributionSdk::Reset(); });
  return true;
}();

}  // namespace

void AttributionSdk::Initialize(std::function<void(const SdkResult&)> done) {
  (void)kReset;
  T().recorder.Record("Initialize");
  // The outcome is read at this point, so ScriptInitialize has to come before Initialize. An
  // outcome marked never drops the callback, and done is not called.
  Dispatcher::Answer(T().init, [done = std::move(done)](const SdkResult& r) {
    if (r.ok) {
      T().initialized = true;
    } else {
      engine::Log::Warning("Attribution: initialisation failed: " + r.message);
    }
    // Called after the flag is set, so done already sees IsInitialized() as true on success.
    if (done) done(r);
  });
}

bool AttributionSdk::IsInitialized() { return T().initialized; }

void AttributionSdk::SetCustomUserId(const std::string& id) {
  T().recorder.Record("SetCustomUserId", {{"id", id}});
  T().userId = id;
}

const std::string& AttributionSdk::CustomUserId() { return T().userId; }

void AttributionSdk::TrackingOptIn() {
  T().recorder.Record("TrackingOptIn");
  T().optedIn = true;
}

void AttributionSdk::TrackingOptOut() {
  T().recorder.Record("TrackingOptOut");
  T().optedIn = false;
}

bool AttributionSdk::IsTrackingOptedIn() { return T().optedIn; }

void AttributionSdk::Event(const std::string& name) { Event(name, {}); }

void AttributionSdk::Event(const std::string& name, const std::vector<Param>& attributes) {
  // Converted once, so the recorded call and the file line carry the same attributes.
  const Json args = ToJson(attributes);
  T().recorder.Record("Event", {{"name", name}, {"args", args}});
  T().file.Append({{"time_ms", engine::Clock::NowMilliseconds()}, {"event", name}, {"attributes", args}});
}

void AttributionSdk::AdRevenue(const AttributionAdData& data) {
  const Json revenue = {{"ad_platform", data.AdPlatform},
                        {"currency", data.Currency},
                        {"revenue", data.Revenue},
                        {"ad_type", data.AdType}};
  T().recorder.Record("AdRevenue", revenue);
  T().file.Append({{"time_ms", engine::Clock::NowMilliseconds()}, {"ad_revenue", revenue}});
}

void AttributionSdk::ScriptInitialize(Outcome outcome) { T().init = std::move(outcome); }

std::filesystem::path AttributionSdk::FilePath() { return T().file.Path(); }

const platform::Recorder& AttributionSdk::Recorder() { return T().recorder; }

void AttributionSdk::Reset() {
  (void)kReset;
  // Clears memory; lines already in the file stay. An initialisation answer still queued is not
  // withdrawn here, since Dispatcher::Reset is what drops it.
  T() = AttributionState{};
}

}  // namespace platform
