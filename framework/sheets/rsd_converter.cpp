/*
 * Turns cell text into typed values by looking up the target type's entry in SheetValueTypes and
 * branching on its kind. Whole numbers are parsed here directly, while floating-point text is
 * first rewritten from the culture's notation into one canonical form, which the type's entry then
 * parses. Lists run the conversion again for each piece. Nothing is kept between calls, but floats
 * depend on the device's current culture at the time of the call.
 */
#include "framework/sheets/rsd_converter.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <vector>

#include "framework/sheets/sheet_value_types.h"

namespace framework {

namespace {

// Plain comparison covers the space and the control characters from tab to carriage return, so no
// locale is involved.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The result is a view into the caller's buffer and must not outlive it; all-blank text gives an
// empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Folds only A to Z; the bytes of non-ASCII characters must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct Separators {
  std::string_view decimal;
  std::string_view group;
};

// Decimal and group separators by the culture's language. Languages not listed write numbers as the
// invariant culture does.
Separators SeparatorsOf(const platform::CultureInfo& culture) {
  if (culture.IsInvariant()) return {".", ","};
  const std::string lang = culture.TwoLetterISOLanguageName();
  static constexpr std::string_view kCommaDot[] = {"de", "es", "it", "pt", "nl", "vi", "tr", "id",
                                                   "da", "ro", "el", "hr", "sl", "ca", "sr"};
  // The group separator of these languages is two bytes long, so CanonicalNumber has to step by
  // the separator's size.
  static constexpr std::string_view kCommaSpace[] = {"fr", "ru", "pl", "cs", "fi", "nb", "no", "sv", "uk",
                                                     "hu", "bg", "sk", "lt", "lv", "et", "be", "af"};
  for (std::string_view l : kCommaDot)
    if (l == lang) return {",", "."};
  for (std::string_view l : kCommaSpace)
    if (l == lang) return {",", "\xC2\xA0"};
  return {".", ","};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool RSDConverterAOT::ParseInteger(std::string_view text, int bits, bool isSigned, int64_t& signedOut,
                                   uint64_t& unsignedOut) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  // After the one optional sign only digits may follow, so "+-5" and "1,000" are rejected.
  for (char c : text)
    if (!IsDigit(c)) return false;
  uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // Digits alone can still overflow 64 bits, as 18446744073709551616 does.
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  if (isSigned) {
    const uint64_t max =
        bits >= 64 ? uint64_t(std::numeric_limits<int64_t>::max()) : (uint64_t(1) << (bits - 1)) - 1;
    if (negative) {
      // The negative side reaches one further: with 8 bits max is 127, yet a magnitude of 128 is
      // accepted and becomes -128. That value is built apart because at 64 bits the magnitude does
      // not fit int64_t before negation.
      if (magnitude > max + 1) return false;
      signedOut = magnitude == max + 1
                      ? (bits >= 64 ? std::numeric_limits<int64_t>::min() : -int64_t(max) - 1)
                      : -static_cast<int64_t>(magnitude);
    } else {
      if (magnitude > max) return false;
      signedOut = static_cast<int64_t>(magnitude);
    }
    return true;
  }
  // Shifting a 64-bit value by 64 is undefined, so the full width has its own branch.
  const uint64_t max = bits >= 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t(1) << bits) - 1;
  // "-0" passes as zero; other negative numbers fail.
  if (negative && magnitude != 0) return false;
  if (magnitude > max) return false;
  unsignedOut = magnitude;
  return true;
}

// Collects sign, digits and exponent while dropping group separators. With "de", "-1.234,5e+3"
// becomes "-1234.5e3". The output is written only on success.
bool RSDConverterAOT::CanonicalNumber(std::string_view text, const platform::CultureInfo& culture,
                                      std::string& out) {
  text = Trim(text);
  std::string sign;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    if (text.front() == '-') sign = "-";
    text.remove_prefix(1);
  }
  if (EqualsIgnoreCase(text, "Infinity") || text == "\xE2\x88\x9E") {
    out = sign + "inf";
    return true;
  }
  // A sign before NaN is accepted and dropped, whereas infinity keeps a minus as "-inf".
  if (EqualsIgnoreCase(text, "NaN")) {
    out = "nan";
    return true;
  }
  const Separators sep = SeparatorsOf(culture);
  std::string digits;
  size_t i = 0;
  bool integral = false;
  // Integral part, group separators allowed anywhere in it.
  while (i < text.size()) {
    // A group separator counts only after a first digit, and its spacing is not checked: in the
    // invariant culture "1,5" reads as 15 and ",5" fails.
    if (IsDigit(text[i])) {
      digits += text[i++];
      integral = true;
    } else if (integral && text.substr(i, sep.group.size()) == sep.group) {
      i += sep.group.size();
    } else {
      break;
    }
  }
  bool fraction = false;
  if (text.substr(i, sep.decimal.size()) == sep.decimal) {
    i += sep.decimal.size();
    digits += '.';
    while (i < text.size() && IsDigit(text[i])) {
      digits += text[i++];
      fraction = true;
    }
  }
  // "5." and ".5" pass, a lone decimal separator does not. From here on digits is not empty, which
  // the front() call below relies on.
  if (!integral && !fraction) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    std::string exponent = "e";
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') exponent += '-';
      ++i;
    }
    bool any = false;
    while (i < text.size() && IsDigit(text[i])) {
      exponent += text[i++];
      any = true;
    }
    if (!any) return false;
    digits += exponent;
  }
  if (i != text.size()) return false;
  if (digits.front() == '.') digits.insert(0, "0");
  out = sign + digits;
  return true;
}

std::any RSDConverterAOT::Convert(const std::string& value, std::type_index type) {
  if (value.empty()) return {};
  const SheetValueType* t = SheetValueTypes::Find(type);
  if (t == nullptr) return {};
  try {
    switch (t->kind) {
      case SheetValueKind::Text:
        return std::any(value);
      case SheetValueKind::Bool: {
        const std::string_view v = Trim(value);
        // Anything but "true" gives false, including "1".
        return std::any(EqualsIgnoreCase(v, "true"));
      }
      case SheetValueKind::Enum: {
        const std::string_view v = Trim(value);
        // Names are tried before numbers; a number is passed on without being looked up among the
        // members.
        for (const auto& [name, number] : t->members)
          if (EqualsIgnoreCase(name, v)) return t->fromSigned(number);
        int64_t number = 0;
        uint64_t unused = 0;
        if (ParseInteger(v, 64, true, number, unused)) return t->fromSigned(number);
        return {};
      }
      case SheetValueKind::Signed: {
        int64_t v = 0;
        uint64_t unused = 0;
        // Out of range means 0, not a clamped value: "200" for a signed 8-bit member gives 0.
        if (!ParseInteger(value, t->bits, true, v, unused)) v = 0;
        return t->fromSigned(v);
      }
      case SheetValueKind::Unsigned: {
        int64_t unused = 0;
        uint64_t v = 0;
        if (!ParseInteger(value, t->bits, false, unused, v)) v = 0;
        return t->fromUnsigned(v);
      }
      case SheetValueKind::Float:
      case SheetValueKind::Double: {
        std::string canonical;
        std::any v;
        if (CanonicalNumber(value, platform::Device::CurrentCulture(), canonical)) v = t->fromText(canonical);
        return v.has_value() ? v : t->fromText("0");
      }
      case SheetValueKind::List: {
        std::string compact;
        // Blanks go from inside the pieces too, so "New York, Rome" gives "NewYork" and "Rome".
        for (char c : value)
          if (!IsBlank(c)) compact += c;
        std::vector<std::any> items;
        size_t start = 0;
        for (;;) {
          const size_t comma = compact.find(',', start);
          // Without a further comma the count is huge and substr stops at the end. "1,2," gives
          // three pieces, the last one empty and so without a value.
          items.push_back(Convert(compact.substr(start, comma - start), t->element));
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
        return t->fromElements(std::move(items));
      }
    }
  } catch (...) {
  }
  // Reached after an exception above, which thus ends as an empty value instead of leaving the
  // function.
  return {};
}

}  // namespace framework
