/*
 * Holds colours in two forms, four floats for arithmetic and four bytes for compact storage, with
 * implicit conversions that let either be passed where the other is expected. The float form also
 * converts to and from Vector4, and its equality test goes through that conversion. Blending,
 * tinting and scaling work on all four components, alpha included, and nothing is clamped until a
 * colour is turned into bytes. The text helpers at the end keep no state.
 */
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/math/mathf.h"
#include "engine/math/vector4.h"

namespace engine {

// Declared ahead because each of the two structs has a constructor taking the other.
struct Color32;

// Linear RGBA, components nominally 0..1 (not clamped: arithmetic may leave the range).
struct Color {
  // A default-constructed colour is transparent black, alpha 0, whereas the constructor with three
  // components gives alpha 1.
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  Color(const Color32& c);
  // x, y, z, w map to r, g, b, a in that order; the conversion below must keep the same order for
  // a round trip to hold.
  constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  constexpr operator Vector4() const { return {r, g, b, a}; }

  static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  // Not the pure (1, 1, 0): green is a little below 1 and blue a little above 0.
  static constexpr Color yellow() { return {1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
  static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color grey() { return gray(); }
  static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  // Throws std::out_of_range outside 0..3.
  float& operator[](int index);
  float operator[](int index) const;

  // Weighted brightness that ignores alpha. The weights add up to 1, so gray() stays 0.5, while
  // pure green gives 0.587.
  float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  // Alpha is left out, so an opaque black gives 0.
  float maxColorComponent() const { return Mathf::Max({r, g, b}); }

  static Color Lerp(const Color& x, const Color& y, float t) {
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
  }
  // With t outside 0..1 this extrapolates: from 0 to 1 at t = 1.5 a component becomes 1.5.
  static Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // Hue, saturation and value all 0..1; hue wraps.
  static Color HSVToRGB(float h, float s, float v);
  static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);

  // "RGBA(1.000, 0.000, 0.000, 1.000)"
  std::string ToString() const;

  // Alpha takes part as well: adding two opaque colours gives alpha 2, and subtracting them gives
  // alpha 0.
  friend Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
  }
  friend Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
  }
  friend Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  // Scales alpha too, so halving an opaque colour also makes it half transparent.
  friend Color operator*(const Color& x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
  friend Color operator*(float d, const Color& x) { return x * d; }
  friend Color operator/(const Color& x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
  // Approximate, as vectors are.
  friend bool operator==(const Color& x, const Color& y) { return Vector4(x) == Vector4(y); }
};

// 8-bit RGBA.
struct Color32 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Clamps each component to 0..1 and rounds to the nearest step.
  Color32(const Color& c);

  static Color32 Lerp(const Color32& x, const Color32& y, float t);

  // Exact byte comparison, unlike the approximate one for Color.
  friend bool operator==(const Color32& x, const Color32& y) = default;
};

std::ostream& operator<<(std::ostream& os, const Color& c);
std::ostream& operator<<(std::ostream& os, const Color32& c);

struct ColorUtility {
  // Accepts "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (alpha defaults to opaque) and the common HTML colour
  // names (case-insensitive). On failure returns false and sets color to clear.
  static bool TryParseHtmlString(std::string_view text, Color& color);
  // Upper-case hex without '#': "FF8000" / "FF8000FF".
  static std::string ToHtmlStringRGB(const Color& color);
  static std::string ToHtmlStringRGBA(const Color& color);
};

}  // namespace engine
