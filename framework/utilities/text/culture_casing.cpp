/*
 * Changes the case of UTF-8 text by decoding it to code points, mapping each one by arithmetic on
 * ranges, and encoding it again. The culture is reduced to a single flag, Turkic or not, that
 * decides how the ASCII i behaves. Upper and lower casing share MapText with different mapping
 * functions, while title casing lower-cases the text first and then walks it with a flag telling
 * whether it is inside a word.
 */
#include "framework/utilities/text/culture_casing.h"

#include <cstdint>

#include "engine/text/utf8.h"

namespace framework {

namespace {

using engine::utf8::Decode;
using engine::utf8::Encode;

bool Turkic(const platform::CultureInfo& culture) {
  const std::string lang = culture.IsInvariant() ? std::string() : culture.TwoLetterISOLanguageName();
  return lang == "tr" || lang == "az";
}

// Pairs laid out as upper at an even code point and lower at the next one.
bool EvenUpperPair(int32_t cp) {
  // The low bit tells the case: 0x0101 is odd, so lower, and its upper form is 0x0100. The ranges
  // stop around code points such as 0x0138 and 0x0178 that have no partner beside them; with those
  // included, Lower would turn them into unrelated letters.
  return (cp >= 0x0100 && cp <= 0x012F) || (cp >= 0x0132 && cp <= 0x0137) || (cp >= 0x014A && cp <= 0x0177) ||
         (cp >= 0x01A0 && cp <= 0x01A5) || (cp >= 0x01DE && cp <= 0x01EF) || (cp >= 0x01F8 && cp <= 0x021F) ||
         (cp >= 0x0460 && cp <= 0x0481) || (cp >= 0x048A && cp <= 0x04BF) || (cp >= 0x04D0 && cp <= 0x052F) ||
         (cp >= 0x1E00 && cp <= 0x1E95) || (cp >= 0x1EA0 && cp <= 0x1EFF);
}
// Pairs with upper at an odd code point.
bool OddUpperPair(int32_t cp) {
  return (cp >= 0x0139 && cp <= 0x0148) || (cp >= 0x0179 && cp <= 0x017E) || (cp >= 0x01CD && cp <= 0x01DC) ||
         (cp >= 0x04C1 && cp <= 0x04CE);
}

int32_t Upper(int32_t cp, bool turkic) {
  if (cp < 0x80) {
    if (cp == 'i' && turkic) return 0x0130;
    return cp >= 'a' && cp <= 'z' ? cp - 32 : cp;
  }
  if (cp == 0x0131) return 'I';
  if ((cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) return cp - 32;
  if (cp == 0xFF) return 0x0178;
  if (EvenUpperPair(cp)) return (cp & 1) ? cp - 1 : cp;
  if (OddUpperPair(cp)) return (cp & 1) ? cp : cp - 1;
  if (cp == 0x01B0) return 0x01AF;
  if (cp == 0x017F) return 'S';
  if (cp >= 0x03B1 && cp <= 0x03CB && cp != 0x03C2) return cp - 32;
  // Both sigmas upper-case to 0x03A3, and Lower turns that into 0x03C3, so a final sigma does not
  // survive a trip through upper case.
  if (cp == 0x03C2) return 0x03A3;
  if (cp == 0x03AC) return 0x0386;
  if (cp >= 0x03AD && cp <= 0x03AF) return cp - 37;
  if (cp == 0x03CC) return 0x038C;
  if (cp == 0x03CD || cp == 0x03CE) return cp - 63;
  if (cp >= 0x0430 && cp <= 0x044F) return cp - 32;
  if (cp >= 0x0450 && cp <= 0x045F) return cp - 80;
  return cp;
}

int32_t Lower(int32_t cp, bool turkic) {
  if (cp < 0x80) {
    if (cp == 'I' && turkic) return 0x0131;
    return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
  }
  if (cp == 0x0130) return 'i';
  if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) return cp + 32;
  if (cp == 0x0178) return 0xFF;
  if (EvenUpperPair(cp)) return (cp & 1) ? cp : cp + 1;
  if (OddUpperPair(cp)) return (cp & 1) ? cp + 1 : cp;
  if (cp == 0x01AF) return 0x01B0;
  if (cp >= 0x0391 && cp <= 0x03AB && cp != 0x03A2) return cp + 32;
  if (cp == 0x0386) return 0x03AC;
  if (cp >= 0x0388 && cp <= 0x038A) return cp + 37;
  if (cp == 0x038C) return 0x03CC;
  if (cp == 0x038E || cp == 0x038F) return cp + 63;
  if (cp >= 0x0410 && cp <= 0x042F) return cp + 32;
  if (cp >= 0x0400 && cp <= 0x040F) return cp + 80;
  return cp;
}

// The title form differs from the upper one only for the three Latin digraphs (DŽ, LJ, NJ, DZ).
int32_t Title(int32_t cp, bool turkic) {
  // Each digraph takes three neighbouring code points, upper, title and lower, and the division
  // finds the middle one: 0x01C9 is 5 past the start, 5 / 3 * 3 is 3, and the result is 0x01C8.
  if (cp >= 0x01C4 && cp <= 0x01CC) return 0x01C5 + (cp - 0x01C4) / 3 * 3;
  if (cp >= 0x01F1 && cp <= 0x01F3) return 0x01F2;
  return Upper(cp, turkic);
}

enum class WordPart { Letter, Joiner, Separator };

// Joiners (digits, combining marks, bytes that are not UTF-8) continue a word but never start one.
WordPart PartOf(int32_t cp) {
  if (cp < 0) return WordPart::Joiner;
  if (cp < 0x80) {
    if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) return WordPart::Letter;
    if (cp >= '0' && cp <= '9') return WordPart::Joiner;
    return WordPart::Separator;
  }
  if (cp < 0xC0) return (cp == 0xAA || cp == 0xB5 || cp == 0xBA) ? WordPart::Letter : WordPart::Separator;
  if (cp == 0xD7 || cp == 0xF7) return WordPart::Separator;
  if ((cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x0483 && cp <= 0x0489)) return WordPart::Joiner;
  // General punctuation and symbols, CJK punctuation, full-width punctuation.
  if ((cp >= 0x2000 && cp <= 0x2BFF) || (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFE10 && cp <= 0xFE6F) ||
      (cp >= 0xFF00 && cp <= 0xFF20))
    return WordPart::Separator;
  // Whatever no rule above names counts as a letter, so words in other scripts also hold together.
  return WordPart::Letter;
}

// The limit counts code points, not bytes; passing text.size() covers the whole text, since a code
// point takes at least one byte. The result can be longer than the input, as a Turkish i grows
// from one byte to two, so the reserve is merely a first guess.
template <typename Map>
std::string MapText(std::string_view text, size_t limit, Map map) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  for (size_t n = 0; i < text.size() && n < limit; ++n) {
    const engine::utf8::Decoded d = Decode(text, i);
    if (d.codepoint < 0)
      out += text[i];
    else
      Encode(map(d.codepoint), out);
    // A rejected byte is copied singly above, which relies on Decode giving it a length of 1.
    i += d.length;
  }
  out.append(text.substr(i));
  return out;
}

}  // namespace

std::string CultureCasing::ToUpper(std::string_view text, const platform::CultureInfo& culture) {
  const bool turkic = Turkic(culture);
  return MapText(text, text.size(), [turkic](int32_t cp) { return Upper(cp, turkic); });
}

std::string CultureCasing::ToLower(std::string_view text, const platform::CultureInfo& culture) {
  const bool turkic = Turkic(culture);
  return MapText(text, text.size(), [turkic](int32_t cp) { return Lower(cp, turkic); });
}

std::string CultureCasing::UpperFirst(std::string_view text, const platform::CultureInfo& culture) {
  const bool turkic = Turkic(culture);
  return MapText(text, 1, [turkic](int32_t cp) { return Upper(cp, turkic); });
}

std::string CultureCasing::ToTitleCase(std::string_view text, const platform::CultureInfo& culture) {
  const bool turkic = Turkic(culture);
  const std::string lower = ToLower(text, culture);
  std::string out;
  out.reserve(lower.size());
  bool inWord = false;
  for (size_t i = 0; i < lower.size();) {
    const engine::utf8::Decoded d = Decode(lower, i);
    switch (PartOf(d.codepoint)) {
      case WordPart::Letter:
        if (!inWord) {
          Encode(Title(d.codepoint, turkic), out);
          inWord = true;
          i += d.length;
          // Skips the shared append below, which would write the letter a second time.
          continue;
        }
        break;
      case WordPart::Joiner:
        // The word flag stays as it was, so "abc3def" gives "Abc3def".
        break;
      case WordPart::Separator: {
        // An apostrophe between two letters of a word does not end it.
        const bool apostrophe = (d.codepoint == '\'' || d.codepoint == 0x2019) && inWord &&
                                i + d.length < lower.size() &&
                                PartOf(Decode(lower, i + d.length).codepoint) == WordPart::Letter;
        if (!apostrophe) inWord = false;
        break;
      }
    }
    out.append(lower, i, d.length);
    i += d.length;
  }
  return out;
}

}  // namespace framework
