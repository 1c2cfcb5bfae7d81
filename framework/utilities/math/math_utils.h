#pragma once

#include <cmath>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "framework/utilities/math/bound2d.h"
#include "framework/utilities/math/weight.h"

namespace framework {

// Random picks, sign tests, circle layouts and small number helpers. Every draw goes through the global
// generator: integer draws exclude the maximum, float draws include both limits.
class MathUtils {
 public:
  static constexpr int digitsValues[] = {1, 4, 5, 9, 10, 40, 50, 90, 100, 400, 500, 900, 1000};
  static constexpr const char* romanDigits[] = {"I",  "IV", "V",  "IX", "X",  "XL", "L",
                                                "XC", "C",  "CD", "D",  "CM", "M"};

  // `amount` distinct numbers of min..max (both included) in random order, one draw each; empty when
  // amount <= 0 or more than the range holds. Memory follows amount, not the width of the range.
  static std::vector<int> RandomDistinctNumber(int min, int max, int amount);
  // Fills resultArray with distinct entries of domainArray by the same partial shuffle, reordering
  // domainArray in place. A result longer than the domain is refused with an error and left as it is.
  static std::span<int> RandomDistinctNumberNonAlloc(std::span<int> domainArray, std::span<int> resultArray);
  // subLength distinct positions (not values) of arr.
  static std::vector<int> RandomSubIntArray(std::span<const int> arr, int subLength);
  // `amount` distinct entries; empty when amount <= 0 or more than there are.
  template <typename T>
  static std::vector<T> RandomSubComponentArray(const std::vector<T>& components, int amount) {
    std::vector<T> picked;
    if (amount <= 0 || static_cast<size_t>(amount) > components.size()) return picked;
    for (int index : RandomDistinctNumber(0, static_cast<int>(components.size()) - 1, amount))
      picked.push_back(components[static_cast<size_t>(index)]);
    return picked;
  }

  static int RandomSign(float chancePositive) { return engine::Random::value() <= chancePositive ? 1 : -1; }
  static float RandomSignFloat(float chancePositive) {
    return engine::Random::value() <= chancePositive ? 1.0f : -1.0f;
  }
  static bool RandomBoolean(float trueChance) { return engine::Random::value() <= trueChance; }
  static bool RandomBoolean() { return engine::Random::value() <= 0.5f; }

  // Ten slots; entry i claims the next ceil(entry x 10) of them. Claims past the tenth slot are dropped
  // with an error.
  static std::vector<int> GetChanceArray(std::span<const float> chanceArray);

  // A weighted index: r = uniform(0, sum of all weights); entries of weight <= 0 are skipped; a boundary
  // belongs to the earlier entry; index 0 when no weight is positive.
  template <typename N>
  requires std::is_arithmetic_v<N>
  static int RandomIndexWeighted(const std::vector<N>& chances) {
    return WeightedIndex(
        chances.size(), [&](size_t i) { return static_cast<float>(chances[i]); }, false);
  }
  // Over the Weight() of IWeightable items, held as objects, pointers or shared pointers.
  template <typename R>
  static int RandomWeighted(const R& weightables) {
    const size_t n = std::size(weightables);
    return WeightedIndex(
        n, [&](size_t i) { return WeightOf(std::data(weightables)[i]); }, false);
  }
  // The weight at the weighted index; an empty list logs an error and gives 0.
  template <typename N>
  requires std::is_arithmetic_v<N>
  static N RandomWeightedValue(const std::vector<N>& weightables) {
    if (weightables.empty()) {
      engine::Log::Error("RandomWeightedValue: the list of weights is empty");
      return N{};
    }
    return weightables[static_cast<size_t>(RandomIndexWeighted(weightables))];
  }
  // A value between Min and Max of the entry picked by weight (only positive weights count in the total);
  // an empty list logs an error and gives 0.
  static float RandomWeightedRange(std::span<const WeightDistribution> distribution);

  // Null (and no draw) for an empty array.
  template <typename T>
  static T* GetRandomArrayElement(std::span<T* const> array) {
    if (array.empty()) {
      engine::Log::Error("GetRandomArrayElement: the array is empty");
      return nullptr;
    }
    return array[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(array.size())))];
  }
  template <typename T>
  static T* GetRandomArrayElement(const std::vector<T*>& array) {
    return GetRandomArrayElement(std::span<T* const>(array));
  }

  // x drawn first; z is 0.
  static engine::Vector3 RandomPointInBound2D(const framework::Bound2D& bound);
  static engine::Vector3 RandomPointInBound2D(const framework::Bound2D& bound, float offsetXLow,
                                              float offsetXHigh, float offsetYLow, float offsetYHigh);
  static engine::Vector2 RandomInsideCircle(const engine::Vector2& center, float radius) {
    return RandomInsideCircle(center, 0.01f, radius);
  }
  // The radius is uniform, not the area: points crowd towards the inner edge.
  static engine::Vector2 RandomInsideCircle(const engine::Vector2& center, float innerRadius,
                                            float outerRadius);
  // min + k x step for a random k, max included when it falls on a step. min > max logs
  // "Min cannot be greater than max"; a step that is not positive, or too fine for the range, logs an
  // error too; both give min.
  static float RandomStep(float min, float max, float step);
  // True when an integer roll of min..max (max excluded) falls below value: RollChance(30, 0, 100) is a
  // 30 % chance.
  static bool RollChance(int value, int min, int max);
  // True when a float roll between min and max (both included) is at most value.
  static bool RollSuccessChance(float value, float min, float max);

  // vec with x and y clamped to the bound moved by the offsets; z unchanged.
  static engine::Vector3 Bound2D(const engine::Vector3& vec, const framework::Bound2D& bound,
                                 float offsetXLow, float offsetXHigh, float offsetYLow, float offsetYHigh);

  static bool IsNegativeSign(float a) { return a < 0; }
  static bool IsPositiveSign(float a) { return a > 0; }
  // A zero shares the sign of anything.
  static bool IsSameSign(float a, float b) { return a * b >= 0; }
  static bool IsSameSignPositive(float a, float b) { return a >= 0 && b >= 0; }
  static bool IsSameSignNegative(float a, float b) { return a < 0 && b < 0; }

  // v rotated by angle degrees about axis.
  static engine::Vector3 AddNoiseDirectionVector(const engine::Vector3& v, const engine::Vector3& axis,
                                                 float angle);

  // Greedy: 1994 is "MCMXCIV"; 0 and below give ""; 4000 and above repeat "M".
  static std::string ToRomanNumber(int number);

  // `length` points evenly round the circle from angle 0, in the plane of the centre's z. A negative
  // length logs an error and gives none.
  static std::vector<engine::Vector3> GetPositionsInCircle(const engine::Vector3& center, float radius,
                                                           int length);

  // Euclid with the truncating remainder, so the sign follows the inputs (GCD(4, -6) is -2).
  static int GreatestCommonDivisor(int a, int b);
  static int GCD(int a, int b) { return GreatestCommonDivisor(a, b); }

  // Rounds up to a multiple of 10^rightDecimalPoints: RoundUp(123, 1) is 130, RoundUp(-15, 1) is -10.
  // Powers outside 0..9 and results outside the int range are refused with an error.
  static int RoundUp(float value, int rightDecimalPoints);
  // 0 below 1 in size; otherwise the digits of the whole part. Not-a-number and infinities give 0.
  static int GetNumberOfDigits(float d);

 private:
  template <typename W>
  static float WeightOf(const W& item) {
    if constexpr (requires { item.Weight(); })
      return item.Weight();
    else
      return item->Weight();
  }
  template <typename Weight>
  static int WeightedIndex(size_t count, const Weight& weightAt, bool positiveTotal) {
    float total = 0.0f;
    for (size_t i = 0; i < count; ++i) {
      const float w = weightAt(i);
      if (!positiveTotal || w > 0.0f) total += w;
    }
    const float r = engine::Random::Range(0.0f, total);
    float acc = 0.0f;
    int lastPositive = -1;
    for (size_t i = 0; i < count; ++i) {
      const float w = weightAt(i);
      if (!(w > 0.0f)) continue;
      if (acc <= r && r <= acc + w) return static_cast<int>(i);
      acc += w;
      lastPositive = static_cast<int>(i);
    }
    // Only rounding of the running sum can carry r past the last entry; it still belongs to it.
    if (lastPositive >= 0 && r > acc) return lastPositive;
    return 0;
  }
};

}  // namespace framework
