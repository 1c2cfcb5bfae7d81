/*
 * Implements the random picks and number helpers on top of the engine's random generator. The
 * distinct picks share one idea: draw a position from a shrinking range, then swap the last entry
 * of that range into the hole. Weighted ranges go through the header's WeightedIndex before
 * drawing a value. Refused input mostly logs an error and returns a harmless fallback such as an
 * empty list, 0 or min, so callers get a result either way.
 */
#include "framework/utilities/math/math_utils.h"

#include <cstdint>
#include <limits>
#include <unordered_map>

#include "engine/math/quaternion.h"

namespace framework {

std::vector<int> MathUtils::RandomDistinctNumber(int min, int max, int amount) {
  // Widened before subtracting, since the full int range holds 2^32 numbers. A max below min gives
  // n <= 0, which the next test turns into an empty result.
  const int64_t n = static_cast<int64_t>(max) - min + 1;
  if (amount <= 0 || amount > n) return {};
  // Positions and the limits of the draw are ints, so the count has to fit one too.
  if (n > std::numeric_limits<int>::max()) {
    engine::Log::Error("RandomDistinctNumber: the range " + std::to_string(min) + " to " +
                       std::to_string(max) + " is too wide to draw from");
    return {};
  }
  // The partial shuffle from the end of the domain, with the domain kept sparse: only swapped
  // positions are stored, every other position k still holds min + k.
  std::unordered_map<int, int> moved;
  const auto at = [&](int k) {
    const auto it = moved.find(k);
    return it == moved.end() ? min + k : it->second;
  };
  std::vector<int> result(static_cast<size_t>(amount));
  const int count = static_cast<int>(n);
  // With 1 to 5 and two draws: k = 1 picks 2, position 1 then holds 5 and position 4 holds 2. The
  // second draw covers positions 0 to 3, so 2 cannot come again, while k = 1 would now give 5.
  for (int i = 0; i < amount; ++i) {
    const int k = engine::Random::Range(0, count - i);
    const int last = count - i - 1;
    const int picked = at(k);
    result[static_cast<size_t>(i)] = picked;
    // The picked value was saved first because this overwrites position k. When k equals last,
    // both writes store the same value.
    moved[k] = at(last);
    moved[last] = picked;
  }
  return result;
}

std::span<int> MathUtils::RandomDistinctNumberNonAlloc(std::span<int> domainArray,
                                                       std::span<int> resultArray) {
  if (resultArray.size() > domainArray.size()) {
    engine::Log::Error("RandomDistinctNumberNonAlloc: the result array is longer than the domain array");
    return resultArray;
  }
  const int n = static_cast<int>(domainArray.size());
  for (int i = 0; i < static_cast<int>(resultArray.size()); ++i) {
    const auto k = static_cast<size_t>(engine::Random::Range(0, n - i));
    const auto last = static_cast<size_t>(n - i - 1);
    resultArray[static_cast<size_t>(i)] = domainArray[k];
    // Moves the picked entry behind the range of later draws. The domain stays a permutation of
    // itself, so it can be reused without refilling. Entries are distinct by position; equal
    // values in the domain can both be picked.
    std::swap(domainArray[k], domainArray[last]);
  }
  return resultArray;
}

std::vector<int> MathUtils::RandomSubIntArray(std::span<const int> arr, int subLength) {
  // Only the size of arr matters. An empty arr gives the range 0 to -1, which holds nothing, so
  // the result is empty.
  return RandomDistinctNumber(0, static_cast<int>(arr.size()) - 1, subLength);
}

std::vector<int> MathUtils::GetChanceArray(std::span<const float> chanceArray) {
  std::vector<int> slots(10, 0);
  size_t next = 0;
  bool overflow = false;
  for (size_t i = 0; i < chanceArray.size(); ++i) {
    // The comparison is in float, so a fraction claims a whole slot: 0.25 runs for k = 0, 1, 2.
    // Chances {0.25, 0.5} fill three slots with 0 and five with 1; the two unclaimed slots keep
    // their initial 0 and so count for entry 0 as well.
    for (int k = 0; k < chanceArray[i] * 10; ++k) {
      if (next >= slots.size()) {
        overflow = true;
        break;
      }
      slots[next++] = static_cast<int>(i);
    }
  }
  if (overflow) engine::Log::Error("GetChanceArray: the chances claim more than 10 slots");
  return slots;
}

float MathUtils::RandomWeightedRange(std::span<const WeightDistribution> distribution) {
  if (distribution.empty()) {
    engine::Log::Error("RandomWeightedRange: the distribution is empty");
    return 0.0f;
  }
  // The last argument leaves negative weights out of the total, so they cannot narrow the draw. If
  // no weight is positive, index 0 comes back and the first entry's range is used.
  const int index = WeightedIndex(
      distribution.size(), [&](size_t i) { return distribution[i].Weight(); }, true);
  const WeightDistribution& picked = distribution[static_cast<size_t>(index)];
  return engine::Random::Range(picked.Min(), picked.Max());
}

engine::Vector3 MathUtils::RandomPointInBound2D(const framework::Bound2D& bound) {
  return RandomPointInBound2D(bound, 0, 0, 0, 0);
}

engine::Vector3 MathUtils::RandomPointInBound2D(const framework::Bound2D& bound, float offsetXLow,
                                                float offsetXHigh, float offsetYLow, float offsetYHigh) {
  // Offsets are added to the edges, so shrinking needs a positive low and a negative high offset:
  // edges 0 and 10 with 1 and -1 draw from 1 to 9.
  const float x = engine::Random::Range(bound.XLow + offsetXLow, bound.XHigh + offsetXHigh);
  const float y = engine::Random::Range(bound.YLow + offsetYLow, bound.YHigh + offsetYHigh);
  return {x, y, 0.0f};
}

engine::Vector2 MathUtils::RandomInsideCircle(const engine::Vector2& center, float innerRadius,
                                              float outerRadius) {
  // An inner radius under 0.01, negative ones included, is raised to 0.01, which keeps points off
  // the exact centre.
  const float r = engine::Random::Range(innerRadius > 0.01f ? innerRadius : 0.01f, outerRadius);
  const float theta = engine::Random::value() * 2.0f * 3.1415927f;
  return {center.x + r * std::cos(theta), center.y + r * std::sin(theta)};
}

float MathUtils::RandomStep(float min, float max, float step) {
  if (min > max) {
    engine::Log::Error("Min cannot be greater than max");
    return min;
  }
  // Written as a negation so that a NaN step is refused too.
  if (!(step > 0.0f)) {
    engine::Log::Error("RandomStep: step must be greater than 0");
    return min;
  }
  const double steps = std::floor(static_cast<double>((max - min) / step));
  // Also catches NaN, and keeps both the cast and the + 1 below within int.
  if (!(steps < std::numeric_limits<int>::max())) {
    engine::Log::Error("RandomStep: step is too small for the range");
    return min;
  }
  // One more than the number of whole steps, because the integer draw excludes its maximum: 0 to 1
  // by 0.25 has 4 steps and 5 possible results.
  const int n = static_cast<int>(steps) + 1;
  return min + static_cast<float>(engine::Random::Range(0, n)) * step;
}

bool MathUtils::RollChance(int value, int min, int max) { return engine::Random::Range(min, max) < value; }

bool MathUtils::RollSuccessChance(float value, float min, float max) {
  return engine::Random::Range(min, max) <= value;
}

engine::Vector3 MathUtils::Bound2D(const engine::Vector3& vec, const framework::Bound2D& bound,
                                   float offsetXLow, float offsetXHigh, float offsetYLow, float offsetYHigh) {
  const auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
  return {clamp(vec.x, bound.XLow + offsetXLow, bound.XHigh + offsetXHigh),
          clamp(vec.y, bound.YLow + offsetYLow, bound.YHigh + offsetYHigh), vec.z};
}

engine::Vector3 MathUtils::AddNoiseDirectionVector(const engine::Vector3& v, const engine::Vector3& axis,
                                                   float angle) {
  return engine::Quaternion::AngleAxis(angle, axis) * v;
}

std::string MathUtils::ToRomanNumber(int number) {
  std::string roman;
  // The index moves down only when the digit no longer fits, so a digit can repeat. 14 takes "X",
  // leaving 4, then "IV", leaving 0. The smallest digit is 1, so the loop ends before the index
  // can pass below 0.
  for (int i = static_cast<int>(std::size(digitsValues)) - 1; number > 0;) {
    if (digitsValues[i] <= number) {
      roman += romanDigits[i];
      number -= digitsValues[i];
    } else {
      --i;
    }
  }
  return roman;
}

std::vector<engine::Vector3> MathUtils::GetPositionsInCircle(const engine::Vector3& center, float radius,
                                                             int length) {
  if (length < 0) {
    engine::Log::Error("GetPositionsInCircle: length " + std::to_string(length) + " is negative");
    return {};
  }
  std::vector<engine::Vector3> points(static_cast<size_t>(length));
  // For length 0 this is a float division by zero, but the loop does not run and the result is
  // empty.
  const float stepDegrees = 360.0f / static_cast<float>(length);
  for (int i = 0; i < length; ++i) {
    const float theta = stepDegrees * static_cast<float>(i) * 0.017453292f;
    points[static_cast<size_t>(i)] = {center.x + std::cos(theta) * radius,
                                      center.y + std::sin(theta) * radius, center.z};
  }
  return points;
}

int MathUtils::GreatestCommonDivisor(int a, int b) {
  // Wide, so INT_MIN % -1 cannot trap.
  int64_t x = a, y = b;
  // For 4 and -6 the pair goes (4, -6), (-6, 4), (4, -2), (-2, 0), giving -2. Two zeros give 0.
  while (y != 0) {
    const int64_t r = x % y;
    x = y;
    y = r;
  }
  if (x > std::numeric_limits<int>::max()) {
    engine::Log::Error("GreatestCommonDivisor: the result does not fit an int");
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(x);
}

int MathUtils::RoundUp(float value, int rightDecimalPoints) {
  // 10^9 is the largest power of ten an int can hold.
  if (rightDecimalPoints < 0 || rightDecimalPoints > 9) {
    engine::Log::Error("RoundUp: rightDecimalPoints must be 0 to 9, not " +
                       std::to_string(rightDecimalPoints));
    return 0;
  }
  const int f = static_cast<int>(std::pow(10.0f, static_cast<float>(rightDecimalPoints)));
  const double result = std::ceil(static_cast<double>(value / static_cast<float>(f))) * f;
  // Tested as a double before the cast, since converting an out-of-range value or NaN to int is
  // undefined.
  if (!(result >= std::numeric_limits<int>::min() && result <= std::numeric_limits<int>::max())) {
    engine::Log::Error("RoundUp: the result does not fit an int");
    return 0;
  }
  return static_cast<int>(result);
}

int MathUtils::GetNumberOfDigits(float d) {
  const float a = std::fabs(d);
  if (!std::isfinite(a) || a < 1.0f) return 0;
  // 999 has a logarithm just under 3, so adding 1 and truncating gives 3; 1000 gives 4.
  return static_cast<int>(std::log10(static_cast<double>(a)) + 1.0);
}

}  // namespace framework
