/*
 * Draws random points within a flat bound and rounds vectors component by component. Both rounding
 * overloads check the digit count once before touching a component, so a wrong count logs a single
 * error per call and leaves the vector whole.
 */
#include "framework/utilities/extensions/vector3_extension.h"

#include <string>

#include "engine/log/log.h"
#include "engine/math/random.h"

namespace framework {

namespace {

bool DigitsValid(int digit) {
  if (digit >= 0 && digit <= 15) return true;
  engine::Log::Error("Vector3Extension.Round: digit must be 0 to 15, not " + std::to_string(digit));
  return false;
}

// The rounded value is narrowed back to float, so the result is the nearest float to the decimal
// and not always the exact decimal.
float RoundComponent(float v, int digit, MidpointRounding rounding) {
  return static_cast<float>(RoundDigits(v, digit, rounding));
}

}  // namespace

engine::Vector3 Vector3Extension::RandomInBound2D(const engine::Vector3& v, const Bound2D& bound) {
  // The separate statements fix the order of the two draws; swapping them would change the points
  // obtained from a given random sequence.
  const float x = engine::Random::Range(bound.XLow, bound.XHigh);
  const float y = engine::Random::Range(bound.YLow, bound.YHigh);
  return {x, y, v.z};
}

engine::Vector3 Vector3Extension::Round(const engine::Vector3& v, int digit, MidpointRounding rounding) {
  if (!DigitsValid(digit)) return v;
  return {RoundComponent(v.x, digit, rounding), RoundComponent(v.y, digit, rounding),
          RoundComponent(v.z, digit, rounding)};
}

engine::Vector2 Vector3Extension::Round(const engine::Vector2& v, int digit, MidpointRounding rounding) {
  if (!DigitsValid(digit)) return v;
  return {RoundComponent(v.x, digit, rounding), RoundComponent(v.y, digit, rounding)};
}

}  // namespace framework
