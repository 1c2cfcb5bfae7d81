#pragma once

#include <limits>
#include <string_view>

namespace engine {

// Ease curves, stored in content by number. Unset is the default ease, which plays as OutQuad.
enum class Ease : int {
  Unset = 0,
  Linear = 1,
  InSine = 2,
  OutSine = 3,
  InOutSine = 4,
  InQuad = 5,
  OutQuad = 6,
  InOutQuad = 7,
  InCubic = 8,
  OutCubic = 9,
  InOutCubic = 10,
  InQuart = 11,
  OutQuart = 12,
  InOutQuart = 13,
  InQuint = 14,
  OutQuint = 15,
  InOutQuint = 16,
  InExpo = 17,
  OutExpo = 18,
  InOutExpo = 19,
  InCirc = 20,
  OutCirc = 21,
  InOutCirc = 22,
  InElastic = 23,
  OutElastic = 24,
  InOutElastic = 25,
  InBack = 26,
  OutBack = 27,
  InOutBack = 28,
  InBounce = 29,
  OutBounce = 30,
  InOutBounce = 31,
  Flash = 32,
  InFlash = 33,
  OutFlash = 34,
  InOutFlash = 35,
};

struct Eases {
  static constexpr int kCount = 36;
  // "Use the family's own default" for the two ease parameters.
  static constexpr float kDefault = std::numeric_limits<float>::quiet_NaN();
  static constexpr float kBackOvershoot = 1.70158f;
  static constexpr float kElasticAmplitude = 1.f;
  static constexpr float kElasticPeriod = 0.3f;        // In and Out
  static constexpr float kElasticInOutPeriod = 0.45f;  // InOut
  static constexpr int kFlashCount = 3;

  static bool IsValid(int ease) { return ease >= 0 && ease < kCount; }

  // The eased fraction for t in [0, 1]. Every ease gives exactly 0 at t <= 0 and exactly 1 at
  // t >= 1. `param` is the back overshoot, the elastic amplitude or the number of flashes
  // (rounded up to an odd count, so a flash ends on the end value); `period` is the elastic
  // period or, for the weighted flashes, how strongly the flash speed changes. NaN picks the
  // family's default. Unknown numbers play as Unset.
  static float Evaluate(int ease, float t, float param = kDefault, float period = kDefault) {
    // The default ease inline: every running tween eases every frame, most of them with it.
    if ((ease == static_cast<int>(Ease::Unset) || ease == static_cast<int>(Ease::OutQuad)) && t > 0.f &&
        t < 1.f) {
      float u = 1.f - t;
      return 1.f - u * u;
    }
    return Curve(ease, t, param, period);
  }
  static float Evaluate(Ease ease, float t, float param = kDefault, float period = kDefault) {
    return Evaluate(static_cast<int>(ease), t, param, period);
  }

  // "OutBack"; "" for an unknown number.
  static std::string_view Name(int ease);
  // The number of an ease name (case-sensitive); -1 if unknown.
  static int FromName(std::string_view name);

 private:
  static float Curve(int ease, float t, float param, float period);
};

}  // namespace engine
