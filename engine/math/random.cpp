/*
 * Turns the 32-bit words of one shared generator into ints, floats, points, rotations and colours.
 * The public drawing methods call CountDraw once, then pull as many words as they need through the
 * Raw helpers, which do not count. Changing how many words a method takes, or their order, shifts
 * the results that follow it for a given seed.
 */
#include "engine/math/random.h"

#include <cmath>

namespace engine {

namespace {

// The draw count sits beside the words, so assigning a freshly seeded Generator clears it too.
struct Generator {
  uint32_t s[4];
  uint64_t draws;
};

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Generator Seeded(uint32_t seed) {
  Generator g{};
  uint64_t x = seed;
  uint64_t a = SplitMix64(x), b = SplitMix64(x);
  g.s[0] = static_cast<uint32_t>(a);
  g.s[1] = static_cast<uint32_t>(a >> 32);
  g.s[2] = static_cast<uint32_t>(b);
  g.s[3] = static_cast<uint32_t>(b >> 32);
  // xorshift never leaves the all-zero state.
  if ((g.s[0] | g.s[1] | g.s[2] | g.s[3]) == 0) g.s[0] = 1;
  return g;
}

Generator& Gen() {
  // Built on first use, so draws made before any InitState run from the default seed.
  static Generator g = Seeded(Random::kDefaultSeed);
  return g;
}

uint32_t Raw() {
  uint32_t* s = Gen().s;
  uint32_t t = s[0] ^ (s[0] << 11);
  s[0] = s[1];
  s[1] = s[2];
  s[2] = s[3];
  s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
  return s[3];
}

// [0, 1] inclusive from the top 24 bits, so every value is an exact float.
float RawUnit() { return static_cast<float>((Raw() >> 8) * (1.0 / 16777215.0)); }
float RawSigned() { return RawUnit() * 2.0f - 1.0f; }

void CountDraw() { ++Gen().draws; }

float RawRange(float min, float max) {
  // Dividing by 2^32 - 1 lets the largest word give t = 1, so max can be reached.
  double t = Raw() * (1.0 / 4294967295.0);
  double r = (1.0 - t) * min + t * max;
  // Rounding must never step outside the limits.
  double lo = min < max ? min : max, hi = min < max ? max : min;
  if (r < lo) r = lo;
  if (r > hi) r = hi;
  return static_cast<float>(r);
}

}  // namespace

void Random::InitState(uint32_t seed) { Gen() = Seeded(seed); }

void Random::Reset() { InitState(kDefaultSeed); }

Random::State Random::state() {
  const Generator& g = Gen();
  return {{g.s[0], g.s[1], g.s[2], g.s[3]}};
}

// Leaves the draw count alone. An all-zero state is stored as 1, 0, 0, 0, so state() then differs
// from what was passed.
void Random::SetState(const State& state) {
  Generator& g = Gen();
  for (int i = 0; i < 4; ++i) g.s[i] = state.s[i];
  if ((g.s[0] | g.s[1] | g.s[2] | g.s[3]) == 0) g.s[0] = 1;
}

uint64_t Random::DrawCount() { return Gen().draws; }

int Random::Range(int min, int max) {
  CountDraw();
  uint64_t r = Raw();
  if (min <= max) {
    // 64-bit arithmetic holds spans wider than int. The multiply and shift scale r to below span:
    // for limits 0 and 10, r = 0x80000000 gives 5.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>((r * span) >> 32));
  }
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(min) - max);
  // Range(5, 2) has span 3 and offsets 0..2, giving 5, 4 or 3.
  return static_cast<int>(min - static_cast<int64_t>((r * span) >> 32));
}

float Random::Range(float min, float max) {
  CountDraw();
  return RawRange(min, max);
}

float Random::value() {
  CountDraw();
  return RawUnit();
}

Vector2 Random::insideUnitCircle() {
  CountDraw();
  for (;;) {
    // Braces evaluate left to right, so x takes the first word; about pi/4 of the candidates pass.
    Vector2 p{RawSigned(), RawSigned()};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::insideUnitSphere() {
  CountDraw();
  for (;;) {
    Vector3 p{RawSigned(), RawSigned(), RawSigned()};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::onUnitSphere() {
  CountDraw();
  for (;;) {
    Vector3 p{RawSigned(), RawSigned(), RawSigned()};
    float sqr = p.sqrMagnitude();
    // Points near the centre have no reliable direction.
    if (sqr <= 1.0f && sqr > 1e-4f) return p / std::sqrt(sqr);
  }
}

Quaternion Random::rotation() {
  CountDraw();
  // Shoemake's uniform rotation from three uniforms.
  double u1 = Raw() * (1.0 / 4294967296.0), u2 = Raw() * (1.0 / 4294967296.0),
         u3 = Raw() * (1.0 / 4294967296.0);
  constexpr double kTwoPi = 6.283185307179586;
  // The squares of a and b sum to 1, so the quaternion already has unit length and Normalize only
  // trims rounding.
  double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
  return Quaternion::Normalize(
      {static_cast<float>(a * std::sin(kTwoPi * u2)), static_cast<float>(a * std::cos(kTwoPi * u2)),
       static_cast<float>(b * std::sin(kTwoPi * u3)), static_cast<float>(b * std::cos(kTwoPi * u3))});
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
  CountDraw();
  float h = RawRange(hueMin, hueMax), s = RawRange(saturationMin, saturationMax);
  float v = RawRange(valueMin, valueMax), a = RawRange(alphaMin, alphaMax);
  Color c = Color::HSVToRGB(h, s, v);
  c.a = a;
  return c;
}

uint32_t Random::NextUInt() {
  CountDraw();
  return Raw();
}

}  // namespace engine
