/*
 * Stands in for a social SDK by recording the calls made to it. Init passes the scripted outcome
 * to the Dispatcher, and a successful answer sets the flag that IsInitialized reads. Activation
 * and events are recorded whether or not that has happened.
 */
#include "platform/social/social_sdk.h"

#include <utility>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"

namespace platform {
namespace {

struct SocialState {
  bool initialized = false;
  Outcome init = Outcome::Succeed();
  platform::Recorder recorder;
};

SocialState& F() {
  static SocialState state;
  return state;
}

// Registered during static initialisation, so the Services reset stage also clears this state.
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { SocialSdk::Reset(); });
  return true;
}();

}  // namespace

void SocialSdk::Init(std::function<void()> onInit, std::function<void(bool)> onHideGame) {
  (void)kReset;
  (void)onHideGame;  // the game is never hidden by this stand-in
  F().recorder.Record("Init");
  Dispatcher::Answer(F().init, [onInit = std::move(onInit)](const SdkResult& r) {
    if (!r.ok) {
      engine::Log::Warning("Social SDK: initialisation failed: " + r.message);
      return;
    }
    // Set before the callback runs, so that `onInit` already sees IsInitialized() as true.
    F().initialized = true;
    if (onInit) onInit();
  });
}

bool SocialSdk::IsInitialized() { return F().initialized; }

void SocialSdk::ActivateApp() { F().recorder.Record("ActivateApp"); }

void SocialSdk::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                            const std::vector<Param>& params) {
  // A missing sum is recorded as null, so the key is present in each event's record.
  F().recorder.Record("LogAppEvent", {{"name", name},
                                      {"value_to_sum", valueToSum ? Json(*valueToSum) : Json(nullptr)},
                                      {"params", ToJson(params)}});
}

void SocialSdk::ScriptInit(Outcome outcome) { F().init = std::move(outcome); }

const platform::Recorder& SocialSdk::Recorder() { return F().recorder; }

void SocialSdk::Reset() {
  (void)kReset;
  F() = SocialState{};
}

}  // namespace platform
