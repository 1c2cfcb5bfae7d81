#pragma once

#include <cstdint>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

// The process-wide random generator (main thread only). The generator is Marsaglia's xorshift128, its four
// words of state filled from the seed by splitmix64, so a seed gives the same sequence on every platform.
//
// DrawCount() counts calls that draw: each call of Range, value, insideUnitCircle, insideUnitSphere,
// onUnitSphere, rotation, ColorHSV and NextUInt counts one, however many raw numbers it uses (the
// geometric ones sample by rejection). Range with equal limits still draws, so the sequence after a call
// does not depend on the limits.
class Random {
 public:
  struct State {
    uint32_t s[4];
    friend bool operator==(const State&, const State&) = default;
  };

  static constexpr uint32_t kDefaultSeed = 1;

  // Reseeds and zeroes the draw count.
  static void InitState(uint32_t seed);
  static void SetSeed(uint32_t seed) { InitState(seed); }
  // InitState(kDefaultSeed).
  static void Reset();
  static State state();
  static void SetState(const State& state);
  static uint64_t DrawCount();

  // [min, max): includes min, excludes max; min when min == max. With max < min the roles swap around
  // min: the result is in (max, min], that is [max + 1, min].
  static int Range(int min, int max);
  // Both limits included, in either order.
  static float Range(float min, float max);
  // [0, 1], both ends included.
  static float value();
  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  static Vector3 onUnitSphere();
  // Uniformly distributed over all rotations.
  static Quaternion rotation();
  static Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                        float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f,
                        float alphaMin = 1.0f, float alphaMax = 1.0f);
  // One raw 32-bit output.
  static uint32_t NextUInt();
};

}  // namespace engine
