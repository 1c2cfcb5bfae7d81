#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace engine {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { Random::Reset(); }
  void TearDown() override { Random::Reset(); }
};

TEST_F(RandomTest, IntRangeIncludesMinExcludesMax) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    seen.insert(v);
  }
  EXPECT_EQ((std::set<int>{3, 4, 5, 6}), seen);
  EXPECT_EQ(5, Random::Range(5, 5));
  EXPECT_EQ(-2, Random::Range(-2, -1));
  // Reversed limits: (max, min].
  seen.clear();
  for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(7, 3));
  EXPECT_EQ((std::set<int>{4, 5, 6, 7}), seen);
  // The full int span neither overflows nor reaches max.
  for (int i = 0; i < 200; ++i) EXPECT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST_F(RandomTest, FloatRangeIncludesBothLimits) {
  for (int i = 0; i < 2000; ++i) {
    float v = Random::Range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    float u = Random::value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_EQ(4.0f, Random::Range(4.0f, 4.0f));
  // States whose next raw output is the top (0xFFFFFFFF) and the bottom (0) value: both limits come out.
  const Random::State top{{0, 1, 1, 0xFFFFE000u}}, bottom{{0, 1, 1, 0}};
  Random::SetState(top);
  EXPECT_EQ(20.0f, Random::Range(10.0f, 20.0f));
  Random::SetState(top);
  EXPECT_EQ(1.0f, Random::value());
  Random::SetState(top);
  EXPECT_EQ(10.0f, Random::Range(20.0f, 10.0f));
  Random::SetState(top);
  EXPECT_EQ(9, Random::Range(0, 10));
  Random::SetState(bottom);
  EXPECT_EQ(10.0f, Random::Range(10.0f, 20.0f));
  Random::SetState(bottom);
  EXPECT_EQ(0.0f, Random::value());
  Random::SetState(bottom);
  EXPECT_EQ(0, Random::Range(0, 10));
}

TEST_F(RandomTest, SameSeedSameSequence) {
  auto draw = [] {
    std::vector<float> out;
    for (int i = 0; i < 5; ++i) {
      out.push_back(static_cast<float>(Random::Range(0, 1000)));
      out.push_back(Random::value());
      out.push_back(Random::insideUnitCircle().x);
    }
    return out;
  };
  Random::InitState(42);
  std::vector<float> a = draw();
  Random::InitState(42);
  EXPECT_EQ(a, draw());
  Random::InitState(43);
  EXPECT_NE(a, draw());
  // Reset returns to the default seed.
  Random::Reset();
  std::vector<float> d = draw();
  Random::InitState(Random::kDefaultSeed);
  EXPECT_EQ(d, draw());
  // Fixed values: the sequence of a seed is part of the contract (replays, saved seeds).
  Random::InitState(7);
  std::vector<int> ints;
  for (int i = 0; i < 6; ++i) ints.push_back(Random::Range(0, 100));
  EXPECT_EQ((std::vector<int>{80, 94, 89, 51, 50, 49}), ints);
}

TEST_F(RandomTest, DrawCountCountsCallsAndResets) {
  EXPECT_EQ(0u, Random::DrawCount());
  Random::Range(0, 10);
  Random::Range(3, 3);  // equal limits still draw
  Random::Range(0.0f, 1.0f);
  Random::value();
  Random::insideUnitSphere();  // one call, however many samples it rejects
  Random::onUnitSphere();
  Random::rotation();
  Random::ColorHSV();
  EXPECT_EQ(8u, Random::DrawCount());
  Random::state();  // reading the state does not draw
  EXPECT_EQ(8u, Random::DrawCount());
  Random::InitState(5);
  EXPECT_EQ(0u, Random::DrawCount());
  Random::value();
  Random::Reset();
  EXPECT_EQ(0u, Random::DrawCount());
}

TEST_F(RandomTest, GeometricDraws) {
  for (int i = 0; i < 500; ++i) {
    ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
    ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
    ASSERT_NEAR(1.0f, Random::onUnitSphere().magnitude(), 1e-5f);
    Quaternion q = Random::rotation();
    ASSERT_NEAR(1.0f, Quaternion::Dot(q, q), 1e-5f);
    Color c = Random::ColorHSV(0, 1, 1, 1, 1, 1, 0.5f, 0.5f);
    ASSERT_EQ(0.5f, c.a);
    ASSERT_NEAR(1.0f, c.maxColorComponent(), 1e-5f);
  }
}

}  // namespace
}  // namespace engine
