#pragma once

namespace framework {

enum class MidpointRounding { ToEven = 0, AwayFromZero = 1 };

// Rounds to `digits` decimal places (0..15) the way the number texts of the game expect: the value is
// scaled by 10^digits, rounded to a whole number by `mode`, and scaled back. Values too large to carry
// a fraction come back unchanged. Digits outside 0..15 throw std::out_of_range.
double RoundDigits(double value, int digits, MidpointRounding mode = MidpointRounding::ToEven);

}  // namespace framework
