/*
 * Rounds by scaling, rounding to a whole number and scaling back.
 */
#include "framework/utilities/math/rounding.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace framework {

double RoundDigits(double value, int digits, MidpointRounding mode) {
  if (digits < 0 || digits > 15)
    throw std::out_of_range("RoundDigits: digits must be 0 to 15, not " + std::to_string(digits));
  constexpr double kRoundLimit = 1e16;
  // The negated test also returns NaN and infinities unchanged.
  if (!(std::fabs(value) < kRoundLimit)) return value;
  const double power = std::pow(10.0, digits);
  value *= power;
  if (mode == MidpointRounding::ToEven) {
    // Under the default floating-point rounding mode ties go to the even neighbour: 2.5 becomes 2.
    value = std::nearbyint(value);
  } else {
    double whole;
    const double fraction = std::modf(value, &whole);
    // The fraction carries the value's sign, so -2.5 becomes -3.
    if (std::fabs(fraction) >= 0.5) whole += fraction < 0 ? -1.0 : 1.0;
    value = whole;
  }
  return value / power;
}

}  // namespace framework
