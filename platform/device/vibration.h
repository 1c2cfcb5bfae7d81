#pragma once

#include "platform/core/sdk.h"

namespace platform {

// The device-vibration package. Pulses are recorded; a device without a vibrator records the
// call and does not vibrate.
class Vibration {
 public:
  static constexpr long long kDefaultMs = 400;
  static constexpr long long kStrongMs = 100;
  static constexpr long long kWeakMs = 50;

  static void Init();
  static bool IsInitialized();
  static void Vibrate();  // the device's default vibration
  static void Vibrate(long long milliseconds);
  static void VibrateStrong();
  static void VibrateWeak();
  static void Cancel();
  static bool HasVibrator();
  static void SetHasVibrator(bool has);

  // Whether a pulse is running now, in unscaled virtual time.
  static bool IsVibrating();
  // Calls: "Init", "Vibrate" {"ms"}, "VibrateStrong" {"ms"}, "VibrateWeak" {"ms"}, "Cancel".
  static const platform::Recorder& Recorder();
  static void Reset();
};

enum class HapticStrength { Light, Medium, Heavy };
const char* ToString(HapticStrength strength);

// Haptic feedback at three strengths; recorded as "Haptic" {"strength"}. While switched off (the
// player's vibration setting) a pulse is neither felt nor recorded.
class Haptics {
 public:
  static void Play(HapticStrength strength);
  static bool IsEnabled();
  static void SetEnabled(bool enabled);
  static void Light() { Play(HapticStrength::Light); }
  static void Medium() { Play(HapticStrength::Medium); }
  static void Heavy() { Play(HapticStrength::Heavy); }
  static bool IsSupported();
  static void SetSupported(bool supported);
  static const platform::Recorder& Recorder();
  static void Reset();
};

}  // namespace platform
