/*
 * Simulates vibration as a recorded call plus an end time on the unscaled clock. The Vibration
 * pulses go through one helper that records first and then sets the end time; no timer runs, and
 * whether the device vibrates is worked out by comparing that time with the clock on request.
 * Haptics keeps its own state and recorder and has no duration. One registered callback resets
 * both.
 */
#include "platform/device/vibration.h"

#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"

namespace platform {
namespace {

struct VibrationState {
  bool initialized = false;
  bool hasVibrator = true;
  double endsAt = -1.0;  // unscaled seconds; negative: not vibrating
  platform::Recorder recorder;
};

VibrationState& V() {
  static VibrationState state;
  return state;
}

struct HapticsState {
  bool supported = true;
  bool enabled = true;
  platform::Recorder recorder;
};

HapticsState& H() {
  static HapticsState state;
  return state;
}

// A new pulse replaces the end time instead of adding to it: 400 ms started at 10.0 s ends at
// 10.4, but a 50 ms pulse at 10.1 moves the end to 10.15. Zero or negative lengths are recorded
// and leave a running pulse alone.
void Pulse(const char* name, long long ms) {
  V().recorder.Record(name, {{"ms", ms}});
  if (!V().hasVibrator || ms <= 0) return;
  V().endsAt = engine::Time::unscaledTimeAsDouble() + static_cast<double>(ms) / 1000.0;
}

const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] {
    Vibration::Reset();
    Haptics::Reset();
  });
  return true;
}();

}  // namespace

void Vibration::Init() {
  V().recorder.Record("Init");
  V().initialized = true;
}
bool Vibration::IsInitialized() { return V().initialized; }
void Vibration::Vibrate() { Pulse("Vibrate", kDefaultMs); }
void Vibration::Vibrate(long long milliseconds) { Pulse("Vibrate", milliseconds); }
void Vibration::VibrateStrong() { Pulse("VibrateStrong", kStrongMs); }
void Vibration::VibrateWeak() { Pulse("VibrateWeak", kWeakMs); }
void Vibration::Cancel() {
  V().recorder.Record("Cancel");
  V().endsAt = -1.0;
}
bool Vibration::HasVibrator() { return V().hasVibrator; }
// Affects later pulses only; a running one keeps its end time.
void Vibration::SetHasVibrator(bool has) { V().hasVibrator = has; }
// Strictly greater, so at the exact end time the pulse is already over.
bool Vibration::IsVibrating() { return V().endsAt > engine::Time::unscaledTimeAsDouble(); }
const platform::Recorder& Vibration::Recorder() { return V().recorder; }
void Vibration::Reset() {
  (void)kReset;
  V() = VibrationState{};
}

const char* ToString(HapticStrength strength) {
  switch (strength) {
    case HapticStrength::Light:
      return "Light";
    case HapticStrength::Medium:
      return "Medium";
    case HapticStrength::Heavy:
      return "Heavy";
  }
  return "Unknown";
}

void Haptics::Play(HapticStrength strength) {
  // Returns before recording, so the recorder lists only pulses played while enabled.
  if (!H().enabled) return;
  H().recorder.Record("Haptic", {{"strength", ToString(strength)}});
}
bool Haptics::IsEnabled() { return H().enabled; }
void Haptics::SetEnabled(bool enabled) { H().enabled = enabled; }
bool Haptics::IsSupported() { return H().supported; }
void Haptics::SetSupported(bool supported) { H().supported = supported; }
const platform::Recorder& Haptics::Recorder() { return H().recorder; }
// Switches haptics back on, so a player's "off" setting must be applied again afterwards.
void Haptics::Reset() { H() = HapticsState{}; }

}  // namespace platform
