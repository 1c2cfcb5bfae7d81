/*
 * Implements the scalar helpers that are too long for the header: list minimum and maximum, damped
 * following, rounding and powers of two. The integer roundings work in double and pass through one
 * saturating cast. The damping functions keep no state; the caller holds the velocity and passes
 * it back each frame.
 */
#include "engine/math/mathf.h"

#include <climits>

namespace engine {

namespace {

template <typename T>
T MinOf(std::initializer_list<T> values) {
  if (values.size() == 0) return T{};
  T m = *values.begin();
  for (T v : values) m = v < m ? v : m;
  return m;
}

template <typename T>
T MaxOf(std::initializer_list<T> values) {
  if (values.size() == 0) return T{};
  T m = *values.begin();
  for (T v : values) m = v > m ? v : m;
  return m;
}

int SaturatingToInt(double d) {
  if (std::isnan(d)) return 0;
  // The limits are checked first because casting an out-of-range double to int is undefined.
  if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(d);
}

double RoundHalfEven(double d) {
  double r = std::round(d);  // half away from zero
  // An exact tie is redone at half scale: 2.5 becomes 2 * round(1.25) = 2, and 3.5 becomes 2 *
  // round(1.75) = 4.
  if (std::fabs(d - std::trunc(d)) == 0.5) r = 2.0 * std::round(d / 2.0);
  return r;
}

}  // namespace

float Mathf::Min(std::initializer_list<float> values) { return MinOf(values); }
float Mathf::Max(std::initializer_list<float> values) { return MaxOf(values); }
int Mathf::Min(std::initializer_list<int> values) { return MinOf(values); }
int Mathf::Max(std::initializer_list<int> values) { return MaxOf(values); }

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  // Without this guard a paused frame at the target would compute 0/0 into the velocity.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Padé-style approximation of exp(-x), good for the step sizes of a frame.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  // Limits the remaining distance, and through it the speed; target is moved to match, so the real
  // one is kept in originalTo.
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Both sides true means the step went past a target that lies above; it then lands on the target
  // and stops.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    currentVelocity = 0.0f;
  }
  return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
  // Moves target to its nearest equivalent: 350 to 10 becomes 350 to 370. The result is not
  // wrapped back into 0..360.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::Round(float f) { return static_cast<float>(RoundHalfEven(f)); }
int Mathf::RoundToInt(float f) { return SaturatingToInt(RoundHalfEven(f)); }
int Mathf::FloorToInt(float f) { return SaturatingToInt(std::floor(static_cast<double>(f))); }
int Mathf::CeilToInt(float f) { return SaturatingToInt(std::ceil(static_cast<double>(f))); }

int Mathf::NextPowerOfTwo(int value) {
  if (value <= 1) return 1;
  // Subtracting 1 first keeps exact powers unchanged. The shifts then fill every bit below the
  // highest: 5 gives 4, then 7, then 8.
  unsigned v = static_cast<unsigned>(value) - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return v >= static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(v + 1);
}

}  // namespace engine
