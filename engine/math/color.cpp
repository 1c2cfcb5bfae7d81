/*
 * Converts colours between floats, bytes, HSV and text. Color32 is the meeting point for text:
 * parsing fills bytes before making a Color, and the hex writers round to bytes first. Floats are
 * clamped on their way to bytes, so values outside 0 to 1 do not survive that trip.
 */
#include "engine/math/color.h"

#include <cctype>
#include <cstdio>
#include <ostream>
#include <stdexcept>

namespace engine {

namespace {

// Clamping first keeps the cast in range: 0.2 gives 51, and 1.5 gives 255 instead of wrapping.
uint8_t ToByte(float f) { return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(f) * 255.0f)); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  const char* name;
  Color32 value;
};

// Here "green" is the half-bright 128 and "lime" the full 255.
constexpr NamedColor kNamedColors[] = {
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},  {"black", {0, 0, 0, 255}},           {"orange", {255, 165, 0, 255}},
    {"brown", {165, 42, 42, 255}},   {"maroon", {128, 0, 0, 255}},        {"green", {0, 128, 0, 255}},
    {"olive", {128, 128, 0, 255}},   {"navy", {0, 0, 128, 255}},          {"teal", {0, 128, 128, 255}},
    {"aqua", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}},
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter because tolower is undefined for negative values, which a plain char can
    // hold.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Takes the digits without the '#'. On failure `out` is left untouched.
bool ParseHex(std::string_view hex, Color32& out) {
  if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
  int digits[8];
  for (size_t i = 0; i < hex.size(); ++i) {
    digits[i] = HexDigit(hex[i]);
    if (digits[i] < 0) return false;
  }
  // Alpha starts opaque, so the 3 and 6 digit forms need not give it.
  uint8_t c[4] = {0, 0, 0, 255};
  switch (hex.size()) {
    case 3:
    case 4:
      // Short form: each digit doubles ("#F80" is "#FF8800").
      for (size_t i = 0; i < hex.size(); ++i) c[i] = static_cast<uint8_t>(digits[i] * 17);
      break;
    default:
      // Two digits per channel: "80" is 8 * 16 + 0 = 128.
      for (size_t i = 0; i < hex.size() / 2; ++i)
        c[i] = static_cast<uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
      break;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

}  // namespace

Color::Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

float& Color::operator[](int index) {
  switch (index) {
    case 0:
      return r;
    case 1:
      return g;
    case 2:
      return b;
    case 3:
      return a;
  }
  throw std::out_of_range("Invalid Color index " + std::to_string(index));
}

// The cast only reuses the switch above; nothing is written through it.
float Color::operator[](int index) const { return const_cast<Color&>(*this)[index]; }

// The hue is in turns and wraps, so -0.25 is the same as 0.75. Example: hue 0.25 with s and v at 1
// scales to 1.5, which is sector 1 with f 0.5; p is 0 and q 0.5, giving (0.5, 1, 0).
Color Color::HSVToRGB(float h, float s, float v) {
  h = Mathf::Repeat(h, 1.0f) * 6.0f;
  // The limit covers a hue just below 1 that rounds up to 6 when scaled.
  int sector = Mathf::Min(static_cast<int>(h), 5);
  float f = h - sector;
  float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0:
      return {v, t, p};
    case 1:
      return {q, v, p};
    case 2:
      return {p, v, t};
    case 3:
      return {p, q, v};
    case 4:
      return {t, p, v};
    default:
      return {v, p, q};
  }
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
  float max = Mathf::Max({c.r, c.g, c.b}), min = Mathf::Min({c.r, c.g, c.b});
  float delta = max - min;
  v = max;
  s = max > 0.0f ? delta / max : 0.0f;
  // Greys have no hue, and dividing by delta would fail, so 0 is reported.
  if (delta <= 0.0f) {
    h = 0.0f;
    return;
  }
  if (max == c.r) {
    h = (c.g - c.b) / delta;
  } else if (max == c.g) {
    h = 2.0f + (c.b - c.r) / delta;
  } else {
    h = 4.0f + (c.r - c.g) / delta;
  }
  // The red case can be negative: (1, 0, 0.5) gives -0.5, and after the division Repeat wraps it
  // to about 0.917.
  h = Mathf::Repeat(h / 6.0f, 1.0f);
}

std::string Color::ToString() const {
  char buf[80];
  // snprintf cuts the text off if huge values would overrun the buffer.
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(r),
                static_cast<double>(g), static_cast<double>(b), static_cast<double>(a));
  return buf;
}

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(const Color32& x, const Color32& y, float t) {
  t = Mathf::Clamp01(t);
  // The subtraction is done in int, so falling channels work. The result is truncated, not
  // rounded: halfway from 0 to 255 is 127.
  auto mix = [t](uint8_t p, uint8_t q) { return static_cast<uint8_t>(p + (q - p) * t); };
  return {mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b), mix(x.a, y.a)};
}

std::ostream& operator<<(std::ostream& os, const Color& c) { return os << c.ToString(); }
std::ostream& operator<<(std::ostream& os, const Color32& c) {
  // Without the int casts the bytes would print as characters.
  return os << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
  // Set up front, so a failed parse leaves `color` at Color::clear(), not at the caller's value.
  color = Color::clear();
  Color32 parsed;
  if (!text.empty() && text[0] == '#') {
    // Text that starts with '#' is never tried as a name.
    if (!ParseHex(text.substr(1), parsed)) return false;
    color = parsed;
    return true;
  }
  for (const NamedColor& named : kNamedColors) {
    if (EqualsIgnoreCase(text, named.name)) {
      color = named.value;
      return true;
    }
  }
  return false;
}

// The result has no '#', so one must be put in front before TryParseHtmlString can read it back.
// Alpha is dropped.
std::string ColorUtility::ToHtmlStringRGB(const Color& color) {
  Color32 c(color);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& color) {
  Color32 c(color);
  char buf[10];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
  return buf;
}

}  // namespace engine
