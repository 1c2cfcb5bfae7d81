#pragma once

#include <string_view>

namespace framework {

// Anything a weighted pick can choose between.
class IWeightable {
 public:
  virtual ~IWeightable() = default;
  virtual float Weight() const = 0;
};

// A weighted range of values: a pick chooses an entry by weight, then a value between Min and Max.
class WeightDistribution {
 public:
  WeightDistribution(float from, float to, float weight) : _min(from), _max(to), _weight(weight) {}
  // "(min; max; weight)": brackets and blanks are dropped, pieces split at ';'. A piece that is not a
  // number stays 0; fewer than three pieces log an error naming the text, and the missing ones stay 0.
  explicit WeightDistribution(std::string_view value);

  float Min() const { return _min; }
  float Max() const { return _max; }
  float Weight() const { return _weight; }
  void SetWeight(float weight) { _weight = weight; }

 private:
  float _min = 0.0f;
  float _max = 0.0f;
  float _weight = 0.0f;
};

}  // namespace framework
