/*
 * Checks scalar helpers for angles, wrapping, rounding and interpolation, then the damped motion
 * built for single floats and for vectors. The scalar parts are tables of inputs and hand-worked
 * results that lean towards ties, wrap points and values out of range. The damping tests act as a
 * frame loop: they feed each result and the velocity back into the next call, since the velocity
 * argument carries the motion between frames.
 */
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {
namespace {

TEST(Mathf, AngleHelpersTable) {
  struct Case {
    float current, target, delta;
  };
  // The result is the shortest signed turn, so 0 to 270 is 270 - 360 = -90. A half turn is a tie,
  // and it comes out as +180 for a target of 180 as well as -180.
  const Case deltas[] = {{0, 90, 90},   {0, 270, -90},  {350, 10, 20}, {10, 350, -20},
                         {0, 180, 180}, {0, -180, 180}, {720, 30, 30}, {-30, 30, 60}};
  for (const Case& c : deltas)
    EXPECT_FLOAT_EQ(c.delta, Mathf::DeltaAngle(c.current, c.target)) << c.current << "->" << c.target;

  // Crosses 0 rather than going the long way; lands exactly on the target when within reach.
  EXPECT_FLOAT_EQ(-5.0f, Mathf::MoveTowardsAngle(5, 300, 10));
  // The result is not wrapped back below 360: the turn from 350 to 30 is +40, and a step of 20
  // gives 370, not 10.
  EXPECT_FLOAT_EQ(370.0f, Mathf::MoveTowardsAngle(350, 30, 20));
  // The step of 50 covers the whole turn of 40, so the target comes back as given, 30 and not 390.
  EXPECT_FLOAT_EQ(30.0f, Mathf::MoveTowardsAngle(350, 30, 50));
  EXPECT_FLOAT_EQ(0.0f, Mathf::LerpAngle(350, 10, 0.5f) - 360.0f);

  struct Wrap {
    float t, length, repeat, pingPong;
  };
  // The ping-pong value runs up and down over twice the length. For t = 4 and length 3 it is 3 -
  // |4 - 3| = 2, and for t = -1 the place in the cycle of 6 is 5, giving 3 - |5 - 3| = 1.
  const Wrap wraps[] = {{0, 3, 0, 0}, {1, 3, 1, 1},  {3, 3, 0, 3},          {4, 3, 1, 2},
                        {6, 3, 0, 0}, {-1, 3, 2, 1}, {7.5f, 3, 1.5f, 1.5f}, {-0.5f, 2, 1.5f, 0.5f}};
  for (const Wrap& w : wraps) {
    EXPECT_FLOAT_EQ(w.repeat, Mathf::Repeat(w.t, w.length)) << w.t;
    EXPECT_FLOAT_EQ(w.pingPong, Mathf::PingPong(w.t, w.length)) << w.t;
  }
  // Tiny negatives must not wrap to exactly the length.
  EXPECT_EQ(0.0f, Mathf::Repeat(-1e-9f, 360.0f));
}

TEST(Mathf, RoundingBreaksTiesToEvenAndSaturates) {
  struct Case {
    float in;
    int round, floor, ceil;
  };
  // Ties go to the even neighbour, so 1.5 and 2.5 both round to 2, and -1.5 and -2.5 both to -2.
  const Case cases[] = {{0.5f, 0, 0, 1},     {1.5f, 2, 1, 2},     {2.5f, 2, 2, 3}, {-0.5f, 0, -1, 0},
                        {-1.5f, -2, -2, -1}, {-2.5f, -2, -3, -2}, {2.4f, 2, 2, 3}, {2.6f, 3, 2, 3},
                        {-2.6f, -3, -3, -2}, {3.0f, 3, 3, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.round, Mathf::RoundToInt(c.in)) << c.in;
    EXPECT_EQ(c.floor, Mathf::FloorToInt(c.in)) << c.in;
    EXPECT_EQ(c.ceil, Mathf::CeilToInt(c.in)) << c.in;
  }
  EXPECT_EQ(2.0f, Mathf::Round(2.5f));
  // A plain cast of a float outside the int range, or of NaN, is undefined in C++. These calls pin
  // the defined answers: the nearest int limit, and 0 for NaN.
  EXPECT_EQ(INT_MAX, Mathf::RoundToInt(1e20f));
  EXPECT_EQ(INT_MIN, Mathf::FloorToInt(-Mathf::Infinity));
  EXPECT_EQ(0, Mathf::CeilToInt(std::nanf("")));
}

TEST(Mathf, ScalarBasics) {
  EXPECT_EQ(1.0f, Mathf::Sign(0.0f));
  EXPECT_EQ(-1.0f, Mathf::Sign(-0.1f));
  EXPECT_EQ(-2.0f, Mathf::Min({3.0f, -2.0f, 5.0f}));
  EXPECT_EQ(5, Mathf::Max({3, -2, 5}));
  // An empty list has no first element to start from, so the answer is 0.
  EXPECT_EQ(0.0f, Mathf::Max(std::initializer_list<float>{}));
  EXPECT_EQ(1.0f, Mathf::Lerp(0, 1, 3));
  EXPECT_EQ(3.0f, Mathf::LerpUnclamped(0, 1, 3));
  // Equal ends would mean a division by zero; the result is 0 whatever the value is.
  EXPECT_EQ(0.0f, Mathf::InverseLerp(2, 2, 5));
  EXPECT_FLOAT_EQ(0.25f, Mathf::InverseLerp(2, 6, 3));
  EXPECT_EQ(10.0f, Mathf::MoveTowards(9.5f, 10, 1));
  EXPECT_EQ(8.0f, Mathf::MoveTowards(9, 0, 1));
  EXPECT_EQ(0.5f, Mathf::SmoothStep(0, 1, 0.5f));
  EXPECT_EQ(1.0f, Mathf::SmoothStep(0, 1, 2));
  EXPECT_EQ(-3, Mathf::Clamp(-7, -3, 4));
  // Near 1 the floats lie about 1.19e-7 apart, so this compares 1 with its next neighbour.
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
  EXPECT_EQ(64, Mathf::NextPowerOfTwo(33));
}

TEST(SmoothDamp, ReachesTargetWithoutOvershoot) {
  const float dt = 1.0f / 60.0f;
  // One start below the target and one above, because the overshoot check has to change direction
  // with the side of approach.
  for (float start : {0.0f, 20.0f}) {
    float target = 10.0f, value = start, velocity = 0.0f;
    bool reached = false;
    // The loop allows 600 frames of 1/60 second, ten seconds in all, and ends early once the value
    // is within 1e-4.
    for (int frame = 0; frame < 600 && !reached; ++frame) {
      value = Mathf::SmoothDamp(value, target, velocity, 0.3f, Mathf::Infinity, dt);
      if (start < target) {
        EXPECT_LE(value, target);
      } else {
        EXPECT_GE(value, target);
      }
      reached = std::fabs(value - target) < 1e-4f;
    }
    EXPECT_TRUE(reached) << start;
  }
  // A start that already moves fast towards the target snaps to it instead of passing it.
  float velocity = 1000.0f;
  // At 1000 units a second one frame could cover about 16 units while the target is 1 away. The
  // snap must also clear the velocity, or the next frame would carry the value past.
  EXPECT_EQ(1.0f, Mathf::SmoothDamp(0, 1, velocity, 0.3f, Mathf::Infinity, dt));
  EXPECT_EQ(0.0f, velocity);
  // maxSpeed caps the step.
  velocity = 0.0f;
  float capped = Mathf::SmoothDamp(0, 100, velocity, 0.1f, 5.0f, dt);
  // One frame at 5 units a second is about 0.083; the factor 1.01 leaves one percent for rounding.
  EXPECT_LE(capped, 5.0f * dt * 1.01f);
}

TEST(SmoothDamp, ZeroDeltaTimeChangesNothing) {
  // At the target with a paused clock the velocity must stay a number.
  float velocity = 0.0f;
  EXPECT_EQ(5.0f, Mathf::SmoothDamp(5, 5, velocity, 0.3f, Mathf::Infinity, 0.0f));
  EXPECT_EQ(0.0f, velocity);
  Vector3 v3;
  EXPECT_EQ(Vector3(1, 2, 3), Vector3::SmoothDamp({1, 2, 3}, {1, 2, 3}, v3, 0.3f, Mathf::Infinity, 0.0f));
  EXPECT_FALSE(std::isnan(v3.x));
}

TEST(SmoothDamp, VectorsReachTargetWithoutOvershoot) {
  const float dt = 1.0f / 60.0f;
  // Both values start at the origin, so their magnitude is the distance travelled along the line.
  // The limits are the target lengths, 13 in 3D and 5 in 2D.
  Vector3 target(3, -4, 12), value, velocity;
  Vector2 target2(3, -4), value2, velocity2;
  for (int frame = 0; frame < 600; ++frame) {
    value = Vector3::SmoothDamp(value, target, velocity, 0.25f, Mathf::Infinity, dt);
    value2 = Vector2::SmoothDamp(value2, target2, velocity2, 0.25f, Mathf::Infinity, dt);
    // Along the straight line from the start: never past the target.
    EXPECT_LE(value.magnitude(), target.magnitude() + 1e-4f);
    EXPECT_LE(value2.magnitude(), target2.magnitude() + 1e-4f);
  }
  // Vector equality allows a small difference, so the motion only has to settle very close to the
  // target.
  EXPECT_EQ(target, value);
  EXPECT_EQ(target2, value2);
}

}  // namespace
}  // namespace engine
