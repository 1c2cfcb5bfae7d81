/*
 * Turns a time fraction into an eased fraction for every numbered ease. Curve settles the end
 * points and unknown numbers first, then picks a formula; the helpers above it therefore only need
 * to be right strictly between 0 and 1. Most families are built from one basic shape: Out is In
 * mirrored in time and value, and InOut is two half-size copies that meet at 0.5. A name table
 * indexed by the same numbers serves the lookups in both directions.
 */
#include "engine/math/ease.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.f;

// Indexed directly by ease number, so the order must match the Ease values; a new ease needs its
// name here at the same position and a larger kCount.
constexpr std::string_view kNames[Eases::kCount] = {
    "Unset",      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",
    "OutQuad",    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",
    "OutQuart",   "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",
    "OutExpo",    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
    "OutElastic", "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",
    "OutBounce",  "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash"};

// Integer power by repeated multiplication.
float PowIn(float t, int n) {
  float r = 1.f;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}
// PowIn mirrored: for n = 2 and t = 0.25 it gives 1 - 0.75 * 0.75 = 0.4375.
float PowOut(float t, int n) { return 1.f - PowIn(1.f - t, n); }
// Each half runs the In shape at double speed and half height. For n = 2, t = 0.25 gives 0.125 and
// t = 0.75 gives 0.875.
float PowInOut(float t, int n) {
  if (t < 0.5f) return PowIn(2.f * t, n) * 0.5f;
  return 1.f - PowIn(2.f - 2.f * t, n) * 0.5f;
}

// Four parabolas with their low points at 0, 0.75, 0.9375 and 0.984375. Because n equals d * d,
// each arc reaches exactly 1 where it meets the next: at t = 1 / d the first gives n / (d * d) =
// 1. Changing one constant alone would open a jump at the joins.
float BounceOut(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Amplitude below 1 would not reach the end value; it is raised to 1, as is usual for this curve.
void ElasticShape(float& amplitude, float period, float& shift) {
  // The shift is chosen so that amplitude * sin(shift * 2pi / period) is 1, which makes the curve
  // start or end on its target. Amplitude 1 needs a quarter period; amplitude 2 needs asin(0.5), a
  // twelfth of a period.
  if (amplitude < 1.f) {
    amplitude = 1.f;
    shift = period / 4.f;
  } else {
    shift = period / kTwoPi * std::asin(1.f / amplitude);
  }
}

float ElasticIn(float t, float a, float p) {
  float s;
  // Must run before a and s are used: it fills in s and may raise a.
  ElasticShape(a, p, s);
  float u = t - 1.f;
  return -(a * std::exp2(10.f * u) * std::sin((u - s) * kTwoPi / p));
}
float ElasticOut(float t, float a, float p) {
  float s;
  ElasticShape(a, p, s);
  // At t = 0 the sine term is -1, so the result is 0; the decaying factor then shrinks the swing
  // around 1.
  return a * std::exp2(-10.f * t) * std::sin((t - s) * kTwoPi / p) + 1.f;
}
float ElasticInOut(float t, float a, float p) {
  float s;
  ElasticShape(a, p, s);
  float u = 2.f * t - 1.f;
  // u runs from -1 to 1. Both halves give 0.5 at u = 0, so they join without a step.
  if (u < 0.f) return -0.5f * a * std::exp2(10.f * u) * std::sin((u - s) * kTwoPi / p);
  return 0.5f * a * std::exp2(-10.f * u) * std::sin((u - s) * kTwoPi / p) + 1.f;
}

// A triangle wave between 0 and 1 with an odd number of half waves, so it ends on 1. The time
// warp makes the flashes speed up (In), slow down (Out) or both (InOut).
float FlashCurve(int ease, float t, float count, float power) {
  // Rounds up, then forces an odd number of at least 1: 2.2 becomes 3 and 4 becomes 5.
  int n = std::isnan(count) ? Eases::kFlashCount : static_cast<int>(std::ceil(count));
  if (n < 1) n = 1;
  if (n % 2 == 0) ++n;
  float k = (std::isnan(power) || power <= 0.f) ? 2.f : power;
  float w = t;
  switch (static_cast<Ease>(ease)) {
    case Ease::InFlash:
      w = std::pow(t, k);
      break;
    case Ease::OutFlash:
      w = 1.f - std::pow(1.f - t, k);
      break;
    case Ease::InOutFlash:
      w = t < 0.5f ? 0.5f * std::pow(2.f * t, k) : 1.f - 0.5f * std::pow(2.f - 2.f * t, k);
      break;
    default:
      break;
  }
  // The whole part of s selects the half wave and the fraction is the position in it; even ones
  // rise and odd ones fall. With n = 3 and w = 0.4, s is 1.2, so the second, falling wave gives
  // 0.8.
  float s = w * static_cast<float>(n);
  float i = std::floor(s);
  float f = s - i;
  // Rounding in the warp can bring w to 1 and s to n; the result is then pinned to the end value.
  if (i >= static_cast<float>(n)) return 1.f;
  return static_cast<int>(i) % 2 == 0 ? f : 1.f - f;
}

}  // namespace

float Eases::Curve(int ease, float t, float param, float period) {
  if (!(t > 0.f)) return 0.f;  // NaN counts as the start
  // The ends are returned before any formula runs, since some curves only come close to them:
  // InExpo near t = 0 gives about 0.001, not 0.
  if (t >= 1.f) return 1.f;
  if (!IsValid(ease)) ease = static_cast<int>(Ease::Unset);
  switch (static_cast<Ease>(ease)) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.f - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.f);
    case Ease::InQuad:
      return PowIn(t, 2);
    case Ease::Unset:
    // Evaluate answers this ease inline for t between 0 and 1, so the formula here and the one
    // there must stay the same curve.
    case Ease::OutQuad:
      return PowOut(t, 2);
    case Ease::InOutQuad:
      return PowInOut(t, 2);
    case Ease::InCubic:
      return PowIn(t, 3);
    case Ease::OutCubic:
      return PowOut(t, 3);
    case Ease::InOutCubic:
      return PowInOut(t, 3);
    case Ease::InQuart:
      return PowIn(t, 4);
    case Ease::OutQuart:
      return PowOut(t, 4);
    case Ease::InOutQuart:
      return PowInOut(t, 4);
    case Ease::InQuint:
      return PowIn(t, 5);
    case Ease::OutQuint:
      return PowOut(t, 5);
    case Ease::InOutQuint:
      return PowInOut(t, 5);
    case Ease::InExpo:
      return std::exp2(10.f * t - 10.f);
    case Ease::OutExpo:
      return 1.f - std::exp2(-10.f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? 0.5f * std::exp2(20.f * t - 10.f) : 1.f - 0.5f * std::exp2(-20.f * t + 10.f);
    case Ease::InCirc:
      return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
    case Ease::InOutCirc:
      if (t < 0.5f) return 0.5f * (1.f - std::sqrt(1.f - 4.f * t * t));
      return 0.5f * (std::sqrt(1.f - (2.f - 2.f * t) * (2.f - 2.f * t)) + 1.f);
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic: {
      float a = std::isnan(param) ? kElasticAmplitude : param;
      bool inOut = static_cast<Ease>(ease) == Ease::InOutElastic;
      // A period of zero or less would break the division in the elastic helpers, so it falls back
      // to the default like NaN does.
      float p =
          (std::isnan(period) || period <= 0.f) ? (inOut ? kElasticInOutPeriod : kElasticPeriod) : period;
      if (static_cast<Ease>(ease) == Ease::InElastic) return ElasticIn(t, a, p);
      if (static_cast<Ease>(ease) == Ease::OutElastic) return ElasticOut(t, a, p);
      return ElasticInOut(t, a, p);
    }
    case Ease::InBack: {
      float s = std::isnan(param) ? kBackOvershoot : param;
      // Negative while t is below s / (s + 1), about 0.63 with the default overshoot; that is the
      // pull back before the move.
      return t * t * ((s + 1.f) * t - s);
    }
    case Ease::OutBack: {
      float s = std::isnan(param) ? kBackOvershoot : param;
      float u = t - 1.f;
      return u * u * ((s + 1.f) * u + s) + 1.f;
    }
    case Ease::InOutBack: {
      float s = (std::isnan(param) ? kBackOvershoot : param) * 1.525f;
      float u = 2.f * t;
      if (u < 1.f) return 0.5f * (u * u * ((s + 1.f) * u - s));
      // Moves the second half to -1..0, so both halves meet at 0.5 and the curve ends at 1.
      u -= 2.f;
      return 0.5f * (u * u * ((s + 1.f) * u + s) + 2.f);
    }
    case Ease::InBounce:
      return 1.f - BounceOut(1.f - t);
    case Ease::OutBounce:
      return BounceOut(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1.f - BounceOut(1.f - 2.f * t)) : 0.5f * BounceOut(2.f * t - 1.f) + 0.5f;
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      return FlashCurve(ease, t, param, period);
  }
  return PowOut(t, 2);
}

std::string_view Eases::Name(int ease) { return IsValid(ease) ? kNames[ease] : std::string_view(); }

// Linear search that returns the table position, which is the ease number.
int Eases::FromName(std::string_view name) {
  for (int i = 0; i < kCount; ++i)
    if (kNames[i] == name) return i;
  return -1;
}

}  // namespace engine
