/*
 * Converts between UTF-8 bytes and code points. Decode reads one character at a byte index and
 * reports how many bytes it took, Encode appends one character to a string, and IsValid walks a
 * string by the lengths Decode returns.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::utf8 {

// One character decoded at a position; a malformed sequence gives codepoint -1 and length 1,
// so a caller can step over the bad byte.
struct Decoded {
  int32_t codepoint;
  size_t length;
};

// Strict: overlong forms, surrogates and values past U+10FFFF are malformed.
inline Decoded Decode(std::string_view s, size_t i) {
  // The index must be below s.size(). The unsigned cast matters where char is signed, as bytes
  // from 0x80 up would otherwise be negative and pass for ASCII.
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return {c, 1};
  int extra;
  int32_t cp;
  // The lead byte's high bits give the number of continuation bytes, each adding six bits. For C3
  // A9, cp starts at 3 and becomes (3 << 6) | 0x29 = 0xE9.
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return {-1, 1};
  }
  // The last continuation byte must lie inside the string, so a truncated character is malformed.
  if (i + static_cast<size_t>(extra) >= s.size()) return {-1, 1};
  for (int k = 1; k <= extra; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((cc & 0xC0) != 0x80) return {-1, 1};
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Smallest value allowed for each count of extra bytes. C0 80 decodes to 0, which is below 0x80
  // and so overlong.
  static constexpr int32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {-1, 1};
  return {cp, static_cast<size_t>(extra + 1)};
}

// Does not check cp, so pass a valid code point and not the -1 of a failed Decode. 0x20AC takes
// the three-byte branch and gives E2 82 AC.
inline void Encode(int32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

inline bool IsValid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    Decoded d = Decode(s, i);
    if (d.codepoint < 0) return false;
    i += d.length;
  }
  return true;
}

}  // namespace engine::utf8
