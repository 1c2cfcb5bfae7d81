/*
 * Checks number helpers that mix random picks with plain arithmetic, plus rectangles, weighted
 * ranges and text formulas. Random results are tested in three ways: by bounds over many rounds,
 * by inputs that leave one possible outcome, and by replaying the generator from a saved state or
 * seed. Invalid input mostly yields a fallback value and a logged error, so the tests also count
 * the errors in the fixture's log. Those counts add up over a test until the log is cleared, which
 * makes the order of the calls matter.
 */
#include "framework/utilities/math/math_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include "engine/math/random.h"
#include "engine/testing/world_test.h"
#include "framework/utilities/math/bound2d.h"
#include "framework/utilities/math/formula.h"
#include "framework/utilities/math/weight.h"

namespace framework {
namespace {

using engine::Random;
using engine::Vector2;
using engine::Vector3;

class MathUtilsTest : public engine::testing::WorldTest {};

TEST_F(MathUtilsTest, DistinctNumbersCoverTheRangeOnce) {
  for (int round = 0; round < 20; ++round) {
    const uint64_t before = Random::DrawCount();
    // Asking for 5 numbers out of the 5 in 3 to 7 leaves one possible set, so sorting makes the
    // result exact whatever was drawn.
    std::vector<int> picked = MathUtils::RandomDistinctNumber(3, 7, 5);
    EXPECT_EQ(Random::DrawCount() - before, 5u);
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, (std::vector<int>{3, 4, 5, 6, 7}));
  }
  // More numbers than the range holds, an amount of zero and a reversed range give an empty
  // result. None of them logs: the count of one further down belongs to the range that is too
  // wide.
  EXPECT_TRUE(MathUtils::RandomDistinctNumber(3, 7, 6).empty());
  EXPECT_TRUE(MathUtils::RandomDistinctNumber(3, 7, 0).empty());
  EXPECT_TRUE(MathUtils::RandomDistinctNumber(7, 3, 1).empty());

  // A range of billions costs what the amount costs.
  const std::vector<int> wide = MathUtils::RandomDistinctNumber(-1000000000, 1000000000, 3);
  ASSERT_EQ(wide.size(), 3u);
  EXPECT_EQ(std::set<int>(wide.begin(), wide.end()).size(), 3u);
  // This span is 4,000,000,000, above the largest int of 2,147,483,647; the accepted one above
  // spans 2,000,000,000.
  EXPECT_TRUE(MathUtils::RandomDistinctNumber(-2000000000, 2000000000, 3).empty());  // wider than a draw
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
  log->Clear();

  // The same draws as the in-place partial shuffle of a real domain.
  Random::InitState(77);
  const std::vector<int> sparse = MathUtils::RandomDistinctNumber(10, 19, 4);
  Random::InitState(77);
  std::vector<int> domain = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  std::vector<int> result(4);
  // The length of result sets the amount. The same seed must give the same four numbers in the
  // same order, so the version without a real domain has to draw and swap alike.
  MathUtils::RandomDistinctNumberNonAlloc(domain, result);
  EXPECT_EQ(sparse, result);

  std::vector<int> small = {1, 2};
  std::vector<int> tooLong(3, -1);
  // Three results cannot come from two values, so the buffer keeps its -1 entries and one error is
  // logged.
  MathUtils::RandomDistinctNumberNonAlloc(small, tooLong);
  EXPECT_EQ(tooLong, std::vector<int>(3, -1));
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);

  const std::vector<const char*> names = {"a", "b", "c"};
  EXPECT_TRUE(MathUtils::RandomSubComponentArray(names, 4).empty());
  EXPECT_EQ(MathUtils::RandomSubComponentArray(names, 3).size(), 3u);
}

TEST_F(MathUtilsTest, WeightedPicksSkipEmptyWeightsAndFavourTheEarlierEntry) {
  struct Case {
    std::vector<float> weights;
    std::set<int> allowed;
  };
  // Zero and negative weights count as nothing: {2, -1, 3} can give index 0 or 2. When no weight
  // is positive the answer is index 0.
  const Case cases[] = {
      {{0, 0, 5}, {2}}, {{0, 0}, {0}}, {{2, -1, 3}, {0, 2}}, {{1}, {0}}, {{-1, -2}, {0}},
  };
  for (const Case& c : cases)
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(c.allowed.count(MathUtils::RandomIndexWeighted(c.weights)));

  // [2, -1, 3]: one uniform draw over [0, 4]; up to 2 is the first entry, above it the third.
  for (int i = 0; i < 50; ++i) {
    // Draws ahead and puts the state back, so the helper receives the same number and its choice
    // can be predicted. A draw of 3 is above 2 and gives index 2.
    const Random::State state = Random::state();
    const float r = Random::Range(0.0f, 4.0f);
    Random::SetState(state);
    EXPECT_EQ(MathUtils::RandomIndexWeighted(std::vector<float>{2, -1, 3}), r <= 2 ? 0 : 2) << r;
  }
  // Here the values are their own weights and the chosen value comes back, not its index. An empty
  // list gives 0.
  EXPECT_EQ(MathUtils::RandomWeightedValue(std::vector<int>{0, 7, 0}), 7);
  EXPECT_EQ(MathUtils::RandomWeightedValue(std::vector<int>{}), 0);

  struct Item : IWeightable {
    float w;
    explicit Item(float weight) : w(weight) {}
    float Weight() const override { return w; }
  };
  const std::vector<Item> items = {Item(0), Item(1)};
  // Weighted objects give an index, whether the list holds the objects or, as below, pointers to
  // them.
  EXPECT_EQ(MathUtils::RandomWeighted(items), 1);
  const Item a(0), b(0), c(3);
  const IWeightable* pointers[] = {&a, &b, &c};
  EXPECT_EQ(MathUtils::RandomWeighted(pointers), 2);

  const std::vector<WeightDistribution> ranges = {{0, 1, 1}, {10, 11, 1}, {20, 21, -5}, {30, 31, 1}};
  std::set<int> hit;
  for (int i = 0; i < 200; ++i) {
    const float v = MathUtils::RandomWeightedRange(ranges);
    // The ranges lie in separate tens, so dividing by 10 tells which one was used: 30.4 gives 3.
    // Range 2 has a negative weight and must not appear.
    hit.insert(static_cast<int>(v) / 10);
    EXPECT_NE(static_cast<int>(v) / 10, 2);
  }
  EXPECT_EQ(hit, (std::set<int>{0, 1, 3}));
  EXPECT_EQ(MathUtils::RandomWeightedRange({}), 0.0f);
}

TEST_F(MathUtilsTest, ChanceArraysAndSmallPicks) {
  // The chances fill ten slots with indexes. 0.25 is 2.5 slots and takes three, 0.5 takes five,
  // and the two left over are 0.
  EXPECT_EQ(MathUtils::GetChanceArray(std::vector<float>{0.25f, 0.5f}),
            (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(MathUtils::GetChanceArray(std::vector<float>{}), std::vector<int>(10, 0));
  // Two chances of 0.6 want twelve slots: the first gets its six, the second the four that remain.
  EXPECT_EQ(MathUtils::GetChanceArray(std::vector<float>{0.6f, 0.6f}),
            (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);

  int one = 1, two = 2;
  EXPECT_EQ(MathUtils::GetRandomArrayElement(std::vector<int*>{&one}), &one);
  for (int i = 0; i < 10; ++i) {
    int* p = MathUtils::GetRandomArrayElement(std::vector<int*>{&one, &two});
    EXPECT_TRUE(p == &one || p == &two);
  }
  EXPECT_EQ(MathUtils::GetRandomArrayElement(std::vector<int*>{}), nullptr);

  // Quarters are exact in binary floating point, so the results can be compared as a set. Both
  // ends can be drawn.
  const std::set<float> steps = {1, 1.25f, 1.5f, 1.75f, 2};
  std::set<float> seen;
  for (int i = 0; i < 200; ++i) seen.insert(MathUtils::RandomStep(1, 2, 0.25f));
  EXPECT_EQ(seen, steps);
  log->Clear();
  // Each bad request returns the minimum and logs an error: a reversed range, a step of zero, and
  // a step so small that 3e38 / 1e-30 overflows a float.
  EXPECT_EQ(MathUtils::RandomStep(3, 2, 0.25f), 3);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Min cannot be greater than max"));
  EXPECT_EQ(MathUtils::RandomStep(1, 2, 0), 1);
  EXPECT_EQ(MathUtils::RandomStep(0, 3e38f, 1e-30f), 0);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 3);

  // These arguments sit at the ends of their ranges, so the outcome does not depend on the draw.
  EXPECT_TRUE(MathUtils::RandomBoolean(1.0f));
  EXPECT_EQ(MathUtils::RandomSign(1.0f), 1);
  EXPECT_EQ(MathUtils::RandomSignFloat(-1.0f), -1.0f);
  EXPECT_TRUE(MathUtils::RollChance(1, 0, 1));
  EXPECT_FALSE(MathUtils::RollChance(0, 0, 100));
  EXPECT_TRUE(MathUtils::RollSuccessChance(5, 0, 5));
}

TEST_F(MathUtilsTest, PointsInRectanglesAndRings) {
  // The order is min x, max x, min y, max y.
  const Bound2D bound(-2, 2, 1, 3);
  for (int i = 0; i < 100; ++i) {
    const Vector3 p = MathUtils::RandomPointInBound2D(bound);
    EXPECT_TRUE(bound.Contains(p));
    EXPECT_EQ(p.z, 0);
    // The four offsets follow the order of the bound and are added to its sides: x runs from -2 +
    // 1 to 2, y from 1 to 3 - 1.
    const Vector3 q = MathUtils::RandomPointInBound2D(bound, 1, 0, 0, -1);
    EXPECT_TRUE(q.x >= -1 && q.x <= 2 && q.y >= 1 && q.y <= 2);
    const Vector2 c = MathUtils::RandomInsideCircle(Vector2(5, 5), 1, 2);
    const float d = (c - Vector2(5, 5)).magnitude();
    // The tolerance absorbs rounding in the sum and the square root.
    EXPECT_TRUE(d >= 1 - 1e-5f && d <= 2 + 1e-5f) << d;
    // Without an inner radius the point still stays 0.01 away from the centre.
    const float e = (MathUtils::RandomInsideCircle(Vector2(0, 0), 0.5f) - Vector2(0, 0)).magnitude();
    EXPECT_TRUE(e >= 0.01f - 1e-6f && e <= 0.5f + 1e-6f);
  }
  // The edges belong to the rectangle and z plays no part.
  EXPECT_TRUE(bound.Contains(Vector3(-2, 3, 99)));
  EXPECT_FALSE(bound.Contains(Vector3(-2.01f, 3, 0)));
  EXPECT_FLOAT_EQ(bound.Width(), 4);
  EXPECT_FLOAT_EQ(bound.Center().y, 2);

  // The offsets move the limits to max x 2 - 1 = 1 and min y 1 + 0.5 = 1.5; x and y are clamped to
  // these and z passes through.
  const Vector3 clamped = MathUtils::Bound2D(Vector3(10, -10, 4), bound, 0, -1, 0.5f, 0);
  EXPECT_EQ(clamped, Vector3(1, 1.5f, 4));

  // Four points are 90 degrees apart, starting on the positive x side and going counter-clockwise
  // at the centre's z.
  const std::vector<Vector3> ring = MathUtils::GetPositionsInCircle(Vector3(0, 0, 2), 1, 4);
  const Vector3 expected[] = {{1, 0, 2}, {0, 1, 2}, {-1, 0, 2}, {0, -1, 2}};
  ASSERT_EQ(ring.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(ring[i].x, expected[i].x, 1e-5f);
    EXPECT_NEAR(ring[i].y, expected[i].y, 1e-5f);
    EXPECT_EQ(ring[i].z, 2);
  }
  EXPECT_TRUE(MathUtils::GetPositionsInCircle(Vector3(), 1, 0).empty());
  EXPECT_TRUE(MathUtils::GetPositionsInCircle(Vector3(), 1, -2).empty());

  const Vector3 turned = MathUtils::AddNoiseDirectionVector(Vector3(1, 0, 0), Vector3(0, 0, 1), 90);
  EXPECT_NEAR(turned.x, 0, 1e-5f);
  EXPECT_NEAR(turned.y, 1, 1e-5f);
}

TEST_F(MathUtilsTest, NumberHelpers) {
  struct RomanCase {
    int n;
    const char* roman;
  };
  // Zero and negatives have no numeral and give empty text. Above 3999 the M simply repeats, so
  // 4001 is MMMMI.
  for (const RomanCase& c : {RomanCase{1994, "MCMXCIV"}, RomanCase{0, ""}, RomanCase{-5, ""},
                             RomanCase{4, "IV"}, RomanCase{4001, "MMMMI"}, RomanCase{3999, "MMMCMXCIX"}})
    EXPECT_EQ(MathUtils::ToRomanNumber(c.n), c.roman);

  struct IntCase {
    int got, expected;
  };
  // GCD may be negative, as with plain remainders: 4 % -6 is 4, -6 % 4 is -2, 4 % -2 is 0, leaving
  // -2. The smallest int with -1 needs care because that remainder is undefined in C++. RoundUp
  // goes towards positive infinity at the given power of ten, so -15 becomes -10. Digits are
  // counted in the whole part without its sign, so 0.5 has none.
  const IntCase ints[] = {
      {MathUtils::GCD(12, 18), 6},
      {MathUtils::GCD(4, -6), -2},
      {MathUtils::GCD(0, 0), 0},
      {MathUtils::GCD(0, 5), 5},
      {MathUtils::GCD(std::numeric_limits<int>::min(), -1), -1},
      {MathUtils::RoundUp(123, 1), 130},
      {MathUtils::RoundUp(-15, 1), -10},
      {MathUtils::RoundUp(120, 1), 120},
      {MathUtils::RoundUp(1.2f, 0), 2},
      {MathUtils::GetNumberOfDigits(0.5f), 0},
      {MathUtils::GetNumberOfDigits(-999), 3},
      {MathUtils::GetNumberOfDigits(1000), 4},
      {MathUtils::GetNumberOfDigits(std::numeric_limits<float>::infinity()), 0},
  };
  for (const IntCase& c : ints) EXPECT_EQ(c.got, c.expected);
  EXPECT_TRUE(log->lines.empty());
  // A negative digit count, and a result of 3e9 that no int can hold, give 0 with an error each.
  EXPECT_EQ(MathUtils::RoundUp(5, -1), 0);
  EXPECT_EQ(MathUtils::RoundUp(3e9f, 0), 0);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 2);

  // Zero goes with either sign here, and counts as positive but not as negative in the stricter
  // checks below.
  EXPECT_TRUE(MathUtils::IsSameSign(0, -3));
  EXPECT_FALSE(MathUtils::IsSameSign(2, -3));
  EXPECT_TRUE(MathUtils::IsSameSignPositive(0, 0));
  EXPECT_FALSE(MathUtils::IsSameSignNegative(0, -1));
}

TEST_F(MathUtilsTest, WeightTextsAndFormulas) {
  // The text holds minimum, maximum and weight; brackets and spaces are optional. A part that is
  // no number reads as 0 without an error, while a missing part is logged and leaves the weight 0.
  const WeightDistribution parsed("(1; 2.5; 3)");
  EXPECT_FLOAT_EQ(parsed.Min(), 1);
  EXPECT_FLOAT_EQ(parsed.Max(), 2.5f);
  EXPECT_FLOAT_EQ(parsed.Weight(), 3);
  const WeightDistribution partly("x;-2;4");
  EXPECT_FLOAT_EQ(partly.Min(), 0);
  EXPECT_FLOAT_EQ(partly.Max(), -2);
  EXPECT_TRUE(log->lines.empty());
  const WeightDistribution shorter("1;2");
  EXPECT_FLOAT_EQ(shorter.Max(), 2);
  EXPECT_FLOAT_EQ(shorter.Weight(), 0);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);

  struct Case {
    const char* formula;
    float base;
    int tier;
    float expected;
  };
  // The power binds tighter than the product: 10 * 1.5 ^ 2 is 22.5, not 225.
  const Case cases[] = {
      {"base * 2 + tier", 1.5f, 3, 6},
      {"base * 1.5 ^ (tier - 1)", 10, 3, 22.5f},
      {"max(base, tier)", 2, 7, 7},
      {"42", 0, 0, 42},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(Formula(c.formula).Calculate(c.base, c.tier), c.expected) << c.formula;

  Formula f("base + tier");
  EXPECT_FLOAT_EQ(f.Calculate(1, 1), 2);
  f.expression = "base - tier";  // content may change the text after a first use
  EXPECT_FLOAT_EQ(f.Calculate(1, 1), 0);
  const Formula copy = f;
  EXPECT_FLOAT_EQ(copy.Calculate(5, 1), 4);

  log->Clear();
  // Broken syntax and an unknown name both end in 0 with one error each, so a caller sees no
  // exception.
  EXPECT_EQ(Formula("base +* 2").Calculate(1, 1), 0.0f);
  EXPECT_EQ(Formula("unknown * 2").Calculate(1, 1), 0.0f);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 2);
}

}  // namespace
}  // namespace framework
