/*
 * Checks the ease curves in two ways: directly, by calling Evaluate over the unit interval, and
 * through real tweens stepped frame by frame. One table pairs ease numbers with a name and a
 * shape; the first test samples each row's curve and holds it to the bounds of that shape, and the
 * last test reuses the numbers to drive tweens. The direct tests need no world, so only the tween
 * test has a fixture.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/testing/world_test.h"
#include "engine/tween/tweens.h"

namespace {

using engine::Ease;
using engine::Eases;
using engine::Tweens;

// Picks the bounds a sampled curve must meet. OvershootIn has to dip below 0 without passing 1,
// OvershootOut the reverse, and OvershootBoth dips in the first half and passes 1 in the second.
// Bounded stays in range but must turn back somewhere.
enum class Shape { Monotone, OvershootIn, OvershootOut, OvershootBoth, Bounded };

struct EaseCase {
  int number;
  const char* name;
  Shape shape;
};

// Every ease number with what its curve is meant to do between the exact ends.
const EaseCase kCases[] = {
    {0, "Unset", Shape::Monotone},           {1, "Linear", Shape::Monotone},
    {2, "InSine", Shape::Monotone},          {3, "OutSine", Shape::Monotone},
    {4, "InOutSine", Shape::Monotone},       {5, "InQuad", Shape::Monotone},
    {6, "OutQuad", Shape::Monotone},         {7, "InOutQuad", Shape::Monotone},
    {8, "InCubic", Shape::Monotone},         {9, "OutCubic", Shape::Monotone},
    {10, "InOutCubic", Shape::Monotone},     {11, "InQuart", Shape::Monotone},
    {12, "OutQuart", Shape::Monotone},       {13, "InOutQuart", Shape::Monotone},
    {14, "InQuint", Shape::Monotone},        {15, "OutQuint", Shape::Monotone},
    {16, "InOutQuint", Shape::Monotone},     {17, "InExpo", Shape::Monotone},
    {18, "OutExpo", Shape::Monotone},        {19, "InOutExpo", Shape::Monotone},
    {20, "InCirc", Shape::Monotone},         {21, "OutCirc", Shape::Monotone},
    {22, "InOutCirc", Shape::Monotone},      {23, "InElastic", Shape::OvershootIn},
    {24, "OutElastic", Shape::OvershootOut}, {25, "InOutElastic", Shape::OvershootBoth},
    {26, "InBack", Shape::OvershootIn},      {27, "OutBack", Shape::OvershootOut},
    {28, "InOutBack", Shape::OvershootBoth}, {29, "InBounce", Shape::Bounded},
    {30, "OutBounce", Shape::Bounded},       {31, "InOutBounce", Shape::Bounded},
    {32, "Flash", Shape::Bounded},           {33, "InFlash", Shape::Bounded},
    {34, "OutFlash", Shape::Bounded},        {35, "InOutFlash", Shape::Bounded},
};

TEST(EaseTest, EveryEaseHasExactEndsAndItsShape) {
  // An ease added to the engine without a row in the table stops the test here.
  ASSERT_EQ(std::size(kCases), static_cast<size_t>(Eases::kCount));
  constexpr int kSamples = 2000;
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Eases::Name(c.number), c.name);
    EXPECT_EQ(Eases::FromName(c.name), c.number);
    EXPECT_EQ(Eases::Evaluate(c.number, 0.f), 0.f);
    EXPECT_EQ(Eases::Evaluate(c.number, 1.f), 1.f);
    // Times outside 0 to 1 are clamped to the exact ends, not extrapolated.
    EXPECT_EQ(Eases::Evaluate(c.number, -0.5f), 0.f);
    EXPECT_EQ(Eases::Evaluate(c.number, 1.5f), 1.f);

    float prev = 0.f, lo = 0.f, hi = 0.f, firstHalfLo = 0.f, secondHalfHi = 0.f;
    bool monotone = true, nonMonotone = false;
    for (int i = 1; i < kSamples; ++i) {
      float t = static_cast<float>(i) / kSamples;
      float v = Eases::Evaluate(c.number, t);
      // A dip of up to 1e-6 is taken as rounding and keeps the curve monotone. A real turn back
      // needs a fall of more than 1e-3 in one sample step of 0.0005, which means a slope steeper
      // than -2.
      if (v < prev - 1e-6f) monotone = false;
      if (v < prev - 1e-3f) nonMonotone = true;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      if (t < 0.5f)
        firstHalfLo = std::min(firstHalfLo, v);
      else
        secondHalfHi = std::max(secondHalfHi, v);
      prev = v;
    }
    switch (c.shape) {
      case Shape::Monotone:
        EXPECT_TRUE(monotone);
        EXPECT_GE(lo, 0.f);
        EXPECT_LE(hi, 1.f);
        break;
      case Shape::OvershootIn:
        EXPECT_LT(lo, -0.05f);  // pulls back before the start
        EXPECT_LE(hi, 1.f + 1e-6f);
        break;
      case Shape::OvershootOut:
        EXPECT_GT(hi, 1.05f);  // flies past the end
        EXPECT_GE(lo, -1e-6f);
        break;
      case Shape::OvershootBoth:
        EXPECT_LT(firstHalfLo, -0.02f);
        EXPECT_GT(secondHalfHi, 1.02f);
        break;
      case Shape::Bounded:
        EXPECT_TRUE(nonMonotone);  // bounces and flashes turn back
        EXPECT_GE(lo, -1e-6f);
        EXPECT_LE(hi, 1.f + 1e-6f);
        break;
    }
  }
}

TEST(EaseTest, UnsetIsOutQuadAndUnknownNumbersPlayAsUnset) {
  for (float t : {0.1f, 0.37f, 0.5f, 0.93f}) {
    EXPECT_EQ(Eases::Evaluate(Ease::Unset, t), Eases::Evaluate(Ease::OutQuad, t));
    EXPECT_EQ(Eases::Evaluate(99, t), Eases::Evaluate(Ease::OutQuad, t));
    EXPECT_EQ(Eases::Evaluate(-1, t), Eases::Evaluate(Ease::OutQuad, t));
  }
  // The table ends at 35, so 36 is the first number without a name. The name lookup is case
  // sensitive: "OutBack" gives 27, "outBack" gives -1.
  EXPECT_EQ(Eases::Name(36), "");
  EXPECT_EQ(Eases::FromName("outBack"), -1);
}

TEST(EaseTest, ParametersShapeBackAndElastic) {
  // A larger overshoot goes further; zero overshoot makes back a plain cubic.
  float small = Eases::Evaluate(Ease::OutBack, 0.7f, 1.f);
  float large = Eases::Evaluate(Ease::OutBack, 0.7f, 3.f);
  EXPECT_GT(large, small);
  // With no overshoot the curve is t cubed: 0.5 * 0.5 * 0.5 = 0.125.
  EXPECT_FLOAT_EQ(Eases::Evaluate(Ease::InBack, 0.5f, 0.f), 0.125f);
  // Amplitude below 1 is raised to 1.
  EXPECT_EQ(Eases::Evaluate(Ease::OutElastic, 0.3f, 0.2f), Eases::Evaluate(Ease::OutElastic, 0.3f, 1.f));
  // An even flash count is made odd so the flash ends on the end value: 2 plays as 3.
  EXPECT_EQ(Eases::Evaluate(Ease::Flash, 0.5f, 2.f), Eases::Evaluate(Ease::Flash, 0.5f, 3.f));
  // With a count of 3, the first third of the run already reaches the end value.
  EXPECT_NEAR(Eases::Evaluate(Ease::Flash, 1.f / 3.f, 3.f), 1.f, 1e-5f);
}

class EaseTweenTest : public engine::testing::WorldTest {};

// A tween lands exactly on its end value and rewinds exactly to its start, whatever the ease.
TEST_F(EaseTweenTest, EveryEaseEndsAndRewindsExactly) {
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    float value = 0.3f;
    // Neither 0.3 nor 7.1 is exact in float, so an end worked out from start and distance could
    // miss by a rounding error. Auto-kill is off so that the handle can still be asked and rewound
    // after the 30 frames the tween lasts.
    auto tween = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 7.1f, 0.5f)
                     .SetEase(c.number)
                     .SetAutoKill(false);
    Step(40);
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_EQ(value, 7.1f);
    tween.Rewind();
    EXPECT_EQ(value, 0.3f);
    // The kept tween holds references to this round's value, so it has to go before value does.
    tween.Kill();
  }
}

}  // namespace
